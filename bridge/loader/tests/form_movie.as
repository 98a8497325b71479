// The form's own movie (~swd8.dat): everything it sees of the library the loader left behind.
// The comments that start with "//>" hold the trace output the loader test expects, in order.
trace("form movie " + _url.substr(_url.lastIndexOf("/") + 1));            //> form movie ~swd8.dat
trace("formid " + qov.formid + " hasEI " + qov.__hasEI);                   //> formid 000007 hasEI true
trace("tempPath " + qov.__tempPath);                                       //> tempPath file://parlo.test\movie\1\~swd8.swf
trace("types " + typeof qov.Application + " " + typeof qov.Browser + " " + typeof qov.Application.Timer + " " +
      typeof qov.Extensions.Net.Ping + " " + typeof qov.Dialogs.BrowseFile);  //> types object function object object object
trace("ppsv " + qov.Application.filename + " " + qov.Application.path + " " + qov.System.screenWidth);  //> ppsv Saver.scr C:\\Apps\\ 1280
qov.System.screenWidth = "1";
trace("read-only " + qov.System.screenWidth);                              //> read-only 1280
trace("ppsv types " + typeof qov.System.cores + " " + qov.System.cores + " " + typeof qov.System.isServer + " " +
      qov.System.isServer + " " + typeof qov.System.ratio);                  //> ppsv types number 8 boolean true string
trace("qov " + qov.__object + " " + (qov.__global == _global));            //> qov qov true
trace("parents " + (qov.Application.Timer.__parent == qov.Application) + " " + qov.Application.Timer.__object +
      " " + qov.Browser.__params.join(",") + "|" + qov.Forms.__params.join(","));  //> parents true Timer |id,type,title
trace("forms " + qov.Forms.thisForm.___id + " " + qov.Forms.thisForm.___type + " " + qov.Forms.tools.___type +
      " " + (qov.Forms.thisForm == qov.Forms.main));                        //> forms main standard transparent true
var shown = [];
for (var k in qov) shown.push(k);
var props = [];
for (var k in qov.Application) props.push(k);
props.sort();
trace("enumerable " + shown.length + " " + props.join(","));               //> enumerable 0 filename,isMinimized,path,title

trace("exit " + qov.Application.exit());                                   //> exit bye
trace("echo " + qov.Application.echo("a,b\"c&d", "<x>"));                  //> echo a,b@q@c&d|<x>
trace("list " + qov.Application.getList()[1]);                             //> list b
trace("title " + qov.Application.title);                                   //> title Saver
qov.Application.title = "New";
trace("title " + qov.Application.title);                                   //> title New
var minimized = qov.Application.isMinimized;
trace("minimized " + minimized + " " + typeof minimized);                  //> minimized false boolean
var b = new qov.Browser("http://x/?a=1&b=2");
trace("browser " + b.___id + " " + b.isLoaded + " " + (qov.Browser.__instances[0] == b));  //> browser 5 true true
b.navigate("page");
trace("width " + (b.width + 1));                                           //> width 301
var h = new qov.HTTP();
h.id = 3;
trace("http " + h.___id + " " + h.isLoaded + " " + h.id + " " + h.id);     //> http -1 false stored stored
qov.Application.createForm("second", "standard");
trace("created " + qov.Forms.hasOwnProperty("second") + " " + qov.Forms.second.___id);  //> created true second
qov.Forms.tools.close();
qov.Application.beep(qov.ASYNC);
qov.Application.later("x", function (answer) {});
qov.Application.sync(qov.SYNC);
trace("raw " + qov.hasEI(qov.SYNC));                                       //> raw 000001
qov.ping("p");

// Events, as the runtime raises them through qov.__callFunction.
var order = [];
qov.Application.FormResizeHandler = function (ev) {
  order.push("Handler:" + ev.formname + ":" + ev.width + ":" + typeof ev.width + ":" + (ev.target == qov.Application));
};
qov.Application.onFormResize = function (ev) { order.push("on:" + ev.type); };
var fnListener = function (ev) { order.push("fn:" + (this == qov.Application)); };
var objListener = {FormResize: function (ev) { order.push("obj:" + ev.list[1] + ":" + typeof ev.list); }};
qov.Application.addEventListener("FormResize", fnListener);
qov.Application.addEventListener("FormResize", objListener);
qov.Application.addEventListener("FormResize", fnListener);
qov.__callFunction = "qov.__dispatchEvent!}}v{}!FormResize!}}v{}!Application!}}v{}!!}}v{}!formname<{z}>main<{!z!}>width<{z}>640<{!z!}>list<{z}>[1,2]";
trace("event " + order.join(" "));  //> event Handler:main:640:string:true on:FormResize fn:true obj:2:object
order = [];
qov.Application.removeEventListener("FormResize", fnListener);
qov.__dispatchEvent("FormResize", "Application", "", "width<{z}>1");
trace("after remove " + order.join(" ") + " " + qov.Application.__q_FormResize.length);  //> after remove Handler:undefined:1:string:true on:FormResize obj:undefined:undefined 1
b.onNavigated = function (ev) { trace("instance event " + ev.url + " " + (this == b) + " " + (ev.target == b)); };
qov.__dispatchEvent("Navigated", "Browser", "5", "url<{z}>http://y");  //> instance event http://y true true
qov.Browser.onNavigated = function (ev) { trace("class event " + ev.url + " " + (this == qov.Browser)); };
qov.__dispatchEvent("Navigated", "Browser", "99", "url<{z}>z");        //> class event z true
qov.Application.CustomHandler = function (ev) { trace("preset target " + ev.target); };
qov.Application.dispatchEvent({type: "Custom", target: "mine"});       //> preset target mine

function onFormChangeFocus(name, status) { trace("focus " + name + " " + status + " " + (this == _level0)); }
qov.__callFunction = "onFormChangeFocus!}}v{}!main!}}v{}!true";            //> focus main true true
_global.globalFn = function (a) { trace("global " + a + " " + (this == _global)); };
qov.__callFunction = "globalFn!}}v{}!g";                                   //> global g true
var holder = {m: function (a, c) { trace("dotted " + a + c + " " + (this == holder)); }};
qov.__callFunction = "holder.m!}}v{}!d!}}v{}!e";                           //> dotted de true

// The JSON reader and writer.
var J = qov.__json;
var parsed = J.parse(" {\"a\": [1, 2.5e1, -3], /* note */ \"b\": \"x\\u0041\\t|\", \"c\": true, \"d\": null} // end");
trace("json " + parsed.a[1] + " " + parsed.a[2] + " " + parsed.b + " " + parsed.c + " " + parsed.d);  //> json 25 -3 xA	| true null
var bad = ["\"abc", "[1,2", "{\"a\" 1}", "-", "tru", "[1] /* open", "1 2", "{a:1}"];
var messages = [];
for (var i = 0; i < bad.length; i++) {
  try { J.parse(bad[i]); messages.push("parsed"); } catch (e) { messages.push(e.message); }
}
trace("json errors " + messages.join(","));  //> json errors Bad string,Bad array,Bad object,Bad number,Syntax error,Unterminated comment,Syntax error,Bad string
trace("json out " + J.stringify({a: [1, "q\"x\n", null, false, new Date(0), new XML("<a/>")]}));  //> json out {"a":[1,"q\"x\n",null,false,"#0#","<*><a /></*>"]}

_global.firstQov = qov;
loadMovieNum("again.swf", 0);
