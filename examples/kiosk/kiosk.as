// The kiosk movie: it covers the screen, switches off the keys that would leave it, shows the
// welcome text the project carries, and gives everything back before the run ends, whether the
// visitor presses Finish or the session times out.

var K = _global.qov != undefined ? qov.Application.Kiosk : undefined;
var SESSION_TIMER = 1;
var SESSION_MS = 120000;

function lock() {
  if (K == undefined) return;
  K.disableAltTab();
  K.disableAltF4();
  K.disableAltEsc();
  K.disableCtrlEsc();
  K.disableWinKey();
  K.disableAppKey();
  K.disableRMouseButton();
}

// Every key and button lock() took, switched on again; a kiosk movie must do this itself.
function unlock() {
  if (K == undefined) return;
  K.enableAltTab();
  K.enableAltF4();
  K.enableAltEsc();
  K.enableCtrlEsc();
  K.enableWinKey();
  K.enableAppKey();
  K.enableRMouseButton();
}

function finish() {
  if (_global.qov != undefined) qov.Application.Timer.stop(SESSION_TIMER);
  unlock();
  trace("kiosk: unlocked");
  if (_global.qov != undefined) qov.Application.exit();
}

// The welcome text: read from the package, and also written out as a file the visitor keeps.
function welcomeText() {
  if (_global.qov == undefined) return "Welcome (no runtime)";
  var L = qov.Application.Library;
  L.extractToFile("welcome.txt", qov.System.Paths.temp + "parlo-kiosk-welcome.txt");
  return String(L.extractToVar("welcome.txt"));
}

function makeButton(name, label, x, y, action) {
  var b = _root.createEmptyMovieClip(name, _root.getNextHighestDepth());
  b.beginFill(0x2060C0, 100);
  b.moveTo(0, 0);
  b.lineTo(200, 0);
  b.lineTo(200, 50);
  b.lineTo(0, 50);
  b.lineTo(0, 0);
  b.endFill();
  b.createTextField("label", 1, 0, 12, 200, 30);
  b.label.text = label;
  var f = new TextFormat();
  f.align = "center";
  f.color = 0xFFFFFF;
  f.size = 18;
  b.label.setTextFormat(f);
  b._x = x;
  b._y = y;
  b.onRelease = action;
  return b;
}

lock();
trace("kiosk: locked");

_root.createTextField("welcome", 10, 40, 40, Stage.width - 80, Stage.height - 160);
_root.welcome.multiline = true;
_root.welcome.wordWrap = true;
_root.welcome.text = welcomeText();
var big = new TextFormat();
big.size = 24;
big.color = 0xF0F0F0;
_root.welcome.setTextFormat(big);

makeButton("finishButton", "Finish", (Stage.width - 200) / 2, Stage.height - 90, finish);

// The session ends by itself after two minutes, through the same road as the button.
_global.onAppTimer1 = function (count) {
  finish();
};
if (_global.qov != undefined) qov.Application.Timer.start(SESSION_TIMER, SESSION_MS, false);
