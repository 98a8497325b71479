/*
 * Copies UTF-16 text into a zero-terminated wide string, as OutputDebugStringW needs, and sends it
 * there.
 */
#include "support/debug_output.h"

#include <windows.h>

#include <string>

namespace parlo {

void WriteDebugText(std::u16string_view text) {
  std::wstring copy(reinterpret_cast<const wchar_t*>(text.data()), text.size());
  OutputDebugStringW(copy.c_str());
}

}  // namespace parlo
