// Function: call, apply, arguments, closures and the Function constructor.
function show(a, b) { return this.name + ":" + a + "," + b + ":" + arguments.length; }
var self = {name: "self"};
trace(show.call(self, 1, 2));
trace(show.apply(self, [3, 4, 5]));
trace(show.apply(self));
trace(show.call(null, "x"));
function count() { return arguments.length + " " + arguments[0] + " " + typeof arguments.callee; }
trace(count("a", "b", "c"));
function outer() { var n = 0; return function () { n++; return n; }; }
var next = outer();
next();
trace(next() + " " + next());
trace(typeof Function + " " + Function(5) + " " + typeof Function());
trace(show.length + " " + typeof show.prototype + " " + (show.prototype.constructor === show));
var f = function () { return "f"; };
trace(f() + " " + f.call() + " " + f.apply(null, null));
trace(show);
