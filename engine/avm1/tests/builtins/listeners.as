// AsBroadcaster (a listener that leaves during a broadcast makes the next one miss it),
// SharedObject in memory and LoadVars' text.
var src = {};
AsBroadcaster.initialize(src);
var log = "";
var l1 = {ping: function(a, b) { log += "1" + a + b; src.removeListener(this); }};
var l2 = {ping: function(a, b) { log += "2" + a + b; }};
trace(src.addListener(l1) + " " + src.addListener(l2) + " " + src.addListener(l1) + " " + src._listeners.length);
trace(src.broadcastMessage("ping", "x", "y") + " " + log + " " + src._listeners.length);
trace(src.removeListener(l1) + " " + src.removeListener(l2) + " " + src.broadcastMessage("ping"));
var names = "";
for (var k in src) names += k;
trace("[" + names + "] " + (src.addListener == AsBroadcaster.addListener));
var so = SharedObject.getLocal("prefs");
so.data.n = 5;
trace((SharedObject.getLocal("prefs") == so) + " " + SharedObject.getLocal("prefs").data.n + " " + so.flush());
so.clear();
trace(so.data.n + " " + SharedObject.getLocal("a b") + " " + SharedObject.getLocal("a/b").data);
var lv = new LoadVars();
lv.decode("a=1&b=x+y%21&c");
trace(lv.a + " " + lv.b + " [" + lv.c + "] " + lv.toString());
//> true true true 2
//> true 1xy 1
//> false true true
//> [] true
//> true 5 true
//> undefined null [object Object]
//> 1 x y! [] c=&b=x%20y%21&a=1
