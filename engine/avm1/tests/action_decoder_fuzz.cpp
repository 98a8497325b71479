// Random action streams and function bodies: the first byte picks the kind of block, the rest is
// the code. A decoded list must lie inside the bytes, in order, with every branch on an action
// or at an end; a refusal must say why. The strings it pushes go through the string conversions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/avm1/action_decoder.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/global_functions.h"
#include "engine/avm1/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parlo::avm1;
  if (size == 0) return 0;
  ActionBlock block = data[0] & 1 ? ActionBlock::FunctionBody : ActionBlock::Script;
  std::span<const std::uint8_t> code(data + 1, size - 1);
  std::vector<Action> actions;
  DecodeError error;
  if (!DecodeActions(code, block, actions, error)) {
    if (error.reason.empty() || !actions.empty() || error.offset >= code.size()) __builtin_trap();
    return 0;
  }
  std::uint64_t next = 0;
  for (const Action& a : actions) {
    if (a.offset != next || a.size == 0 || a.offset + std::uint64_t{a.size} > code.size()) __builtin_trap();
    next = a.offset + std::uint64_t{a.size};
  }
  for (const Action& a : actions) {
    const auto* branch = std::get_if<BranchData>(&a.data);
    if (!branch || branch->target >= next) continue;
    bool onAction = false;
    for (const Action& b : actions) onAction |= b.offset == branch->target;
    if (!onAction) __builtin_trap();
  }
  for (const Action& a : actions) {
    const auto* push = std::get_if<PushData>(&a.data);
    if (!push) continue;
    for (const PushItem& item : push->items) {
      std::u16string text(item.text.begin(), item.text.end());
      for (int version : {4, 6, 7}) {
        NumberToString(StringToNumber(text, version));
        Unescape(Escape(Unescape(text, version), version), version);
      }
      NumberToString(ParseFloat(text));
      NumberToString(ParseInt(text, std::nullopt));
      NumberToString(ParseInt(text, static_cast<std::int32_t>(item.index % 40)));
      NumberToString(item.number);
    }
  }
  return 0;
}
