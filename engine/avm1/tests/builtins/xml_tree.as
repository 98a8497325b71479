// XML trees: moving nodes between and within trees, cloning, and the text they write.
var a = new XML("<p><q/></p>");
var b = new XML("<r/><s/>");
var q = a.firstChild.firstChild;
b.firstChild.appendChild(q);
trace(q.parentNode.nodeName + " " + a.firstChild.hasChildNodes());
var r = b.firstChild;
var s = b.lastChild;
b.appendChild(r);
b.insertBefore(s, r);
trace(b.firstChild.nodeName);
r.appendChild(b);
trace(b.parentNode);
var kids = b.childNodes;
s.removeNode();
trace(kids.length + " " + (kids == b.childNodes) + " " + s.parentNode);
var x = new XML("<a b='1' c=\"&amp;&lt;\">t&gt;&#65;&#x42;&foo;</a><!-- gone --><![CDATA[<z>]]>");
trace(x);
trace(x.firstChild.cloneNode(false) + " " + x.firstChild.cloneNode(true).firstChild.nodeValue);
var n = new XMLNode(3, "hi<");
trace(n + " " + n.nodeType + " " + n.nodeName + " " + n.hasChildNodes());
var e = x.createElement("e");
e.attributes.k = "v";
e.appendChild(x.createTextNode("'\""));
trace(e + " " + e.nodeValue);
XML.prototype.ignoreWhite = true;
var w = new XML("<a> <b> x </b> </a>");
trace(w.firstChild.childNodes.length + " [" + w.firstChild.firstChild.firstChild.nodeValue + "]");
delete XML.prototype.ignoreWhite;
trace(typeof XML.prototype.onLoad + " " + XML.prototype.ignoreWhite + " " + w.loaded + " " + w.status);
//> r false
//> r
//> null
//> 1 true null
//> <a b="1" c="&amp;&lt;">t&gt;AB&amp;foo;</a>&lt;z&gt;
//> <a c="&amp;&lt;" b="1" /> t>AB&foo;
//> hi&lt; 3 null false
//> <e k="v">&apos;&quot;</e> null
//> 1 [ x ]
//> undefined undefined undefined 0
