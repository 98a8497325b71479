// asc: --swf-version 6
// Version 6 movies get DefineFunction without registers.
function add(a, b) { var t = a + b; return t; }
trace(add(2, 3));                            //> 5
var f = function (x) { return function () { return x * 3; }; };
trace(f(4)());                               //> 12
for (var k in {only: true}) trace(k);        //> only
var fact = function f(n) { return n <= 1 ? 1 : n * f(n - 1); };
trace(fact(5));                              //> 120
