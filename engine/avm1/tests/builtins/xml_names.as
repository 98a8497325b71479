// Prefixes and namespaces of element names, and the id map of version 8.
var x = new XML("<a:r xmlns:a='urn:a' xmlns='urn:d'><a:s id='one'/><t id='two'/></a:r>");
var r = x.firstChild;
var s = r.firstChild;
trace(s.prefix + " " + s.localName + " " + s.namespaceURI);
trace(r.lastChild.prefix + "|" + r.lastChild.localName);
trace(s.getNamespaceForPrefix("a") + " " + s.getNamespaceForPrefix("b"));
trace(s.getPrefixForNamespace("urn:a") + " " + s.getPrefixForNamespace("urn:x"));
trace((x.idMap.one == s) + " " + x.idMap.two.nodeName);
x.parseXML("<u id='three'/>");
trace(x.idMap.one.nodeName + " " + x.idMap.three.nodeName + " " + x.childNodes.length);
//> a s urn:a
//> |t
//> urn:a null
//> a null
//> true t
//> a:s u 1
