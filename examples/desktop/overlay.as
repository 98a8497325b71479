// The transparent form's movie: a ring with nothing behind it. The form's windowMode
// "transparent" lets the desktop show through wherever the movie draws nothing.
var ring = _root.createEmptyMovieClip("ring", 1);
ring.lineStyle(12, 0x30C060, 80);
var r = 100;
ring.moveTo(150 + r, 150);
for (var a = 1; a <= 48; a++) {
  var t = a * Math.PI / 24;
  ring.lineTo(150 + r * Math.cos(t), 150 + r * Math.sin(t));
}
trace("overlay: ready");
