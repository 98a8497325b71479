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
var path = "";
for (var i = 0; i < 4; i++) {
  try {
    if (i == 1) continue;
    if (i == 3) break;
    path += "t" + i;
  } catch (e) {
  } finally {
    path += "f" + i;
  }
}
trace(path + " " + i);                       //> t0f0f1t2f2f3 3
function findIn(list) {
  for (var k in list) {
    try { if (list[k] == "x") break; } finally { trace("looked at " + list[k]); }  //> looked at x
  }
  return "stopped";
}
trace(findIn({a: "x"}));                     //> stopped
outer: while (true) {
  try {
    while (true) { try { break outer; } catch (e) {} }
  } finally {
    trace("left both");                      //> left both
  }
}
