// The language around classes: new, super, instanceof, __proto__, __resolve, watch, with.
class Animal {
  var name;
  function Animal(n) { name = n; }
  function speak() { return name + " makes a sound"; }
  function toString() { return "[Animal " + name + "]"; }
}
class Dog extends Animal {
  function Dog(n) { super(n); }
  function speak() { return super.speak() + " and barks"; }
}
var d = new Dog("Rex");
trace(d.speak());
trace(d + " " + (d instanceof Dog) + " " + (d instanceof Animal) + " " + (d instanceof Object));
trace((d.__proto__ === Dog.prototype) + " " + (Dog.prototype.__proto__ === Animal.prototype));
function Point(x, y) { this.x = x; this.y = y; }
Point.prototype.sum = function () { return this.x + this.y; };
var p = new Point(2, 3);
trace(p.sum() + " " + (p.constructor === Point) + " " + typeof p);
var r = {};
r.__resolve = function (name) { return "resolved " + name; };
trace(r.anything + " | " + r.__resolve("x"));
var w = {value: 1};
w.watch("value", function (prop, oldValue, newValue, data) { trace(prop + " " + oldValue + " -> " + newValue + " " + data); return newValue * 10; }, "data");
w.value = 2;
trace(w.value);
trace(w.unwatch("value") + " " + w.unwatch("value"));
w.value = 3;
trace(w.value);
var scope = {inner: "from with"};
with (scope) { trace(inner); }
trace(typeof undefined + " " + typeof null + " " + typeof {} + " " + typeof [] + " " + typeof Point + " " + typeof 1);
