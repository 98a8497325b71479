// Taking embedded content out of a package: embedded files by name, blob contents, and the
// packed (scrambled, zlib-compressed) image fields.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "package/project_package.h"
#include "package/scramble.h"

namespace parlo {

// The embedded file of exactly this name (case-sensitive), or null.
const Blob* FindEmbeddedFile(const ProjectPackage& package, std::u16string_view name);

// The blob's bytes with the file scramble removed (empty for an empty blob); none when no buffer
// for them can be allocated.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> BlobContent(const Blob& blob);

// The field's stored bytes unscrambled with `kind` (splash, icon, or movie for a mask bitmap)
// and inflated. None when the field is empty, its unpacked length is negative, the buffers cannot
// be allocated, the bytes do not inflate, or they would inflate to more than the unpacked length;
// a stream that ends sooner gives what it inflated to (so an empty stream with unpacked length 0
// is an empty image).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> UnpackContent(const PackedBytes& field,
                                                                     ScrambleKind kind);

// A shaped form's mask bitmap (BMP file bytes): its packed field under the movie scramble.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> MaskBitmapBytes(const FormDefinition& form);

}  // namespace parlo
