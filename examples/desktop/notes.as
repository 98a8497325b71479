// The movie of the notes form that Parlo Desk makes at run time with createForm.
_root.createTextField("text", 1, 10, 10, Stage.width - 20, Stage.height - 20);
_root.text.type = "input";
_root.text.multiline = true;
_root.text.wordWrap = true;
_root.text.border = true;
_root.text.text = "Type a note here.";
trace("notes: ready");
