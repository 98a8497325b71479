#include "player/engine_parts.h"

namespace parlo::player {
namespace {

EngineParts& Parts() {
  static EngineParts parts;
  return parts;
}

}  // namespace

const EngineParts& CurrentEngineParts() { return Parts(); }
void SetEngineParts(EngineParts parts) { Parts() = std::move(parts); }

}  // namespace parlo::player
