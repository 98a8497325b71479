// The runtime's only diagnostics channel: the debugger output. Never pass a secret here.
#pragma once
#include <string_view>

namespace parlo {

void WriteDebugText(std::u16string_view text);

}  // namespace parlo
