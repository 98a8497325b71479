// An imported short name compiles to a lookup of its full path; an import holds for its frame.
import flash.geom.Point;
import flash.external.*;
var p = new Point(1, 2);
trace(p.x + p.y);                                         //> 3
trace(p instanceof flash.geom.Point);                     //> true
trace(Point.distance(new Point(0, 0), new Point(3, 4)));  //> 5
trace(ExternalInterface.call("hostAdd", 2, 3));           //> 5
function shadowed(Point) { return Point; }
trace(shadowed("a parameter hides the import"));          //> a parameter hides the import
// A package import reaches the player's classes and this program's.
import flash.geom.*;
import demo.shapes.*;
var r = new Rectangle(0, 0, 4, 5);
trace(r.width * r.height);                                //> 20
// A base class named by its short name; it is made first although it is declared later.
class demo.shapes.Ring extends Circle {
  function Ring(r) { super(r); }
}
// Inside a class its own short name means the class.
class demo.shapes.Circle {
  static var made = 0;
  var radius;
  function Circle(r) { radius = r; Circle.made++; }
  static function unit() { return new Circle(1); }
}
trace(Circle.unit().radius + " " + Circle.made);          //> 1 1
var ring = new Ring(2);
trace(ring.radius + " " + (ring instanceof Circle) + " " + Circle.made);  //> 2 true 2
#frame
trace(typeof Point + " " + typeof flash.geom.Point);      //> undefined function
stop();
