// File operations of the Windows layer: deletion through the shell, listing files by a wildcard
// pattern, and the "BIN" resources of the program's own module.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlo {

// Deletes a file or a folder with everything in it, for good (no recycle bin), without any
// dialog; reports nothing.
void DeleteThroughShell(std::u16string_view path);
// The shell operation flags DeleteThroughShell uses: no progress, no confirmation and no error
// dialog (an entry that cannot go at shutdown must not stop the run's end with a box), no undo.
extern const std::uint16_t kShellDeleteFlags;

// Appends the names (without folder) of the ordinary files matching `pattern`; folders are
// skipped. False only when nothing at all matches.
[[nodiscard]] bool FindFiles(std::u16string_view pattern, std::vector<std::u16string>& names);

// The bytes of resource `id` of type "BIN" in the program's own module; they live as long as the
// module. None when it is missing or empty.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> LoadBinResource(int id);

}  // namespace parlo
