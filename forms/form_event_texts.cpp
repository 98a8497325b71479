/*
 * Turns plain values into event texts without touching a window, so the callers measure first and
 * pass numbers in. Header opens the dispatched text and Property adds one name with its value;
 * builders with several properties put kItemTerminator between them. The argument text and its
 * separator have to agree, because the separator is what cuts the arguments apart again.
 */
#include "forms/form_event_texts.h"

#include "bridge/bridge_text.h"
#include "bridge/text_tools.h"

namespace parlo::form_events {
namespace {

using bridge_text::kItemTerminator;
using bridge_text::kValueSeparator;

std::u16string Number(std::int32_t n) {
  // The digits and a possible minus sign are plain ASCII, so widening them one by one gives the
  // right text.
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// event{}Application{}{} followed by the property list.
std::u16string Header(std::u16string_view event) { return std::u16string(event) + u"{}Application{}{}"; }

std::u16string Property(std::u16string_view name, std::u16string_view value) {
  return std::u16string(name) + std::u16string(kValueSeparator) + std::u16string(value);
}

std::u16string On(std::u16string_view event) { return u"on" + std::u16string(event); }

}  // namespace

EventTexts ChangeFocus(std::u16string_view formName, bool gained) {
  const std::u16string_view state = gained ? u"true" : u"false";
  return {u"onFormChangeFocus", std::u16string(formName) + u"," + std::u16string(state), u",",
          Header(u"FormChangeFocus") + Property(u"status", state)};
}

EventTexts Status(std::u16string_view event, std::u16string_view separator) {
  return {On(event), u"true", std::u16string(separator), Header(event) + Property(u"status", u"true")};
}

EventTexts AppChangeFocus(bool active) {
  const std::u16string_view state = active ? u"true" : u"false";
  return {u"onAppChangeFocus", std::u16string(state), u"",
          Header(u"AppChangeFocus") + Property(u"status", state)};
}

EventTexts GeometryEvent(std::u16string_view event, std::u16string_view formName, const Geometry& g) {
  const std::u16string cw = Number(g.clientWidth), ch = Number(g.clientHeight), w = Number(g.width),
                       h = Number(g.height);
  // For a form "main" with a 300 by 200 client area in a 316 by 239 window, this gives
  // "main,300,200,316,239".
  std::u16string direct(formName);
  direct.append(u",").append(cw).append(u",").append(ch).append(u",").append(w).append(u",").append(h);
  std::u16string text = Header(event) + Property(u"formname", formName);
  // Only the first pair is spelled out; it fixes the element type that the braced pairs after it
  // convert to. The order here is the order of the properties in the text.
  for (const auto& [name, value] :
       {std::pair{u"clientWidth", cw}, {u"clientHeight", ch}, {u"width", w}, {u"height", h}})
    text.append(kItemTerminator).append(Property(name, value));
  return {On(event), direct, u",", text};
}

EventTexts Reposition(std::u16string_view formName, std::int32_t x, std::int32_t y) {
  const std::u16string xs = Number(x), ys = Number(y);
  std::u16string text = Header(u"FormReposition") + Property(u"formname", formName);
  text.append(kItemTerminator).append(Property(u"x", xs)).append(kItemTerminator).append(Property(u"y", ys));
  return {u"onFormReposition", std::u16string(formName) + u"," + xs + u"," + ys, u",", text};
}

EventTexts EdgeHit(std::u16string_view event) {
  return {On(event), u"0|1", u"|", Header(event) + Property(u"status", u"true")};
}

EventTexts DragDrop(const std::vector<std::u16string>& files) {
  const std::u16string joined = TextTools::Join(files, u"|");
  // Only the dispatched text gets doubled backslashes, C:\a.txt becoming C:\\a.txt; the direct
  // call keeps the paths as they are. Its separator differs from the bar between paths, so the
  // whole list stays one argument.
  const std::u16string doubled = TextTools::ReplaceAll(joined, u"\\", u"\\\\");
  return {u"onDragDrop", joined, u"@:@{}@",
          Header(u"DragDrop") + u"files" + std::u16string(kValueSeparator) +
              TextTools::ToArrayText(doubled, u"|")};
}

std::vector<std::u16string_view> EdgesHit(const Rect& window, const Rect& work) {
  std::vector<std::u16string_view> hits;
  // Touching counts as a hit, and so does reaching past the edge. With a work area of 0, 0, 1920,
  // 1040, a window at 0, 100, 800, 700 gives LeftHit alone. The views point at literals, so they
  // stay valid after the vector is gone.
  if (window.left <= work.left) hits.push_back(u"LeftHit");
  if (window.right >= work.right) hits.push_back(u"RightHit");
  if (window.top <= work.top) hits.push_back(u"TopHit");
  if (window.bottom >= work.bottom) hits.push_back(u"BottomHit");
  return hits;
}

}  // namespace parlo::form_events
