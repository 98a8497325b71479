// Parsing an XML document and walking its nodes.
var text = "<list>";
for (var i = 0; i < 1000; i++) text += "<item id=\"" + i + "\"><name>n" + i + "</name></item>";
text += "</list>";
var doc = new XML(text);
var count = 0;
var node = doc.firstChild ? doc.firstChild.firstChild : null;
while (node) {
  count++;
  node = node.nextSibling;
}
trace(count);
