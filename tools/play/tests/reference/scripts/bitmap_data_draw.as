// BitmapData.draw: a clip's drawing without the clip's own place, through a matrix; a bitmap
// drawn into another. (The reference takes clip rectangles and colour transforms only as
// instances of their classes, so they are left to the corpus.)
import flash.display.BitmapData;

var clip = _root.createEmptyMovieClip("square", 1);
clip._x = 300;
clip.beginFill(0xFF0000, 100);
clip.moveTo(10, 10);
clip.lineTo(30, 10);
clip.lineTo(30, 30);
clip.lineTo(10, 30);
clip.endFill();

function at(b, x, y) { return b.getPixel32(x, y); }

var plain = new BitmapData(50, 50, false, 0x0000FF);
plain.draw(clip);
trace(at(plain, 9, 9) + " " + at(plain, 10, 10) + " " + at(plain, 29, 29) + " " + at(plain, 30, 30));
//> -16776961 -65536 -65536 -16776961

var moved = new BitmapData(50, 50, true, 0x00000000);
moved.draw(clip, {a: 0.5, b: 0, c: 0, d: 0.5, tx: 20, ty: 0});
trace(at(moved, 24, 4) + " " + at(moved, 26, 6) + " " + at(moved, 34, 14) + " " + at(moved, 36, 16));
//> 0 -65536 -65536 0

var copy = new BitmapData(10, 10, true, 0x00000000);
copy.draw(plain, {a: 1, b: 0, c: 0, d: 1, tx: -5, ty: -5});
trace(at(copy, 4, 4) + " " + at(copy, 5, 5) + " " + at(copy, 9, 9)); //> -16776961 -65536 -65536
