// The shaped form's movie: a round badge that fills the window cut by mask.bmp (160 x 160).
var disc = _root.createEmptyMovieClip("disc", 1);
disc.beginFill(0xF09020, 100);
var r = 78;
disc.moveTo(r, 0);
for (var a = 1; a <= 36; a++) {
  var t = a * Math.PI / 18;
  disc.lineTo(r * Math.cos(t), r * Math.sin(t));
}
disc.endFill();
disc.lineStyle(4, 0xFFFFFF, 100);
disc.moveTo(0, -r);
disc.lineTo(0, -r + 16);
disc._x = disc._y = 80;
_root.createTextField("word", 2, 20, 68, 120, 30);
_root.word.text = "Parlo";
var f = new TextFormat();
f.align = "center";
f.size = 20;
f.bold = true;
_root.word.setTextFormat(f);
// The badge turns slowly.
_root.onEnterFrame = function () {
  disc._rotation += 2;
};
trace("badge: ready");
