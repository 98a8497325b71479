// Building a long text by concatenation and reading it back.
var s = "";
for (var i = 0; i < 60000; i++) {
  s += "item" + i + ",";
}
var parts = s.split(",");
trace(s.length + " " + parts.length + " " + s.substr(100, 12).toUpperCase());
