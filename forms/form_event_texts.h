// The texts of every form event: the direct call ("on" + event name, its arguments and the
// separator that splits them) and the dispatched event text, which is split at "{}".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlo::form_events {

struct EventTexts {
  std::u16string function;    // "onFormResize"
  std::u16string arguments;   // the direct call's argument text
  std::u16string separator;   // splits `arguments`
  std::u16string dispatched;  // "FormResize{}Application{}{}..."
};

struct Geometry {
  std::int32_t clientWidth = 0, clientHeight = 0, width = 0, height = 0;
};

// FormChangeFocus: the form name followed by ",true" or ",false".
EventTexts ChangeFocus(std::u16string_view formName, bool gained);
// A status event whose property is status<{z}>true: AppExit, FormClose ("@{}@"), AppMinimize
// ("@"), AppRestore (""); the direct call's only argument is "true".
EventTexts Status(std::u16string_view event, std::u16string_view separator);
// AppChangeFocus with "true" or "false".
EventTexts AppChangeFocus(bool active);
// FormMaximize, FormMinimize, FormRestore, FormResize.
EventTexts GeometryEvent(std::u16string_view event, std::u16string_view formName, const Geometry& g);
EventTexts Reposition(std::u16string_view formName, std::int32_t x, std::int32_t y);
// LeftHit, RightHit, TopHit, BottomHit: the direct call gets the two arguments 0 and 1.
EventTexts EdgeHit(std::u16string_view event);
EventTexts DragDrop(const std::vector<std::u16string>& files);

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The edge events a window rectangle raises against the work area, in the order Left, Right,
// Top, Bottom.
std::vector<std::u16string_view> EdgesHit(const Rect& window, const Rect& workArea);

}  // namespace parlo::form_events
