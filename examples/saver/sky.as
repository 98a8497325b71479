// Night Sky, the full-screen movie: a star field whose size and speed come from the project
// variables, a caption, and the rules that end the run on input.
#include "stars.as"

var starCount = projectNumber("starCount", 150);
var speed = projectNumber("speed", 3);

makeSky(starCount, speed);

_root.createTextField("captionField", 5000, 0, Stage.height - 40, Stage.width, 30);
var format = new TextFormat();
format.color = 0x8090C0;
format.size = 18;
format.align = "center";
_root.captionField.text = projectText("caption");
_root.captionField.setTextFormat(format);

// A screen saver ends on any input: a pointer move or a key press over the movie.
if (_global.qov != undefined) {
  qov.Application.Screensaver.mouseMoveExits(true);
  qov.Application.Screensaver.keyPressExits(true);
}
trace("sky: " + starCount + " stars at speed " + speed);
