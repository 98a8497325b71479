// BitmapData pixels: stored premultiplied and read back unpremultiplied, opaque bitmaps keep
// their alpha, rectangles and copies are clipped to the bitmaps, copies replace or merge, sizes
// have limits. Rectangles and points are plain objects with the fields.
import flash.display.BitmapData;

var t = new BitmapData(4, 3, true, 0x00000000);
trace(t.width + "x" + t.height + " " + t.transparent); //> 4x3 true
t.setPixel32(0, 0, 0x80FFFFFF);
t.setPixel32(1, 0, 0x40336699);
t.setPixel32(2, 0, 0x01FFFFFF);
t.setPixel(3, 0, 0xABCDEF);
trace(t.getPixel32(0, 0) + " " + t.getPixel32(1, 0) + " " + t.getPixel32(2, 0) + " " + t.getPixel32(3, 0));
//> -2130706433 1077176471 33554431 0
trace(t.getPixel(1, 0) + " " + t.getPixel32(9, 9) + " " + t.getPixel(-1, 0)); //> 3434647 0 0

var o = new BitmapData(3, 3, false, 0x123456);
o.setPixel32(0, 0, 0x00FF0000);
trace(o.getPixel32(0, 0) + " " + o.getPixel32(1, 1) + " " + o.transparent); //> -65536 -15584170 false
o.fillRect({x: 1, y: 1, width: 5, height: 5}, 0x80FF8000);
trace(o.getPixel32(0, 0) + " " + o.getPixel32(1, 1) + " " + o.getPixel32(2, 2)); //> -65536 -32768 -32768

var src = new BitmapData(2, 2, true, 0x80FF0000);
src.setPixel32(1, 1, 0xFF00FF00);
var dst = new BitmapData(3, 3, true, 0xFF0000FF);
dst.copyPixels(src, {x: 0, y: 0, width: 2, height: 2}, {x: 1, y: 1});
trace(dst.getPixel32(0, 0) + " " + dst.getPixel32(1, 1) + " " + dst.getPixel32(2, 2)); //> -16776961 -2130771968 -16711936
dst.copyPixels(src, {x: 0, y: 0, width: 2, height: 2}, {x: -1, y: -1}, null, null, true);
trace(dst.getPixel32(0, 0) + " " + dst.getPixel32(1, 0)); //> -16711936 -16776961

// Rectangles far larger than the bitmaps take no longer than the bitmaps.
dst.copyPixels(src, {x: -2147483000, y: 0, width: 2147483647, height: 2147483647}, {x: 2147483000, y: 0});
dst.fillRect({x: -2147483647, y: -2147483647, width: 2147483647, height: 2147483647}, 0);
trace(dst.getPixel32(0, 0) + " " + dst.getPixel32(2, 2)); //> -16711936 -16711936
var c = dst.clone();
trace((c == dst) + " " + c.getPixel32(0, 0) + " " + c.width); //> false -16711936 3
dst.dispose();
trace(dst.width + " " + dst.getPixel(0, 0) + " " + c.width); //> -1 -1 3
trace(new BitmapData(0, 5) + " " + new BitmapData(2881, 1) + " " + new BitmapData(2880, 2880).width);
//> undefined undefined 2880
