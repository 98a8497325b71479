// Message boxes chosen by one numeric type code and answered by one numeric answer code, as the
// movie and the dispatcher see them. Type 0x2000 is an OK/Cancel box whose buttons read "&Abort"
// and "&Ignore" (renamed by a hook on the calling thread while the box is open).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>

namespace parlo {

enum MessageBoxAnswer : int {
  kAnswerAbort = 1,
  kAnswerCancel = 2,
  kAnswerIgnore = 4,
  kAnswerNo = 8,
  kAnswerOk = 16,
  kAnswerRetry = 32,
  kAnswerYes = 64,
  kAnswerOther = 128,
};

inline constexpr std::uint32_t kAbortIgnoreBox = 0x2000;

// The system style for a type code (only its low 16 bits count).
UINT MessageBoxStyle(std::uint32_t typeCode);
// The answer code for what MessageBoxW returned on a box of that type code.
int MessageBoxAnswerCode(int systemResult, std::uint32_t typeCode);

// Shows the box modally; no owner means the desktop window. Only one type-0x2000 box may be open
// at a time in the process (the runtime opens boxes on its window thread only).
int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t typeCode,
                   HWND owner = nullptr);

}  // namespace parlo
