// #frame starts the next frame; the frames run in order.
trace("frame one");                          //> frame one
var n = 1;
#frame "second"
n++;
trace("frame " + n + " " + _currentframe);   //> frame 2 2
#frame
trace("last frame");                         //> last frame
stop();
