// What loads and built-ins keep on their objects stays out of for..in and LoadVars' text.
function names(o) {
  var out = "";
  for (var k in o) out += k + ",";
  return out;
}
var lv = new LoadVars();
lv.a = 1;
lv.load("nothing_here.txt");
trace(lv.toString() + " " + names(lv));
trace(names(SharedObject.getLocal("q")) + " " + names(new Sound()) + " " + names(new Date(0)) + ".");
trace(typeof System.capabilities.os + " " + typeof System.IME.addListener + " " + names(System.IME) + ".");
//> a=1 a,
//> data,  .
//> string function .
