// The status codes of a parse, as the original documents them.
// reference differs: it reports -6 for every problem but an unmatched end tag
var texts = ["<a/>", "<a><![CDATA[x", "<?xml", "<!DOCTYPE a", "<!-- x", "<a b>", "<a x='1>", "<a>", "</a>"];
var out = "";
for (var i = 0; i < texts.length; i++) out += new XML(texts[i]).status + " ";
trace(out);
//> 0 -2 -3 -4 -5 -6 -8 -9 -10 
