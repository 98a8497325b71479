// The start-up password dialog (resource 150), captioned with the project title.
#pragma once
#include <windows.h>

#include <string_view>

namespace parlo {

inline constexpr int kPasswordCapacity = 260;  // 259 characters and the terminator

// Shows the dialog modally, owned by the desktop window, and copies what was typed into
// `entered` on OK and on Cancel. True when it ended with OK. The caller wipes `entered`.
bool AskPassword(HINSTANCE instance, std::u16string_view title, wchar_t (&entered)[kPasswordCapacity]);

// Whether `entered` equals `stored` in length and in every code unit (letter case counts). It is
// compared where it lies, so no copy of it stays behind, and wiped either way.
bool CheckAndWipePassword(wchar_t (&entered)[kPasswordCapacity], std::u16string_view stored);

}  // namespace parlo
