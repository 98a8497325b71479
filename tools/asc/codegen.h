// Turns the syntax tree into AVM1 instruction lists, one per frame.
#pragma once
#include <string>
#include <vector>

#include "actions.h"
#include "ast.h"

namespace asc {

struct FrameCode {
  std::string label;           // FrameLabel, or empty
  std::vector<Instr> actions;  // the frame's DoAction (empty when the frame has no script)
};

// swfVersion decides the function form: DefineFunction2 with registers from version 7 on.
// Throws CompileError.
std::vector<FrameCode> Generate(const std::vector<NodePtr>& program, int swfVersion);

}  // namespace asc
