// asc: --compress --swf-version 10 --size 320x240 --rate 30 --background 102030 --shape
trace("compressed " + Stage.width + "x" + Stage.height);  //> compressed 320x240
