// Reading and writing object properties, own and inherited.
function Box() {}
Box.prototype.scale = 2;
var b = new Box();
b.x = 0;
b.y = 1;
for (var i = 0; i < 300000; i++) {
  b.x = b.x + b.scale;
  b.y = b["x"] - b.y;
}
trace(b.x + " " + b.y);
