// Arithmetic, comparison, logical, bitwise and assignment operators.
trace(1 + 2 * 3 - 4 / 2);        //> 5
trace(7 % 3);                    //> 1
trace(-7 % 3);                   //> -1
trace("a" + 1 + 2);              //> a12
trace(1 + 2 + "a");              //> 3a
trace(0.1 + 0.2);                //> 0.3
trace(1 / 0);                    //> Infinity
trace(2 < 3);                    //> true
trace(3 <= 3);                   //> true
trace(3 >= 4);                   //> false
trace(4 > 3);                    //> true
trace(1 == "1");                 //> true
trace(1 === "1");                //> false
trace(1 != 2);                   //> true
trace(null !== undefined);       //> true
trace(null == undefined);        //> true
trace(5 & 3);                    //> 1
trace(5 | 3);                    //> 7
trace(5 ^ 3);                    //> 6
trace(~5);                       //> -6
trace(1 << 4);                   //> 16
trace(-16 >> 2);                 //> -4
trace(-1 >>> 28);                //> 15
trace(!0);                       //> true
trace(-(2 + 3));                 //> -5
trace(+"42" + 1);                //> 43
trace(0 || "x");                 //> x
trace(1 && "y");                 //> y
trace(null && missing());        //> null
trace(typeof (1, "s"));          //> string
trace(true ? "yes" : "no");      //> yes
var a = 10;
a += 5; a -= 3; a *= 2; a /= 4; a %= 4;
trace(a);                        //> 2
var b = 6;
b <<= 2; b >>= 1; b |= 1; b &= 13; b ^= 3;
trace(b);                        //> 14
var c = 1;
trace(c++);                      //> 1
trace(++c);                      //> 3
trace(c--);                      //> 3
trace(--c);                      //> 1
var d = "5";
d++;
trace(d);                        //> 6
var e = f = 7;
trace(e + f);                    //> 14
trace(void 0);                   //> undefined
trace(0x1F + 1e2 + .5);          //> 131.5
