// The runtime's side of the module interface: the argument container of built-in methods and the
// conversions between the core's char16_t text and the interface's ExtChar text. The dispatcher
// fills the container, so it lives with the bridge; modules build on it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "parlo/extension.h"

namespace parlo {

// The decoded arguments of one call, in the order the movie sent them.
class ArgumentList : public std::vector<std::u16string> {
 public:
  using std::vector<std::u16string>::vector;
};

// ExtChar and char16_t are both UTF-16 code units; on Windows ExtChar is wchar_t.
inline const ExtChar* ToExt(const char16_t* text) { return reinterpret_cast<const ExtChar*>(text); }
inline const ExtChar* ToExt(const std::u16string& text) { return ToExt(text.c_str()); }
inline std::u16string_view FromExt(const ExtChar* text) {
  if (!text) return {};
  return {reinterpret_cast<const char16_t*>(text), ExtText::Length(text)};
}
inline void AssignText(ExtText& target, std::u16string_view text) {
  target.Assign(reinterpret_cast<const ExtChar*>(text.data()), text.size());
}

}  // namespace parlo
