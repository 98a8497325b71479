// Statements that choose and repeat.
var s = "";
for (var i = 0; i < 5; i++) {
  if (i == 1) continue;
  if (i == 4) break;
  s += i;
}
trace(s);                                    //> 023
var n = 0;
while (n < 3) n++;
trace(n);                                    //> 3
do { n--; } while (n > 0);
trace(n);                                    //> 0
var hits = "";
outer: for (var x = 0; x < 3; x++) {
  for (var y = 0; y < 3; y++) {
    if (y == 2) continue outer;
    if (x == 2) break outer;
    hits += x + "" + y + " ";
  }
}
trace(hits);                                 //> 00 01 10 11 
block: {
  trace("in block");                         //> in block
  break block;
  trace("not reached");
}
function kind(v) {
  switch (v) {
    case 1: return "one";
    case "1": return "text one";
    case 2:
    case 3: return "two or three";
    default: return "other";
  }
}
trace(kind(1) + "," + kind("1") + "," + kind(3) + "," + kind(9));  //> one,text one,two or three,other
var fall = "";
switch (2) {
  case 1: fall += "a";
  case 2: fall += "b";
  case 3: fall += "c"; break;
  case 4: fall += "d";
}
trace(fall);                                 //> bc
if (false) trace("no"); else if (0) trace("no"); else trace("else");  //> else
var count = 0;
for (;;) { if (++count > 4) break; }
trace(count);                                //> 5
