// Matrix and Rectangle of flash.geom.
import flash.geom.Matrix;
import flash.geom.Point;
import flash.geom.Rectangle;
var m = new Matrix(2, 0, 0, 3, 10, 20);
trace(m.transformPoint(new Point(1, 1)) + " " + m.deltaTransformPoint(new Point(1, 1)));
var i = new Matrix(2, 0, 0, 4, 10, 20);
i.invert();
trace(i);
m.concat(new Matrix(1, 0, 0, 1, 5, 5));
trace(m);
m.identity();
m.scale(2, 4);
m.translate(1, 2);
trace(m);
m.createBox(2, 3, 0, 7, 8);
trace(m);
m.createGradientBox(1638.4, 819.2, 0, 10, 20);
trace(m);
var z = new Matrix(0, 0, 0, 0, 5, 5);
z.invert();
trace(z);
var r = new Rectangle(10, 20, 30, 40);
trace(r.left + " " + r.right + " " + r.top + " " + r.bottom + " " + r.topLeft + " " + r.bottomRight + " " + r.size);
r.left = 0;
r.bottom = 100;
trace(r);
trace(r.union(new Rectangle(50, 50, 10, 10)) + " " + r.intersection(new Rectangle(30, 90, 20, 20)));
trace(r.intersects(new Rectangle(40, 0, 5, 5)) + " " + r.contains(0, 20) + " " + r.contains(40, 20) + " " + r.containsPoint(new Point(39, 99)));
trace(r.containsRectangle(new Rectangle(1, 21, 2, 2)) + " " + r.isEmpty() + " " + new Rectangle().isEmpty() + " " + r.equals(r.clone()));
r.inflate(1, 2);
r.offset(-1, -2);
trace(r);
//> (x=12, y=23) (x=2, y=3)
//> (a=0.5, b=0, c=0, d=0.25, tx=-5, ty=-5)
//> (a=2, b=0, c=0, d=3, tx=15, ty=25)
//> (a=2, b=0, c=0, d=4, tx=1, ty=2)
//> (a=2, b=0, c=0, d=3, tx=7, ty=8)
//> (a=1, b=0, c=0, d=0.5, tx=829.2, ty=429.6)
//> (a=1, b=0, c=0, d=1, tx=0, ty=0)
//> 10 40 20 60 (x=10, y=20) (x=40, y=60) (x=30, y=40)
//> (x=0, y=20, w=40, h=80)
//> (x=0, y=20, w=60, h=80) (x=30, y=90, w=10, h=10)
//> false true false true
//> true false true true
//> (x=-2, y=16, w=42, h=84)
