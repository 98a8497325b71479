// The form movie (~swd42.dat) after a hand-shake whose "qov.initppsv" answered variable pairs.
// (The copies on _root went with the loader when this movie replaced it in level 0.)
trace("form movie " + _url.substr(_url.lastIndexOf("/") + 1));            //> form movie ~swd42.dat
trace("pairs " + _global.greeting + "|" + _global.dir + "|" + typeof _global.plain);  //> pairs a b|C:\Temp\|undefined
