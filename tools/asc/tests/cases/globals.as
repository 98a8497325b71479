// The global object, the root timeline, this and eval.
_global.shared = 42;
trace(shared);                               //> 42
_root.onRoot = "root";
trace(onRoot + " " + (_level0 == _root) + " " + (this == _root));  //> root true true
var name = "dyn";
trace(eval("name"));                         //> dyn
function readGlobal() { return _global.shared + 1; }
trace(readGlobal());                         //> 43
with ({w: "inside with"}) { trace(w); }      //> inside with
trace(typeof flash.external.ExternalInterface.call);  //> function
trace(getTimer() >= 0);                      //> true
trace(int(3.7) + random(1));                 //> 3
var wpath = "";
for (var wi = 0; wi < 3; wi++) { with ({w: wi}) { if (w == 1) continue; if (w == 2) break; wpath += w; } }
trace(wpath + " " + wi);                     //> 0 2
