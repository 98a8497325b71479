// The star field both movies of the saver draw: stars fly towards the viewer from a vanishing
// point in the middle of the stage and start again far away once they pass the edge.

// The project variable `name` as a number: from the FlashVars first, then from the runtime.
function projectNumber(name, fallback) {
  var text = projectText(name);
  var n = parseInt(text, 10);
  return isNaN(n) ? fallback : n;
}

function projectText(name) {
  if (_root[name] != undefined) return String(_root[name]);
  if (_global[name] != undefined) return String(_global[name]);
  if (_global.qov != undefined) {
    var answer = qov.Application.getGlobalVar(name);
    if (answer != undefined && answer != "qov_notfound") return String(answer);
  }
  return "";
}

function placeStar(star, width, height, far) {
  star.sx = (Math.random() - 0.5) * width * 2;
  star.sy = (Math.random() - 0.5) * height * 2;
  star.sz = far ? 1000 : Math.random() * 1000 + 1;
}

// Makes `count` stars on the stage and moves them by `speed` every frame.
function makeSky(count, speed) {
  var width = Stage.width;
  var height = Stage.height;
  var stars = [];
  for (var i = 0; i < count; i++) {
    var star = _root.createEmptyMovieClip("star" + i, 100 + i);
    star.beginFill(0xFFFFFF, 100);
    star.moveTo(-1, -1);
    star.lineTo(1, -1);
    star.lineTo(1, 1);
    star.lineTo(-1, 1);
    star.lineTo(-1, -1);
    star.endFill();
    placeStar(star, width, height, false);
    stars.push(star);
  }
  _root.onEnterFrame = function () {
    for (var k = 0; k < stars.length; k++) {
      var s = stars[k];
      s.sz -= speed * 4;
      var scale = 200 / s.sz;
      s._x = width / 2 + s.sx * scale;
      s._y = height / 2 + s.sy * scale;
      if (s.sz < 1 || s._x < 0 || s._x > width || s._y < 0 || s._y > height) {
        placeStar(s, width, height, true);
      } else {
        s._xscale = s._yscale = 100 + 300 * (1 - s.sz / 1000);
        s._alpha = 100 - s.sz / 10;
      }
    }
  };
  return stars;
}
