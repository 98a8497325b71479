// The dispatcher's debugger output on Windows.
#pragma once
#include "bridge/diagnostics.h"
#include "support/debug_output.h"

namespace parlo {

class DebuggerOutputSink final : public DebugSink {
 public:
  void Write(std::u16string_view text) override { WriteDebugText(text); }
};

}  // namespace parlo
