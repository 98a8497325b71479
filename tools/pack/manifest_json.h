// Parsing a manifest's JSON text. Objects keep the order of their keys, in time linear in their
// size (the library's ordered object looks each key up from the start); a repeated key keeps its
// first place and takes the later value, as the library does.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/pack/manifest.h"

namespace parlo::pack {

// Adds a member whose key the object does not hold yet, without the library's look-up of it.
void AppendNewMember(Json& object, std::string key, Json value);

// None on a syntax error or a number out of range, with `error` as "LINE:COLUMN: reason".
std::optional<Json> ParseManifestJson(std::span<const std::uint8_t> text, std::string& error);

}  // namespace parlo::pack
