// The interpreter loop: one activation per script or call, run over a range of decoded actions.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/avm1/function_code.h"
#include "engine/avm1/machine.h"

namespace parlo::avm1 {

struct Activation {
  std::shared_ptr<const Script> script;
  std::shared_ptr<const ConstantPool> pool;
  std::vector<Object*> scope;  // outermost first
  std::vector<int> kinds;      // ScopeKind of each
  Object* self = nullptr;
  // Whether the name `this` means `self`: not in a function that preloads or suppresses it,
  // where the name falls back to the timeline.
  bool selfByName = true;
  stage::MovieClip* base = nullptr;    // the clip the code belongs to
  stage::MovieClip* target = nullptr;  // SetTarget's clip, else base
  std::vector<Value> registers;
  std::vector<Value> stack;
  Object* callee = nullptr;
  Object* super = nullptr;  // the object `super` names
  int superDepth = 1;       // prototype steps from self to where the function was found
  Value result;
  bool returned = false;
  bool constructing = false;  // a function run by new or super()
  int version = 0;
};

// Runs the actions of `a.script` from index `first` up to offset `end`.
void Execute(Machine& m, Activation& a, size_t first, std::uint32_t start, std::uint32_t end);

// Variables by name, with paths ("a.b", "/a/b:c", "_root.x"), through the scope chain.
Value GetVariable(Machine& m, Activation& a, std::u16string_view name);
void SetVariable(Machine& m, Activation& a, std::u16string_view name, Value v);
// The object the first name of a path names.
Value GetPathRoot(Machine& m, Activation& a, std::u16string_view name);

// StrictEquals (===): the same type and the same value, objects by identity.
bool StrictEquals(const Value& x, const Value& y);

// A movie's string in the engine's text: UTF-8 from version 6, 8-bit characters before.
std::u16string MovieText(const std::string& bytes, int version);

}  // namespace parlo::avm1
