// Calls of script functions and methods, with arguments and returns.
function add(a, b) { return a + b; }
var counter = {n: 0, inc: function (k) { this.n = add(this.n, k); return this.n; }};
for (var i = 0; i < 60000; i++) {
  counter.inc(1);
}
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
trace(counter.n + " " + fib(18));
