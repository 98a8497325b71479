// TextFormat's constructor and fields.
var t = new TextFormat("Arial", 14, 0x00ff00, true, false, true, "http://x", "_blank", "center", 1, 2, 3, 4);
trace(t.font + " " + t.size + " " + t.color + " " + t.bold + " " + t.italic + " " + t.underline); //> Arial 14 65280 true false true
trace(t.url + " " + t.target + " " + t.align); //> http://x _blank center
trace(t.leftMargin + " " + t.rightMargin + " " + t.indent + " " + t.leading); //> 1 2 3 4
var e = new TextFormat();
trace(e.font + " " + e.size + " " + e.bold + " " + e.tabStops); //> null null null null
