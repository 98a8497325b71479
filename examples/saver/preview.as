// The movie of the little monitor in the screen-saver settings (152 x 112 pixels): the same sky
// with fewer, slower stars. Input there belongs to the settings dialog, so no exit rules.
#include "stars.as"

makeSky(Math.max(10, Math.round(projectNumber("starCount", 150) / 5)), 2);
trace("preview");
