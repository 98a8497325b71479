/*
 * Reads and writes files through one buffered stdio stream, with 64-bit positions on Windows. Open
 * measures the size in read modes, and the reads advance position_, so the bytes remaining follow
 * from the two without asking the stream. The byte, integer and flag readers all go through Read,
 * while SkipPast reads blocks itself and keeps position_ in step. The whole-file functions use a
 * local FileStream, whose destructor closes the file on their early returns.
 */
#include "support/file_stream.h"

#include <algorithm>
#include <functional>
#include <new>

#include "support/text_conversion.h"

namespace parlo {
namespace {

std::FILE* OpenPath(std::u16string_view path, const char* mode) {
#ifdef _WIN32
  std::u16string wpath(path);
  std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(reinterpret_cast<const wchar_t*>(wpath.c_str()), wmode.c_str());
#else
  return std::fopen(Utf16ToUtf8(path).c_str(), mode);
#endif
}

bool SeekTo(std::FILE* f, std::int64_t offset, int whence) {
#ifdef _WIN32
  // The plain fseek takes a long, which has 32 bits on Windows and cannot reach past 2 GB.
  return _fseeki64(f, offset, whence) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}

std::int64_t Tell(std::FILE* f) {
#ifdef _WIN32
  return _ftelli64(f);
#else
  return static_cast<std::int64_t>(ftello(f));
#endif
}

}  // namespace

FileStream::~FileStream() { Close(); }

bool FileStream::Open(std::u16string_view path, const char* mode) {
  // Closing first also resets size_ and position_, so a reused stream starts from zero.
  Close();
  file_ = OpenPath(path, mode);
  if (!file_) return false;
  // Other modes skip the measuring: after "wb+" size_ stays 0 and Remaining() answers 0.
  if (mode[0] == 'r') {
    // The size bounds every count read later, so a corrupt count fails before it allocates.
    std::int64_t end = -1;
    if (SeekTo(file_, 0, SEEK_END)) end = Tell(file_);
    if (end < 0 || !SeekTo(file_, 0, SEEK_SET)) {
      Close();
      return false;
    }
    size_ = static_cast<std::uint64_t>(end);
  }
  return true;
}

bool FileStream::Close() {
  const bool ok = !file_ || std::fclose(file_) == 0;
  // The pointer is dropped even when fclose fails, because the stream may not be used after that
  // call; a second Close then finds nothing open and answers true.
  file_ = nullptr;
  size_ = 0;
  position_ = 0;
  return ok;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  if (!file_ || count == 0) return 0;
  const std::size_t got = std::fread(buffer, 1, count, file_);
  // A short read still moves the position by what arrived, so a ReadInt32 that fails near the end
  // has consumed the last bytes.
  position_ += got;
  return got;
}

std::size_t FileStream::Write(const void* bytes, std::size_t count) {
  if (!file_ || count == 0) return 0;
  return std::fwrite(bytes, 1, count, file_);
}

bool FileStream::ReadByte(std::uint8_t& out) { return Read(&out, 1) == 1; }

bool FileStream::ReadInt32(std::int32_t& out) {
  std::uint8_t b[4];
  if (Read(b, 4) != 4) return false;
  // Shifts make the result independent of the machine's byte order: the bytes 01 02 00 00 give 1 +
  // 2 * 256 = 513.
  out = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                  std::uint32_t(b[3]) << 24);
  return true;
}

bool FileStream::ReadFlag(bool& out) {
  std::int32_t v;
  if (!ReadInt32(v)) return false;
  out = v == 1;
  return true;
}

bool FileStream::SkipPast(std::span<const std::uint8_t> pattern) {
  if (!file_) return false;
  if (pattern.empty()) return true;
  // Blocks keep the last pattern.size() - 1 bytes of the one before, so a match across a block
  // boundary is found, and a partial match that breaks is re-examined from its next byte.
  const std::size_t keep = pattern.size() - 1;
  // For a 4-byte pattern keep is 3, so even with 3 bytes carried over there is room for 65536 new
  // ones.
  std::vector<std::uint8_t> block(keep + (1u << 16));
  std::size_t filled = 0;
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  for (;;) {
    const std::size_t got = std::fread(block.data() + filled, 1, block.size() - filled, file_);
    if (got == 0) return false;
    position_ += got;
    filled += got;
    const auto begin = block.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(filled);
    const auto hit = std::search(begin, end, searcher);
    if (hit != end) {
      // The block was read beyond the match, so the file must go back. With 100 bytes filled and a
      // 4-byte match at 10, after is 14 and back is 86.
      const auto after = static_cast<std::size_t>(hit - begin) + pattern.size();
      const auto back = static_cast<std::int64_t>(filled - after);
      if (back > 0 && !SeekTo(file_, -back, SEEK_CUR)) return false;
      position_ -= static_cast<std::uint64_t>(back);
      return true;
    }
    // After a short read the block may hold fewer than keep bytes; then all of them are carried
    // on.
    const std::size_t carry = std::min(keep, filled);
    std::copy(end - static_cast<std::ptrdiff_t>(carry), end, begin);
    filled = carry;
  }
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::u16string_view path) {
  FileStream stream;
  if (!stream.Open(path, "rb")) return std::nullopt;
  const std::uint64_t size = stream.Remaining();
  // Where size_t has 32 bits, the cast below would cut a larger size down.
  if (size > SIZE_MAX) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {  // a window procedure may be asking: fail, do not throw
    return std::nullopt;
  }
  // An empty file passes, as 0 equals 0, and gives an empty vector rather than none.
  if (stream.Read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

bool WriteWholeFile(std::u16string_view path, std::span<const std::uint8_t> bytes) {
  FileStream stream;
  if (!stream.Open(path, "wb+")) return false;
  const bool all = stream.Write(bytes.data(), bytes.size()) == bytes.size();
  // A buffered write can still fail when the stream is flushed, so the close counts as well.
  return stream.Close() && all;
}

}  // namespace parlo
