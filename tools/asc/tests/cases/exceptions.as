// try, catch, finally and throw.
try {
  throw "plain";
} catch (e) {
  trace("caught " + e);                      //> caught plain
}
try {
  trace("body");                             //> body
} finally {
  trace("finally runs");                     //> finally runs
}
function risky(n) {
  try {
    if (n > 1) throw {code: n};
    return "fine";
  } catch (err) {
    return "code " + err.code;
  } finally {
    trace("cleanup " + n);
  }
}
trace(risky(1));
//> cleanup 1
//> fine
trace(risky(5));
//> cleanup 5
//> code 5
function rethrow() {
  try {
    throw new Error("inner");
  } catch (e) {
    throw "outer:" + e.message;
  }
}
try { rethrow(); } catch (x) { trace(x); }   //> outer:inner
try {
  try { throw 1; } finally { trace("inner finally"); }  //> inner finally
} catch (y) {
  trace("outer catch " + y);                 //> outer catch 1
}
