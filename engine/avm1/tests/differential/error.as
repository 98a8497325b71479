// Error, throw and try/catch/finally.
var e = new Error("boom");
trace(e.message + " " + e.name + " " + e + " " + typeof e + " " + (e instanceof Error));
trace(new Error() + " " + new Error().message);
function fail(x) { throw x; }
try { fail("text"); } catch (caught) { trace("caught " + caught); } finally { trace("finally"); }
try { fail(new Error("obj")); } catch (caught2) { trace(caught2.message); }
function nested() {
  try { try { fail(1); } finally { trace("inner finally"); } } catch (c) { trace("outer " + c); }
  return "done";
}
trace(nested());
function returns() { try { return "try"; } finally { trace("runs before return"); } }
trace(returns());
function MyError(m) { this.message = m; }
MyError.prototype = new Error();
MyError.prototype.name = "MyError";
var mine = new MyError("mine");
trace(mine + " " + mine.name + " " + (mine instanceof Error) + " " + (mine instanceof MyError));
