// The form events: each raised as the direct call, then as the dispatched event.
#include "bridge/event_delivery.h"
#include "forms/form_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// A null window gives four zeros, so a geometry event can still be raised without a host window.
form_events::Geometry GeometryOf(HWND window) {
  RECT client = {}, outer = {};
  if (window) {
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
  }
  return {client.right - client.left, client.bottom - client.top, outer.right - outer.left,
          outer.bottom - outer.top};
}

}  // namespace

void Form::Raise(const form_events::EventTexts& event) {
  SendEvent(event.function, event.arguments, event.separator);
  SendEvent(kDispatchEventName, event.dispatched, u"{}");
}

void Form::RaiseGeometry(std::u16string_view event) {
  Raise(form_events::GeometryEvent(event, FromExtName(), GeometryOf(hostWindow_)));
}

void Form::RaiseMinimize() {
  RaiseGeometry(u"FormMinimize");
  // Minimizing the main form also counts as minimizing the application, so a second event follows
  // the form's own.
  if (isMain()) Raise(form_events::Status(u"AppMinimize", u"@"));
}

void Form::RaiseRestore() {
  RaiseGeometry(u"FormRestore");
  if (isMain()) Raise(form_events::Status(u"AppRestore", u""));
}

void Form::RaiseFocus(bool gained) { Raise(form_events::ChangeFocus(FromExtName(), gained)); }

void Form::RaiseReposition() {
  RECT r = {};
  if (hostWindow_) GetWindowRect(hostWindow_, &r);
  Raise(form_events::Reposition(FromExtName(), r.left, r.top));
}

void Form::RaiseEdges() {
  RECT r = {}, work = {};
  if (hostWindow_) GetWindowRect(hostWindow_, &r);
  // This is the primary monitor's work area in screen coordinates, the same system GetWindowRect
  // uses. A window in a corner raises two events, one after the other.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (std::u16string_view edge : form_events::EdgesHit({r.left, r.top, r.right, r.bottom},
                                                        {work.left, work.top, work.right, work.bottom}))
    Raise(form_events::EdgeHit(edge));
}

void Form::RaiseDragDrop(HDROP drop) {
  std::vector<std::u16string> files;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The array is zeroed and one character longer than the size passed, so the name is always
    // terminated.
    wchar_t file[1025] = {};
    DragQueryFileW(drop, i, file, 1024);
    files.push_back(FromWide(file));
  }
  Raise(form_events::DragDrop(files));
  // Frees the drop handle's memory, so it comes after the names are copied, and the caller must
  // not use the handle afterwards.
  DragFinish(drop);
}

}  // namespace parlo
