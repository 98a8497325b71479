// The script library. Everything lives in closures and in hidden members of `qov`, so the
// form's movie, which replaces this one in level 0, keeps using it.
function qovBuildLibrary() {
  var Q = {};
  _global.qov = Q;
  var EI = flash.external.ExternalInterface;
  var json = qovMakeJson();
  var apiNames = ["__parent", "__object", "__isInstance", "__resolve", "addEventListener",
                  "removeEventListener", "dispatchEvent"];

  var hide = function (obj) {
    ASSetPropFlags(obj, null, 1);
  };
  var own = function (obj, name) {
    return obj.hasOwnProperty(name);
  };
  var replaceAll = function (text, search, replacement) {
    return text.split(search).join(replacement);
  };
  var copyArgs = function (args, from) {
    var out = [];
    for (var i = from; i < args.length; i++) out.push(args[i]);
    return out;
  };

  Q.__object = "qov";
  Q.__global = _global;
  Q.__OS = String(System.capabilities.os).substr(0, 3);
  Q.ASYNC = {token: "ASYNC"};
  Q.SYNC = {token: "SYNC"};
  Q.formid = "!}id}!";
  Q.__hasEI = false;
  Q.__isInstance = false;
  Q.__json = json;

  // ---- calls to the runtime ----
  var isApiCall = function (name) {
    return name.lastIndexOf(".") != 3;
  };
  var escapeArg = function (a) {
    if (typeof a != "string") return String(a);
    return replaceAll(replaceAll(replaceAll(a, ",", "@co@"), "\"", "@dq@"), "&", "@amp@");
  };
  var readAnswer = function (answer) {
    if (typeof answer != "string") return answer;
    try {
      return json.parse(answer);
    } catch (e) {
      return answer;  // not JSON: the text as it came
    }
  };
  // Sends the call `name` with the argument array `args`; see the waiting rules below.
  var call = function (name, args) {
    var api = isApiCall(name);
    var count = args.length;
    var last = count > 0 ? args[count - 1] : undefined;
    var wait = (api && count == 0) || (api && last !== Q.ASYNC && typeof last != "function") ||
               (!api && last === Q.SYNC);
    if (last === Q.SYNC) args = copyArgs(args, 0).slice(0, count - 1);
    if (!wait) {
      var sent = [];
      for (var i = 0; i < args.length; i++)
        if (args[i] !== Q.ASYNC && typeof args[i] != "function") sent.push(escapeArg(args[i]));
      fscommand("FSCommand:" + name, sent.join(","));
      return undefined;
    }
    var params = "";
    if (count > 0) {
      var quoted = [];
      for (var k = 0; k < args.length; k++) quoted.push("\"" + escapeArg(args[k]) + "\"");
      params = "<{parlo}>" + (quoted.length > 0 ? quoted.join(",") : "\"\"");
    }
    if (!Q.__hasEI) return undefined;
    var answer = EI.call(name, Q.formid, params);
    if (name == "qov.Application.createForm" && own(Q, "Forms")) {
      var refreshed = Q.Forms[args[0]];  // an unknown name goes through the resolver, which refreshes Forms
    }
    return api ? readAnswer(answer) : answer;
  };
  Q.__call = call;

  var pathOf = function (obj) {
    var names = [];
    while (obj != undefined && obj !== Q) {
      names.unshift(obj.__object);
      obj = obj.__parent;
    }
    names.unshift("qov");
    return names.join(".");
  };
  // A method call on an API object or an instance (instances put their ___id first).
  var callMember = function (obj, method, args) {
    if (obj.__isInstance) {
      var list = copyArgs(args, 0);
      list.unshift(obj.___id);
      return call(pathOf(obj.__class) + "." + method, list);
    }
    return call(pathOf(obj) + "." + method, copyArgs(args, 0));
  };

  // Reads of Q.Forms go through own(): on qov itself a missing member would ask the resolver again.
  var isForms = function (obj) {
    return own(Q, "Forms") && (obj === Q.Forms || (obj.__isInstance && obj.__class === Q.Forms));
  };
  var resolver = function (name) {
    if (name.substr(0, 2) == "__") return undefined;
    var self = this;
    if (isForms(self)) {
      refreshForms();
      if (own(self, name)) return self[name];
    }
    return function () {
      return callMember(self, name, arguments);
    };
  };

  // ---- events ----
  var addEventListener = function (type, handler) {
    var key = "__q_" + type;
    if (!own(this, key)) {
      this[key] = [];
      ASSetPropFlags(this, key, 1);
    }
    this.removeEventListener(type, handler);
    this[key].push(handler);
  };
  var removeEventListener = function (type, handler) {
    var key = "__q_" + type;
    if (!own(this, key)) return;
    var list = this[key];
    for (var i = 0; i < list.length; i++) {
      if (list[i] == handler) {
        list.splice(i, 1);
        return;
      }
    }
  };
  var dispatchEvent = function (ev) {
    if (ev.target == undefined) ev.target = this;
    var type = ev.type;
    var byHandler = type + "Handler";
    if (own(this, byHandler)) this[byHandler](ev);
    var byOn = "on" + type.charAt(0).toUpperCase() + type.substr(1);
    if (own(this, byOn)) this[byOn](ev);
    var key = "__q_" + type;
    if (!own(this, key)) return;
    var list = this[key];
    for (var i in list) {
      var listener = list[i];
      if (typeof listener == "function") {
        listener.call(this, ev);
      } else if (typeof listener[type] == "function") {
        listener[type](ev);
      }
    }
  };
  var addApiMembers = function (obj, parent, name) {
    obj.__parent = parent;
    obj.__object = name;
    obj.__isInstance = false;
    obj.__resolve = resolver;
    obj.addEventListener = addEventListener;
    obj.removeEventListener = removeEventListener;
    obj.dispatchEvent = dispatchEvent;
    hide(obj);
  };
  Q.addEventListener = addEventListener;
  Q.removeEventListener = removeEventListener;
  Q.dispatchEvent = dispatchEvent;
  Q.__resolve = resolver;

  Q.__dispatchEvent = function (eventName, className, instanceId, properties) {
    var target = Q;
    var names = String(className).split(".");
    for (var i = 0; i < names.length && target != undefined; i++)
      target = own(target, names[i]) ? target[names[i]] : undefined;
    if (target == undefined) return;
    if (instanceId != null && instanceId != "" && own(target, "__instances")) {
      var all = target.__instances;
      for (var k = 0; k < all.length; k++) {
        if (all[k].___id == instanceId) {
          target = all[k];
          break;
        }
      }
    }
    var ev = {type: eventName};
    var items = String(properties).split("<{!z!}>");
    for (var j = 0; j < items.length; j++) {
      var pair = items[j].split("<{z}>");
      if (pair[0] == "") continue;
      var value = pair.length > 1 ? pair[1] : "";
      if (value.charAt(0) == "[") value = readAnswer(value);
      ev[pair[0]] = value;
    }
    target.dispatchEvent(ev);
  };

  // Calls from the runtime: "name!}}v{}!arg!}}v{}!arg".
  Q.addProperty("__callFunction", function () {
    return undefined;
  }, function (text) {
    var parts = String(text).split("!}}v{}!");
    var name = parts.shift();
    var self;
    var fn;
    if (name.indexOf(".") < 0) {
      self = _level0;
      fn = self[name];
      if (typeof fn != "function") {
        self = _global;
        fn = self[name];
      }
    } else {
      var path = name.split(".");
      var last = path.pop();
      self = _level0[path[0]] != undefined ? _level0[path[0]] : _global[path[0]];
      for (var i = 1; i < path.length && self != undefined; i++) self = self[path[i]];
      fn = self[last];
    }
    if (typeof fn == "function") fn.apply(self, parts);
  });

  // ---- API objects from the schema ----
  var convert = function (type, text) {
    if (type == "integer") return parseInt(text, 10);
    if (type == "boolean") return text == "true";
    if (type == "string") return replaceAll(text, "\\\\", "\\");
    return text;
  };
  var defineProperty = function (holder, name, type, access, value) {
    var memo = "__v_" + name;
    if (access == "ppsv") {
      holder[name] = convert(type, value);
      ASSetPropFlags(holder, name, 4);
      return;
    }
    holder[memo] = convert(type, value);
    ASSetPropFlags(holder, memo, 1);
    var getter = null;
    var setter = null;
    if (access == "get" || access == "getset") {
      getter = function () {
        this[memo] = callMember(this, "get" + name, []);
        return this[memo];
      };
    } else {
      getter = function () {
        return this[memo];
      };
    }
    if (access == "set") {
      setter = function (v) {
        this[memo] = callMember(this, "set" + name, [v]);
      };
    } else if (access == "getset") {
      setter = function (v) {
        callMember(this, "set" + name, [v]);
      };
    }
    holder.addProperty(name, getter, setter);
  };

  var makeClass = function (parent, name) {
    var C = function () {
      var self = this;
      var params = C.__params;
      for (var i = 0; i < params.length; i++) self["___" + params[i]] = arguments[i];
      C.__instances.push(self);
      if (name != "Forms") {
        var args = copyArgs(arguments, 0);
        args.unshift("-1");
        self.___id = parseInt(String(call(pathOf(C) + ".create", args)), 10);
        self.isLoaded = self.___id > -1;
      }
    };
    addApiMembers(C, parent, name);
    C.__instances = [];
    C.__params = [];
    var proto = C.prototype;
    proto.__class = C;
    proto.__isInstance = true;
    proto.__resolve = resolver;
    proto.addEventListener = addEventListener;
    proto.removeEventListener = removeEventListener;
    proto.dispatchEvent = dispatchEvent;
    hide(C);
    hide(proto);
    return C;
  };
  var makeObject = function (parent, name) {
    var obj = {};
    addApiMembers(obj, parent, name);
    return obj;
  };

  var buildSchema = function (doc) {
    var entries = String(doc).split("<{!z!!}>");
    for (var e = 0; e < entries.length; e++) {
      if (entries[e] == "") continue;
      var parts = entries[e].split("<{!!z!!}>");
      var segments = parts[0].split(".");
      var obj = Q;
      var instantiable = false;
      for (var s = 0; s < segments.length; s++) {
        var seg = segments[s];
        instantiable = seg.charAt(0) == "@";
        if (instantiable) seg = seg.substr(1);
        if (!own(obj, seg)) {
          obj[seg] = instantiable ? makeClass(obj, seg) : makeObject(obj, seg);
          ASSetPropFlags(obj, seg, 1);
        }
        obj = obj[seg];
      }
      if (parts.length < 2) continue;
      var rows = parts[1].split("<{!z!}>");
      for (var r = 0; r < rows.length; r++) {
        var cols = rows[r].split("<{z}>");
        if (cols.length < 3 || cols[0] == "") continue;
        var access = cols[2];
        if (access.charAt(0) == "@") {
          access = access.substr(1);
          obj.__params.push(cols[0]);
        }
        var holder = typeof obj == "function" ? obj.prototype : obj;
        defineProperty(holder, cols[0], cols[1], access, cols.length > 3 ? cols[3] : "");
      }
    }
  };

  var refreshForms = function () {
    var Forms = Q.Forms;
    var list = call("qov.initforms", [Q.SYNC]);
    if (typeof list != "string") return;
    var entries = list.split("<{!z!!}>");
    for (var i = 0; i < entries.length; i++) {
      if (entries[i] == "") continue;
      var fields = entries[i].split("<{!z!}>");
      var formName = fields[0];
      if (!own(Forms, formName)) {
        Forms[formName] = new Forms(formName, fields[1]);
        ASSetPropFlags(Forms, formName, 1);
      }
      if (fields.length > 2 && fields[2] == "thisForm") Forms.thisForm = Forms[formName];
    }
  };

  var handshake = function () {
    var reply = EI.call("qov.hasEI", "null");
    Q.__hasEI = !(reply == undefined || reply == null || reply == "undefined" || reply == "null");
    var schema = call("qov.initialise", [Q.SYNC]);
    if (typeof schema == "string") buildSchema(schema);
    if (own(Q, "Forms")) refreshForms();
    var values = call("qov.initppsv", [Q.SYNC]);
    if (typeof values != "string") return;
    var pairs = values.split("&");
    for (var p = 0; p < pairs.length; p++) {
      var eq = pairs[p].indexOf("=");
      if (eq < 0) continue;  // the runtime answers "invalid": no pairs
      var key = pairs[p].substr(0, eq);
      var text = replaceAll(unescape(pairs[p].substr(eq + 1)), "\\\\", "\\");
      _level0[key] = text;
      _global[key] = text;
    }
  };

  hide(Q);
  if (Q.__OS == "Win") {
    _level0.onEnterFrame = function () {
      delete _level0.onEnterFrame;
      handshake();
      var url = "file://" + unescape(replaceAll(String(_level0._url).substr(7), "/", "\\"));
      Q.__tempPath = url;
      ASSetPropFlags(Q, "__tempPath", 1);
      var folder = url.substr(0, url.lastIndexOf("\\") + 1);
      loadMovieNum(folder + "~swd" + (parseInt(Q.formid, 10) + 1) + ".dat", 0);
    };
  }
}
