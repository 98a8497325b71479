import flash.geom.Point;
import flash.external.*;
class a.b.C { function C() { C.n = new Point(1, 2); } }
import a.b.*;
ExternalInterface.call("f", new C());
