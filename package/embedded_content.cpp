#include "package/embedded_content.h"

#include <zlib.h>

#include <new>

#include "support/inflate_bound.h"

namespace parlo {

const Blob* FindEmbeddedFile(const ProjectPackage& package, std::u16string_view name) {
  const auto& files = package.embeddedFiles();
  const auto it = files.find(std::u16string(name));
  return it == files.end() ? nullptr : &it->second;
}

std::optional<std::vector<std::uint8_t>> BlobContent(const Blob& blob) {
  std::vector<std::uint8_t> bytes;
  // These run inside window procedures: a buffer that cannot be had is a failure, not a throw.
  try {
    bytes = blob.bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  UnscrambleBytes(bytes, ScrambleKind::kFile);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> UnpackContent(const PackedBytes& field, ScrambleKind kind) {
  if (field.stored.empty() || field.unpackedLength < 0) return std::nullopt;
  std::vector<std::uint8_t> input, output;
  try {
    input = field.stored;
    output.resize(static_cast<std::size_t>(
        InflateCapacity(static_cast<std::uint64_t>(field.unpackedLength), input.size())));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  UnscrambleBytes(input, kind);

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  zs.next_in = input.data();
  zs.avail_in = static_cast<uInt>(input.size());
  std::uint8_t none = 0;  // zlib wants an output pointer even when u is 0
  zs.next_out = output.empty() ? &none : output.data();
  zs.avail_out = static_cast<uInt>(output.size());
  const int status = inflate(&zs, Z_FINISH);
  const std::size_t produced = zs.total_out;
  inflateEnd(&zs);
  // Anything but a complete stream within the buffer fails: corrupt or truncated bytes, or a
  // stream that still had output when the u bytes were full.
  if (status != Z_STREAM_END) return std::nullopt;
  output.resize(produced);
  return output;
}

std::optional<std::vector<std::uint8_t>> MaskBitmapBytes(const FormDefinition& form) {
  return UnpackContent(form.maskBitmap, ScrambleKind::kMovie);
}

}  // namespace parlo
