// Reads the package's primitive fields and child records from a FileStream. Every count and length
// is checked against the bytes left in the file before anything is allocated.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "package/form_definition.h"
#include "package/package_records.h"
#include "support/file_stream.h"

namespace parlo {

class FieldReader {
 public:
  explicit FieldReader(FileStream& stream) : stream_(stream) {}

  [[nodiscard]] bool Int32(std::int32_t& out) { return stream_.ReadInt32(out); }
  [[nodiscard]] bool Flag(bool& out) { return stream_.ReadFlag(out); }
  // A text field: int32 count n, then n stored bytes (none when n <= 0), unscrambled, cut at the
  // first zero byte, decoded from UTF-8. A package text always starts empty: a count of 0 or less,
  // or bytes that end at once, is the empty text, never a default that `out` held before. A count
  // larger than the bytes left fails before anything is allocated.
  [[nodiscard]] bool Text(std::u16string& out);
  [[nodiscard]] bool Bytes(std::vector<std::uint8_t>& out);
  [[nodiscard]] bool Packed(PackedBytes& out);
  // An element count; negative counts are none. Fails when `count` elements of at least
  // `minimumElementBytes` each cannot fit in the bytes left.
  [[nodiscard]] bool Count(std::size_t& count, std::size_t minimumElementBytes);

  [[nodiscard]] bool Blob(parlo::Blob& out);
  [[nodiscard]] bool Value(ProtectedValue& out);
  [[nodiscard]] bool Form(FormDefinition& out);

 private:
  FileStream& stream_;
};

}  // namespace parlo
