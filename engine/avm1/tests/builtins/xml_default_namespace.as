// The default namespace is the nearest xmlns without a prefix.
// reference differs: it answers the first namespace declared, whatever its prefix
var x = new XML("<a:r xmlns:a='urn:a' xmlns='urn:d'><t/></a:r>");
var t = x.firstChild.firstChild;
trace(t.namespaceURI + " " + t.getNamespaceForPrefix("") + " " + t.getPrefixForNamespace("urn:d") + "|");
//> urn:d urn:d |
