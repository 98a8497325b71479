// A field made by a script: its defaults, text and HTML, formats by range, replaceText.
this.createTextField("f", 1, 10, 20, 200, 40);
trace(f._x + "," + f._y + "," + f._width + "," + f._height); //> 10,20,200,40
trace(f.type + " " + f.html + " " + f.multiline + " " + f.wordWrap); //> dynamic false false false
trace(f.maxChars + " " + f.restrict + " " + f.variable); //> null null null
trace(f.borderColor + " " + f.backgroundColor + " " + f.autoSize); //> 0 16777215 none
f.text = "one\ntwo";
trace(f.length); //> 7
f.html = true;
f.htmlText = "a<b>b</b><font color='#ff0000'>c</font>";
trace(f.text); //> abc
trace(f.getTextFormat(1).bold + " " + f.getTextFormat(0, 3).bold); //> true null
trace(f.getTextFormat(2).color); //> 16711680
var red = new TextFormat();
red.italic = true;
f.setTextFormat(0, 1, red);
trace(f.getTextFormat(0).italic + " " + f.getTextFormat(1).italic); //> true false
f.replaceText(1, 2, "XY");
trace(f.text); //> aXYc
f.type = "INPUT";
trace(f.type); //> input
f.autoSize = true;
trace(f.autoSize); //> left
f.borderColor = -1;
trace(f.borderColor); //> 16777215
f.removeTextField();
trace(typeof f); //> undefined
