// A second level-0 movie carrying the loader script: it must find qov and leave it alone.
#include "../loader.as"
trace("again same qov " + (qov == _global.firstQov) + " handler " + typeof _level0.onEnterFrame);
