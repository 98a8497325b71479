// FileStream: the one wrapper through which the runtime reads and writes files. A buffered stdio
// stream opened by UTF-16 path; numbers are little-endian. Beside it, the whole-file operations.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlo {

class FileStream {
 public:
  FileStream() = default;
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // mode is a stdio mode text; the runtime uses "rb" and "wb+".
  [[nodiscard]] bool Open(std::u16string_view path, const char* mode);
  // Harmless when none is open; false when flushing pending writes failed.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  [[nodiscard]] std::size_t Read(void* buffer, std::size_t count);
  [[nodiscard]] std::size_t Write(const void* bytes, std::size_t count);
  [[nodiscard]] bool ReadByte(std::uint8_t& out);
  [[nodiscard]] bool ReadInt32(std::int32_t& out);
  // True when 4 bytes were read; the flag is true exactly when the value is 1.
  [[nodiscard]] bool ReadFlag(bool& out);

  // The read position, from the start of the file.
  std::uint64_t Position() const { return position_; }
  // Bytes between the read position and the end of the file (as it was when opened).
  std::uint64_t Remaining() const { return size_ > position_ ? size_ - position_ : 0; }
  // Moves the read position right after the first occurrence of `pattern` from the current
  // position on; false (position at the end) when there is none.
  [[nodiscard]] bool SkipPast(std::span<const std::uint8_t> pattern);

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// Reads a whole file; none when it cannot be opened, sized, given a buffer or completely read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::u16string_view path);
// Creates or empties the file and writes all bytes; true only when every byte was written.
[[nodiscard]] bool WriteWholeFile(std::u16string_view path, std::span<const std::uint8_t> bytes);

}  // namespace parlo
