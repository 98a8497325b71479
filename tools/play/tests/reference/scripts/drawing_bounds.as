// A clip's size counts what its drawing methods drew (lines by half their width) and the bitmaps
// attached to it.
import flash.display.BitmapData;

var c = _root.createEmptyMovieClip("c", 1);
c._x = 100;
c.lineStyle(10, 0, 100);
c.beginFill(0xFF0000, 100);
c.moveTo(10, 20);
c.lineTo(50, 20);
c.lineTo(50, 60);
c.lineTo(10, 60);
c.endFill();
trace(c._width + " " + c._height); //> 50 50
var b = c.getBounds(_root);
trace(b.xMin + " " + b.xMax + " " + b.yMin + " " + b.yMax); //> 105 155 15 65
c.curveTo(90, 40, 10, 20);  // reaches x = 50, not its control point
trace(c._width); //> 50
c.curveTo(10, -20, 80, 20);
trace(c._width + " " + c._height); //> 80 70

var d = _root.createEmptyMovieClip("d", 2);
d.attachBitmap(new BitmapData(30, 20, false, 0), 1);
trace(d._width + " " + d._height); //> 30 20
c.clear();
trace(c._width); //> 0
