// Where the dispatcher reports: the debugger output and modal message boxes. Interfaces, so that
// the portable dispatcher stays free of Windows; the runtime wires the Windows services.
#pragma once
#include <cstdint>
#include <string_view>

namespace parlo {

class DebugSink {
 public:
  virtual ~DebugSink() = default;
  virtual void Write(std::u16string_view text) = 0;  // one debugger write; never a secret
};

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  // A modal box owned by the desktop window; returns when the user closed it.
  virtual void Show(std::u16string_view text, std::u16string_view caption, std::uint32_t type) = 0;
};

}  // namespace parlo
