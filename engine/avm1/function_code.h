// The decoded actions of one action block, and the code of a script function: a range of them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/avm1/action_decoder.h"
#include "engine/swf/movie.h"

namespace parlo::avm1 {

struct ConstantPool {
  std::vector<std::u16string> strings;
};

struct Script {
  std::shared_ptr<const swf::Movie> movie;  // keeps the bytes the actions came from
  int version = 0;
  std::vector<Action> actions;
  std::uint32_t end = 0;  // offset past the last action
  // The index of the action at `offset`, or actions.size() when none begins there.
  size_t IndexAt(std::uint32_t offset) const;
};

struct FunctionCode {
  std::shared_ptr<const Script> script;
  const FunctionData* data = nullptr;        // inside script->actions
  std::shared_ptr<const ConstantPool> pool;  // the pool in force where it was defined
  size_t first = 0;                          // index of the body's first action
  std::uint32_t end = 0;                     // offset past the body
  std::u16string name;
  std::vector<std::u16string> parameters;
};

}  // namespace parlo::avm1
