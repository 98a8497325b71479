// String literals and escapes.
trace("tab:[\t] quote:[\"] apos:['] backslash:[\\]");  //> tab:[	] quote:["] apos:['] backslash:[\]
trace('single "quoted"');                    //> single "quoted"
trace("\u0041\x42C");                        //> ABC
trace("\u00e9".length);                      //> 1
trace("caf\u00e9");                          //> café
trace("line\nbreak".split("\n").length);     //> 2
trace("a,b,c".split(",")[2]);                //> c
trace("Hello".toUpperCase() + "Hello".charAt(1));  //> HELLOe
trace("x".concat("y", "z"));                 //> xyz
trace("joined \
line");                                      //> joined line
trace(String(12.5) + Number("3") + parseInt("08", 10));  //> 12.538
trace(chr(65) + ord("a"));                   //> A97
trace("abc".indexOf("c"));                   //> 2
