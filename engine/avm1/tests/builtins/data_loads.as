// XML and LoadVars load through the player's resource handler a frame after asking; a missing
// file gives onData undefined and onLoad false.
// reference differs: it cannot read the files beside a movie
var x = new XML();
x.ignoreWhite = true;
x.onLoad = function(ok) { trace("xml " + ok + " " + this.loaded + " " + this.firstChild.attributes.v + " " + this.getBytesTotal()); };
trace(x.load("data_loads.xml") + " " + x.loaded);
var lv = new LoadVars();
lv.onLoad = function(ok) { trace("vars " + ok + " " + this.a + " " + this.b); };
lv.load("data_loads.txt");
var gone = new XML();
gone.onData = function(text) { trace("missing " + typeof text); };
gone.load("no_such_file.xml");
trace("asked");
//> true false
//> asked
//> xml true true 1 22
//> vars true 1 two words
//> missing undefined
