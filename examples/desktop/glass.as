// The translucent form's movie: the window's opacity and its fades come from the manifest
// (windowMode "translucent", alpha, fadeIn, fadeOut); the movie is a plain panel.
var panel = _root.createEmptyMovieClip("panel", 1);
panel.beginFill(0x3070B0, 100);
panel.moveTo(0, 0);
panel.lineTo(Stage.width, 0);
panel.lineTo(Stage.width, Stage.height);
panel.lineTo(0, Stage.height);
panel.lineTo(0, 0);
panel.endFill();
_root.createTextField("note", 2, 10, 10, Stage.width - 20, 60);
_root.note.multiline = true;
_root.note.text = "A translucent form:\nit fades in and out.";
trace("glass: ready");
