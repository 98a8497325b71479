// Classes compiled to prototype code; they exist before the frame's other code runs.
trace(typeof Bird + " " + (Bird.prototype instanceof Animal));  //> function true
class Animal {
  var name;
  var legs = 4;
  static var count = 0;
  function Animal(n) { name = n; Animal.count++; }
  function describe() { return this.name + " has " + this.legs + " legs"; }
  static function total() { return "animals: " + Animal.count; }
}
class Bird extends Animal {
  function Bird(n) { super(n); this.legs = 2; }
  function describe() { return "bird " + super.describe(); }
}
class shapes.Square {
  var side;
  function Square(s) { this.side = s; }
  function area() { return side * side; }
}
var a = new Animal("cat");
var b = new Bird("owl");
trace(a.describe());                         //> cat has 4 legs
trace(b.describe());                         //> bird owl has 2 legs
trace(Animal.total());                       //> animals: 2
trace(b instanceof Animal);                  //> true
trace(new shapes.Square(3).area());          //> 9
var seen = [];
for (var k in a) seen.push(k);
seen.sort();
trace(seen.join(","));                       //> name
class Temperature {
  var celsius = 0;
  function get fahrenheit() { return celsius * 9 / 5 + 32; }
  function set fahrenheit(f) { celsius = (f - 32) * 5 / 9; }
  static function get unit() { return "C"; }
}
var t = new Temperature();
t.fahrenheit = 212;
trace(t.celsius + " " + t.fahrenheit + " " + Temperature.unit);  //> 100 212 C
