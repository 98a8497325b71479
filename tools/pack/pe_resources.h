// Setting a string resource of a Windows executable from any platform: the resource directory is
// parsed, changed and written into a new section appended to the image, and the resource data
// directory is pointed at it. The old section stays in place, unused.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parlo::pack {

// Sets string `id` (in every language its string block exists in, or language-neutral when none
// exists) and returns the changed image. Throws PackError when the file is no PE image or has no
// room for another section header.
std::vector<std::uint8_t> SetStringResource(const std::vector<std::uint8_t>& image, std::uint16_t id,
                                            const std::u16string& text);

// String `id` of the first language that has its block; none when absent or the image is no PE.
std::optional<std::u16string> ReadStringResource(const std::vector<std::uint8_t>& image, std::uint16_t id);

// Recomputes the PE header checksum over the whole file (the package included).
void UpdatePeChecksum(std::vector<std::uint8_t>& file);

}  // namespace parlo::pack
