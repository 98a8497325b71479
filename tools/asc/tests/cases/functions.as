// Functions, closures, arguments, this and hoisting.
trace(early(2));                             //> 4
function early(x) { return x * 2; }
function counter() {
  var n = 0;
  return function () { n++; return n; };
}
var c1 = counter(), c2 = counter();
c1(); c1();
trace(c1() + " " + c2());                    //> 3 1
function sum() {
  var t = 0;
  for (var i = 0; i < arguments.length; i++) t += arguments[i];
  return t;
}
trace(sum(1, 2, 3, 4));                      //> 10
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
trace(fib(15));                              //> 610
var obj = {k: 3, get: function (m) { return this.k * m; }};
trace(obj.get(5));                           //> 15
function Point(x, y) { this.x = x; this.y = y; }
Point.prototype.len2 = function () { return this.x * this.x + this.y * this.y; };
var p = new Point(3, 4);
trace(p.len2());                             //> 25
trace(p instanceof Point);                   //> true
function noReturn() {}
trace(noReturn());                           //> undefined
var adder = function (a) { return function (b) { return a + b; }; };
trace(adder(2)(3));                          //> 5
function shadow(x) {
  var inner = function () { return x; };
  x = 9;
  return inner();
}
trace(shadow(1));                            //> 9
function deep(a, b, c, d, e, f) { var g = a + b; var h = c + d; return g * h + e - f; }
trace(deep(1, 2, 3, 4, 5, 6));               //> 20
function usesVarBeforeDecl() { v = 4; var v; return v; }
trace(usesVarBeforeDecl());                  //> 4
function nested() {
  function helper(z) { return z + 1; }
  return helper(1);
}
trace(nested());                             //> 2
trace(typeof nested);                        //> function
var fact = function f(n) { return n <= 1 ? 1 : n * f(n - 1); };
trace(fact(6));                              //> 720
var countdown = function tick(n) { var later = function () { return n > 0 ? tick(n - 1) : "done"; }; return later(); };
trace(countdown(3));                         //> done
trace(typeof f);                             //> undefined
