// Parlo Desk, the main form: a clock driven by a timer, a greeting from a one-shot timer, a
// button that makes a notes form at run time, and one that hides the application in the tray.

var Q = _global.qov;
var CLOCK = 1;
var GREETING = 2;

var format = new TextFormat();
format.font = "_sans";
format.size = 16;
format.color = 0x203040;

function label(name, depth, x, y, w, h, text) {
  _root.createTextField(name, depth, x, y, w, h);
  _root[name].text = text;
  _root[name].setTextFormat(format);
  return _root[name];
}

function button(name, text, x, y, action) {
  var b = _root.createEmptyMovieClip(name, _root.getNextHighestDepth());
  b.beginFill(0xD0E0F0, 100);
  b.lineStyle(1, 0x406080, 100);
  b.moveTo(0, 0);
  b.lineTo(180, 0);
  b.lineTo(180, 36);
  b.lineTo(0, 36);
  b.lineTo(0, 0);
  b.endFill();
  b.createTextField("caption", 1, 0, 8, 180, 24);
  b.caption.text = text;
  var f = new TextFormat();
  f.align = "center";
  f.font = "_sans";
  b.caption.setTextFormat(f);
  b._x = x;
  b._y = y;
  b.onRelease = action;
  return b;
}

function twoDigits(n) {
  return n < 10 ? "0" + n : String(n);
}

function showTime() {
  var now = new Date();
  _root.clock.text = twoDigits(now.getHours()) + ":" + twoDigits(now.getMinutes()) + ":" +
                     twoDigits(now.getSeconds());
  _root.clock.setTextFormat(format);
}

// Timer ticks arrive as onAppTimer<id>(count) calls on the form's movie.
_root.onAppTimer1 = function (count) {
  showTime();
};
_root.onAppTimer2 = function (count) {
  _root.greeting.text = "Welcome to Parlo Desk.";
  _root.greeting.setTextFormat(format);
};

// The notes form's movie travels in the package as an embedded file; a form made at run time
// plays a movie file, so it is written out first.
function newNote() {
  if (Q == undefined) return;
  var file = qov.System.Paths.temp + "parlo-desk-notes.swf";
  qov.Application.Library.extractToFile("notes.swf", file);
  var made = qov.Application.createForm("notes", "standard", file, 120, 120, 320, 240);
  trace("desk: notes form " + made);
  _root.status.text = made ? "A notes form opened." : "No notes form: " + made;
  _root.status.setTextFormat(format);
}

function toTray() {
  if (Q == undefined) return;
  qov.Application.minimizeToTray(true);
  qov.Application.minimize();
}

label("clock", 10, 20, 20, 200, 30, "--:--:--");
label("greeting", 11, 20, 60, 400, 30, "");
label("status", 12, 20, 110, 500, 30, "");
button("noteButton", "New note", 20, 160, newNote);
button("trayButton", "Hide in the tray", 220, 160, toTray);
button("quitButton", "Quit", 420, 160, function () {
  if (Q != undefined) qov.Application.exit("ask", "Quit Parlo Desk?");
});

// The menus and the tray balloon come from the sample extension module, which works the form
// through its operations. Each menu delivers its clicks its own way: the main menu calls
// onMenuClick_<item>, the context menu sets the variable menu_<item>, the tray menu jumps to the
// frame labelled <item> (spaces become "_" in all three).
function buildMenus() {
  var S = qov.Extensions.Sample;
  S.addMainMenu("Desk");
  S.addMainMenuItem("Desk", "New note");
  S.addMainMenuItem("Desk", "Quit");
  S.setMainMenuMode("function");
  S.addContextMenuItem("Show the time");
  S.setContextMenuMode("variable");
  S.addTrayMenuItem("Bring back");
  S.setTrayMenuMode("frame");
  S.showTrayBalloon("Parlo Desk", "Parlo Desk is running.", "info", 5000, "onBalloonClick");
}
_root.onMenuClick_New_note = function () {
  trace("desk: main menu New note");
  newNote();
};
_root.onMenuClick_Quit = function () {
  trace("desk: main menu Quit");
  qov.Application.exit("ask", "Quit Parlo Desk?");
};
_root.watch("menu_Show_the_time", function (name, old, value) {
  trace("desk: context menu Show the time");
  showTime();
  return value;
});
_root.onBalloonClick = function () {
  trace("desk: balloon clicked");
};

showTime();
if (Q != undefined) {
  qov.Application.Timer.start(CLOCK, 1000, true);
  qov.Application.Timer.start(GREETING, 3000, false);
  buildMenus();
}
trace("desk: ready");
stop();

#frame "Bring_back"
// The tray menu's "Bring back" lands here: the application comes back from the tray.
trace("desk: tray menu Bring back");
qov.Application.restore();
stop();
