/*
 * Keeps the one set of engine parts that all callers share, in a function-local static that is
 * built on first use.
 */
#include "player/engine_parts.h"

#include "engine/render/stage_renderer.h"

namespace parlo::player {
namespace {

EngineParts& Parts() {
  // The script engine maker starts out empty; only the renderer has a default.
  static EngineParts parts{{}, [](Player&) -> std::unique_ptr<render::Renderer> {
                             return std::make_unique<render::StageRenderer>();
                           }};
  return parts;
}

}  // namespace

const EngineParts& CurrentEngineParts() { return Parts(); }
void SetEngineParts(EngineParts parts) { Parts() = std::move(parts); }

}  // namespace parlo::player
