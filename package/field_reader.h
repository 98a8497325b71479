// Reads the package's primitive fields and child records from a FileStream. Every count and length
// is checked against the bytes left in the file before anything is allocated. Each read names its
// field; the first failure is kept as what was read, where, and what was wrong.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "package/blowfish_ciphers.h"
#include "package/form_definition.h"
#include "package/package_records.h"
#include "support/file_stream.h"

namespace parlo {

class FieldReader {
 public:
  explicit FieldReader(FileStream& stream) : stream_(stream) {}

  // Field names are given relative to the scope ("forms[1]", "projectStrings[0]"), which the
  // reader of a record sets and the reader of its parent restores.
  void SetScope(std::string scope) { scope_ = std::move(scope); }
  const std::string& scope() const { return scope_; }

  [[nodiscard]] bool Int32(std::int32_t& out, const char* field);
  [[nodiscard]] bool Flag(bool& out, const char* field);
  // A text field: int32 count n, then n stored bytes (none when n <= 0), unscrambled, cut at the
  // first zero byte, decoded from UTF-8. A package text always starts empty: a count of 0 or less,
  // or bytes that end at once, is the empty text, never a default that `out` held before. A count
  // larger than the bytes left fails before anything is allocated.
  [[nodiscard]] bool Text(std::u16string& out, const char* field);
  [[nodiscard]] bool Bytes(std::vector<std::uint8_t>& out, const char* field);
  [[nodiscard]] bool Packed(PackedBytes& out, const char* field);
  // An element count; negative counts are none. Fails when `count` elements of at least
  // `minimumElementBytes` each cannot fit in the bytes left.
  [[nodiscard]] bool Count(std::size_t& count, std::size_t minimumElementBytes, const char* field);

  [[nodiscard]] bool Blob(parlo::Blob& out, const char* field);
  [[nodiscard]] bool Value(ProtectedValue& out, const char* field);
  [[nodiscard]] bool Form(FormDefinition& out);

  // Empty until a read failed: "forms[0].movie at offset 312: length 5000 is more than the 20
  // bytes left".
  const std::string& error() const { return error_; }
  // Records a failure found outside the field reads; false, for `return Fail(...)`.
  bool Fail(const char* field, std::uint64_t offset, const std::string& reason);

 private:
  bool Stored(std::vector<std::uint8_t>& out, std::int32_t n, const char* field, std::uint64_t start);

  FileStream& stream_;
  ValueCipherKey valueKey_;  // plain values are stored encrypted as they are read
  std::string scope_;
  std::string error_;
};

}  // namespace parlo
