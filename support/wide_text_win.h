// The Windows layer's one bridge between the core's char16_t text and Win32's wchar_t: both are
// UTF-16 code units on Windows, so a cast is the whole conversion.
#pragma once
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide_text_win.h is for the Windows build");

namespace parlo {

inline const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline const wchar_t* Wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline std::u16string FromWide(std::wstring_view s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.size());
}
inline std::u16string FromWide(const wchar_t* s) {
  return s ? FromWide(std::wstring_view(s)) : std::u16string();
}

}  // namespace parlo
