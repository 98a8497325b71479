// The configuration movie, shown in the configure dialog: what the project variables set.
// The values are fixed in the manifest, so the movie shows them and explains how to change them.
#include "stars.as"

var format = new TextFormat();
format.font = "_sans";
format.size = 14;
format.color = 0xE0E8FF;

var lines = [
  "Night Sky settings",
  "",
  "Stars: " + projectNumber("starCount", 150),
  "Speed: " + projectNumber("speed", 3),
  "Caption: " + projectText("caption"),
  "",
  "These come from projectVariables in manifest.json;",
  "change them there and pack the saver again."
];
_root.createTextField("info", 10, 20, 20, Stage.width - 40, Stage.height - 40);
_root.info.multiline = true;
_root.info.wordWrap = true;
_root.info.text = lines.join("\n");
_root.info.setTextFormat(format);
trace("settings: " + lines[2] + ", " + lines[3]);
