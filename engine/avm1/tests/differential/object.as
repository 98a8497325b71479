// Object: properties, prototypes, addProperty, hasOwnProperty, isPropertyEnumerable,
// isPrototypeOf, registerClass, valueOf and toString.
var o = {a: 1, b: "two"};
trace(o.hasOwnProperty("a") + " " + o.hasOwnProperty("toString") + " " + o.hasOwnProperty());
trace(o.isPropertyEnumerable("a") + " " + o.isPropertyEnumerable("hasOwnProperty"));
trace(Object.prototype.isPrototypeOf(o) + " " + o.isPrototypeOf(Object.prototype));
trace(o.valueOf() === o);
trace(o.toString() + " " + typeof o.toString);
var p = new Object();
p.__proto__ = o;
trace(p.a + " " + p.hasOwnProperty("a") + " " + (p.__proto__ === o));
var log = [];
var q = {};
trace(q.addProperty("v", function () { log.push("get"); return 42; }, function (x) { log.push("set " + x); }));
trace(q.v);
q.v = 7;
trace(q.v + " " + log.join("|"));
trace(q.addProperty("w", null, null) + " " + q.addProperty("", function () {}, null));
trace(q.addProperty("r", function () { return "read only"; }, null));
q.r = "changed";
trace(q.r);
trace(Object(5) + 1);
trace(typeof Object("s") + " " + typeof new Object(true));
function Named() {}
trace(Object.registerClass("someSymbol", Named) + " " + Object.registerClass("someSymbol", "nope"));
var n = 0;
for (var k in {x: 1, y: 2, z: 3}) n++;
trace(n);
delete o.a;
trace(o.a + " " + o.hasOwnProperty("a"));
