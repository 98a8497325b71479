// The JSON reader and writer of the library. The reader throws {message, at, text} with the
// messages "Bad string", "Bad array", "Bad object", "Bad number", "Syntax error" and
// "Unterminated comment"; it also skips /* */ and // comments.
function qovMakeJson() {
  var json = {};
  json.parse = function (text) {
    var at = 0;
    var ch = " ";
    var fail = function (message) {
      throw {name: "JSONError", message: message, at: at, text: text};
    };
    var next = function () {
      ch = text.charAt(at);
      at++;
      return ch;
    };
    var white = function () {
      while (ch != "") {
        if (ch <= " ") {
          next();
        } else if (ch == "/") {
          next();
          if (ch == "/") {
            while (next() != "" && ch != "\n" && ch != "\r") {
            }
          } else if (ch == "*") {
            next();
            for (;;) {
              if (ch == "") fail("Unterminated comment");
              if (ch == "*" && next() == "/") {
                next();
                break;
              }
              if (ch != "*") next();
            }
          } else {
            fail("Syntax error");
          }
        } else {
          break;
        }
      }
    };
    var string = function () {
      var out = "";
      if (ch != "\"") fail("Bad string");
      while (next() != "") {
        if (ch == "\"") {
          next();
          return out;
        }
        if (ch == "\\") {
          next();
          if (ch == "b") out += "\b";
          else if (ch == "f") out += "\f";
          else if (ch == "n") out += "\n";
          else if (ch == "r") out += "\r";
          else if (ch == "t") out += "\t";
          else if (ch == "u") {
            var code = 0;
            for (var i = 0; i < 4; i++) {
              var digit = parseInt(next(), 16);
              if (isNaN(digit)) fail("Bad string");
              code = code * 16 + digit;
            }
            out += String.fromCharCode(code);
          } else if (ch == "") {
            break;
          } else {
            out += ch;
          }
        } else {
          out += ch;
        }
      }
      fail("Bad string");
    };
    var number = function () {
      var digits = "";
      if (ch == "-") {
        digits = "-";
        next();
      }
      while (ch >= "0" && ch <= "9") {
        digits += ch;
        next();
      }
      if (ch == ".") {
        digits += ".";
        while (next() != "" && ch >= "0" && ch <= "9") digits += ch;
      }
      if (ch == "e" || ch == "E") {
        digits += ch;
        next();
        if (ch == "-" || ch == "+") {
          digits += ch;
          next();
        }
        while (ch >= "0" && ch <= "9") {
          digits += ch;
          next();
        }
      }
      var v = Number(digits);
      if (!isFinite(v)) fail("Bad number");
      return v;
    };
    var value;
    var array = function () {
      var out = [];
      if (ch == "[") {
        next();
        white();
        if (ch == "]") {
          next();
          return out;
        }
        while (ch != "") {
          out.push(value());
          white();
          if (ch == "]") {
            next();
            return out;
          } else if (ch != ",") {
            break;
          }
          next();
          white();
        }
      }
      fail("Bad array");
    };
    var object = function () {
      var out = {};
      if (ch == "{") {
        next();
        white();
        if (ch == "}") {
          next();
          return out;
        }
        while (ch != "") {
          var key = string();
          white();
          if (ch != ":") break;
          next();
          out[key] = value();
          white();
          if (ch == "}") {
            next();
            return out;
          } else if (ch != ",") {
            break;
          }
          next();
          white();
        }
      }
      fail("Bad object");
    };
    var word = function (w, v) {
      for (var i = 0; i < w.length; i++) {
        if (ch != w.charAt(i)) fail("Syntax error");
        next();
      }
      return v;
    };
    value = function () {
      white();
      if (ch == "{") return object();
      if (ch == "[") return array();
      if (ch == "\"") return string();
      if (ch == "-" || (ch >= "0" && ch <= "9")) return number();
      if (ch == "t") return word("true", true);
      if (ch == "f") return word("false", false);
      if (ch == "n") return word("null", null);
      fail("Syntax error");
    };
    text = String(text);
    next();
    var result = value();
    white();
    if (ch != "") fail("Syntax error");
    return result;
  };

  json.stringify = function (v) {
    var quote = function (s) {
      var out = "\"";
      for (var i = 0; i < s.length; i++) {
        var c = s.charAt(i);
        if (c == "\"" || c == "\\") out += "\\" + c;
        else if (c == "\n") out += "\\n";
        else if (c == "\r") out += "\\r";
        else if (c == "\t") out += "\\t";
        else if (c < " ") {
          var hex = c.charCodeAt(0).toString(16);
          out += "\\u" + "0000".substr(hex.length) + hex;
        } else out += c;
      }
      return out + "\"";
    };
    var write = function (x) {
      if (x === null || x === undefined) return "null";
      var t = typeof x;
      if (t == "string") return quote(x);
      if (t == "number") return isFinite(x) ? String(x) : "null";
      if (t == "boolean") return String(x);
      if (x instanceof Array) {
        var items = [];
        for (var i = 0; i < x.length; i++) items.push(write(x[i]));
        return "[" + items.join(",") + "]";
      }
      if (x instanceof Date) return quote("#" + x.getTime() + "#");
      if (x instanceof XML || x instanceof XMLNode) return quote("<*>" + x.toString() + "</*>");
      if (t == "object" || t == "movieclip") {
        var parts = [];
        for (var k in x) {
          if (typeof x[k] == "function") continue;
          parts.push(quote(k) + ":" + write(x[k]));
        }
        return "{" + parts.join(",") + "}";
      }
      return "null";
    };
    return write(v);
  };
  return json;
}
