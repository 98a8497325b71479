// The form's movie for the loader in parlo-play: what the hand-shake left behind, calls to the
// runtime with escaped arguments, and events from it. The comments that start with "//>" hold
// the trace output both players must show, in order.
trace("form movie " + _url.substr(_url.lastIndexOf("/") + 1));   //> form movie ~swd8.dat
trace("formid " + qov.formid + " hasEI " + qov.__hasEI);          //> formid 000007 hasEI true
trace("types " + typeof qov.Application + " " + typeof qov.Browser + " " + typeof qov.Extensions.Net.Ping);  //> types object function object
trace("ppsv " + qov.Application.filename + " " + qov.Application.path + " " + qov.System.cores);  //> ppsv Saver.scr C:\\Apps\\ 8
trace("forms " + qov.Forms.thisForm.___id + " " + qov.Forms.tools.___type);  //> forms main transparent
trace("exit " + qov.Application.exit());                          //> exit bye
trace("echo " + qov.Application.echo("a,b\"c&d", "<x>"));         //> echo a,b@q@c&d|<x>
trace("list " + qov.Application.getList()[1]);                    //> list b
qov.Application.title = "New";
trace("title " + qov.Application.title);                          //> title New
var b = new qov.Browser("http://x/?a=1&b=2");
trace("browser " + b.___id + " " + b.isLoaded);                   //> browser 5 true
trace("raw " + qov.hasEI(qov.SYNC));                              //> raw 000001
qov.Application.onFormResize = function (ev) { trace("resize " + ev.formname + " " + ev.width); };
qov.__callFunction = "qov.__dispatchEvent!}}v{}!FormResize!}}v{}!Application!}}v{}!!}}v{}!formname<{z}>main<{!z!}>width<{z}>640";  //> resize main 640
function onFormChangeFocus(name, status) { trace("focus " + name + " " + status); }
qov.__callFunction = "onFormChangeFocus!}}v{}!main!}}v{}!true";  //> focus main true
