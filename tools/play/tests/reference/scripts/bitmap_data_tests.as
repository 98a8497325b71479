// BitmapData's tests and channels: threshold, hitTest against points, rectangles and bitmaps,
// copyChannel, noise, getColorBoundsRect, floodFill, scroll and merge. (Colour transforms are
// taken only as instances of their class, which is not built yet.)
import flash.display.BitmapData;

var a = new BitmapData(4, 4, true, 0x00000000);
a.fillRect({x: 1, y: 1, width: 2, height: 2}, 0xFF336699);
a.setPixel32(3, 3, 0x80FFFFFF);

trace(a.hitTest({x: 0, y: 0}, 255, {x: 1, y: 1}) + " " + a.hitTest({x: 0, y: 0}, 255, {x: 3, y: 3}) + " " +
      a.hitTest({x: 0, y: 0}, 128, {x: 3, y: 3}) + " " + a.hitTest({x: 10, y: 10}, 0, {x: 11, y: 12}));
//> true false true true
trace(a.hitTest({x: 0, y: 0}, 255, {x: 0, y: 0, width: 2, height: 2}) + " " +
      a.hitTest({x: 0, y: 0}, 255, {x: 3, y: 0, width: 1, height: 4}) + " " +
      a.hitTest({x: 5, y: 5}, 1, {x: 0, y: 0, width: 6, height: 6}));
//> true false false
var b = new BitmapData(2, 2, true, 0x00000000);
b.setPixel32(1, 1, 0xFF000000);
trace(a.hitTest({x: 0, y: 0}, 255, b, {x: 1, y: 1}, 255) + " " + a.hitTest({x: 0, y: 0}, 255, b, {x: 2, y: 2}, 255));
//> true false
trace(a.hitTest(null, 0, b, {x: 0, y: 0}, 0) + " " + a.hitTest({x: 0, y: 0}, 0, {}) + " " +
      a.hitTest({x: 0, y: 0}, 0, b, null, 0));
//> -2 -3 -4

var t = new BitmapData(4, 4, true, 0xFF000000);
trace(t.threshold(a, {x: 0, y: 0, width: 4, height: 4}, {x: 0, y: 0}, "==", 0xFF000000, 0xFFFF0000,
                  0xFF000000, false));
//> 4
trace(t.getPixel32(0, 0) + " " + t.getPixel32(1, 1) + " " + t.getPixel32(3, 3));
//> -16777216 -65536 -16777216
trace(t.threshold(a, {x: 0, y: 0, width: 4, height: 4}, {x: 0, y: 0}, "<", 0x80000000, 0x0000FF00,
                  0xFF000000, true) + " " + t.getPixel32(0, 0) + " " + t.getPixel32(1, 1) + " " + t.getPixel32(3, 3));
//> 11 0 -13408615 -2130706433
trace(t.threshold(a, {x: 0, y: 0, width: 4, height: 4}, {x: 0, y: 0}, "equals", 0));
//> 0

var ch = new BitmapData(2, 1, true, 0xFF102030);
ch.copyChannel(a, {x: 1, y: 1, width: 2, height: 1}, {x: 0, y: 0}, 4, 1);
trace(ch.getPixel32(0, 0) + " " + ch.getPixel32(1, 0)); //> -6741968 -6741968

// noise: the chosen channels from low to high, the others 0 and alpha opaque unless chosen.
function channels(b, x, y) {
  var p = b.getPixel32(x, y);
  return ((p >> 24) & 255) + ":" + (((p >> 16) & 255) > 0) + "," + (((p >> 8) & 255) > 0) + "," + ((p & 255) > 0);
}
var n = new BitmapData(3, 1, true, 0);
n.noise(42, 1, 255, 1 | 4);
trace(channels(n, 0, 0) + " " + channels(n, 2, 0)); //> 255:true,false,true 255:true,false,true
n.noise(7, 1, 255, 2, true);
trace(channels(n, 1, 0)); //> 255:true,true,true
n.noise(7, 5, 5, 8);
trace(channels(n, 1, 0)); //> 5:false,false,false

// getColorBoundsRect, floodFill, scroll and merge.
var g = new BitmapData(6, 5, true, 0xFFFFFFFF);
g.fillRect({x: 1, y: 2, width: 3, height: 2}, 0xFFFF0000);
g.setPixel32(5, 0, 0xFFFF0000);
function box(r) { return r.x + "," + r.y + "," + r.width + "," + r.height; }
trace(box(g.getColorBoundsRect(0xFFFFFFFF, 0xFFFF0000)) + " " + box(g.getColorBoundsRect(0xFFFFFFFF, 0xFFFFFFFF, false)) +
      " " + box(g.getColorBoundsRect(0xFF00FF00, 0xFF00FF00)));
//> 1,0,5,4 1,0,5,4 0,0,6,5
trace(box(g.getColorBoundsRect(0xFFFFFFFF, 0xFF123456)));
//> 0,0,0,0
g.floodFill(2, 2, 0xFF0000FF);
trace(g.getPixel32(1, 3) + " " + g.getPixel32(5, 0) + " " + g.getPixel32(0, 0)); //> -16776961 -65536 -1
g.floodFill(0, 0, 0xFF00FF00);
trace(g.getPixel32(0, 4) + " " + g.getPixel32(4, 0) + " " + g.getPixel32(2, 2)); //> -16711936 -16711936 -16776961
g.scroll(1, 1);
trace(g.getPixel32(3, 3) + " " + g.getPixel32(0, 0) + " " + g.getPixel32(1, 1)); //> -16776961 -16711936 -16711936
var half = new BitmapData(2, 1, true, 0xFF000000);
var white = new BitmapData(2, 1, true, 0xFFFFFFFF);
half.merge(white, {x: 0, y: 0, width: 1, height: 1}, {x: 0, y: 0}, 128, 0, 256, 256);
trace(half.getPixel32(0, 0) + " " + half.getPixel32(1, 0)); //> -8453889 -16777216

