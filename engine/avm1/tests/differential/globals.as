// Global functions: parseInt, parseFloat, isNaN, isFinite, escape, unescape, ASSetPropFlags.
trace(parseInt("42px") + " " + parseInt("0x1F") + " " + parseInt("ff", 16) + " " + parseInt("101", 2) + " " +
      parseInt("  -12") + " " + parseInt("z") + " " + parseInt("077") + " " + parseInt());
trace(parseFloat("3.14abc") + " " + parseFloat(".5") + " " + parseFloat("-1e3") + " " + parseFloat("x") + " " +
      parseFloat("1.2.3"));
trace(isNaN("abc") + " " + isNaN("12") + " " + isNaN() + " " + isFinite(1 / 0) + " " + isFinite("5") + " " + isFinite());
trace(escape("a b&c=d/é") + " " + unescape("%41%20%e9") + " " + unescape(escape("x y")));
var o = {a: 1, b: 2, c: 3};
ASSetPropFlags(o, "b", 1);
var seen = [];
for (var k in o) seen.push(k);
seen.sort();
trace(seen);
ASSetPropFlags(o, ["a"], 4);
o.a = 99;
trace(o.a);
ASSetPropFlags(o, "a,b", 0, 1);
seen = [];
for (var k2 in o) seen.push(k2);
seen.sort();
trace(seen);
ASSetPropFlags(o, "c", 2);
trace(delete o.c);
trace(o.c);
trace(typeof getTimer() + " " + typeof _global.setInterval + " " + typeof _global.parseInt);
