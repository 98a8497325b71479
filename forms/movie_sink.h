// What menus, the tray icon and the splash screen do to a form's movie. The form implements it
// over its player and its event delivery; the pieces here take nothing else of the form.
#pragma once
#include <string_view>

namespace parlo {

class MovieSink {
 public:
  virtual ~MovieSink() = default;
  // An event call: `arguments` is split at `separator` (the bridge's event delivery).
  virtual void SendEvent(std::u16string_view function, std::u16string_view arguments,
                         std::u16string_view separator) = 0;
  // A plain call of a movie function, as an extension's CallMovieFunction makes it.
  virtual void CallMovieFunction(std::u16string_view function, std::u16string_view arguments,
                                 std::u16string_view separator) = 0;
  virtual void SetVariable(std::u16string_view name, std::u16string_view value) = 0;
  // Goes to the frame label on the target "/".
  virtual void GotoLabel(std::u16string_view label) = 0;
};

}  // namespace parlo
