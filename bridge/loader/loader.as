// The loader movie: builds the global `qov` object (the movie side of the script bridge), runs
// the start-up hand-shake with the runtime and then loads the form's own movie into level 0.
// A second level-0 movie finds `qov` already there and leaves it alone.
#include "json.as"
#include "library.as"

if (_global.qov == undefined) {
  qovBuildLibrary();
}
