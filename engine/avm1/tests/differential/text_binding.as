// A field bound to a variable, Selection's focus and a field's listeners.
this.createTextField("f", 1, 0, 0, 100, 20);
shown = "first";
f.variable = "shown";
trace(f.text); //> first
f.text = "second";
trace(shown); //> second
f.type = "input";
var l = {};
l.onSetFocus = function (oldFocus, newFocus) { trace("focus " + oldFocus + " -> " + newFocus); };
Selection.addListener(l);
trace(Selection.setFocus(f)); //> focus null -> _level0.f
//> true
trace(Selection.getFocus()); //> _level0.f
f._visible = false; //> focus _level0.f -> null
trace(Selection.getFocus()); //> null
trace(f._listeners.length + " " + (f._listeners[0] == f)); //> 1 true
f._visible = true;
Selection.setFocus(f); //> focus null -> _level0.f
f.removeTextField(); //> focus _level0.f -> null
trace(Selection.getFocus()); //> null
