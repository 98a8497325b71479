// Names of movie variables as the host and FlashVars give them, and FlashVars decoding.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlo::player {

// A variable named from outside the movie: a level, the chain of clip or object names below that
// level's root, and the variable's own name. The forms accepted are "name", "a.b.name",
// "_root.name", "_levelN.name", "/:name", "/a/b:name" and "_levelN/a:name".
struct VariablePath {
  int level = 0;
  std::vector<std::u16string> target;
  std::u16string name;
  bool operator==(const VariablePath&) const = default;
};

[[nodiscard]] std::optional<VariablePath> ParseVariablePath(std::u16string_view text);

using VariableList = std::vector<std::pair<std::u16string, std::u16string>>;

// Splits a FlashVars text into name and value pairs in order: pairs are separated by "&", the
// first "=" separates name and value, "+" is a space, "%XX" bytes are read as UTF-8 (as Latin-1
// when they are not valid UTF-8, so nothing is lost), "%uXXXX" is one UTF-16 unit, and a "%" not
// followed by hex digits stays as written. Pairs without a name are skipped.
VariableList DecodeFlashVars(std::u16string_view text);

// The escapes of one such text decoded the same way; "+" is a space only with `plusIsSpace`.
std::u16string DecodeUrlEscapes(std::u16string_view text, bool plusIsSpace);

}  // namespace parlo::player
