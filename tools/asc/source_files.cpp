/*
 * Reading stats a path first and opens it only when it is a regular file, then takes it in chunks
 * up to a limit. Writing goes to a sibling .part file that is renamed onto the target. Failures
 * come back as text, not as exceptions: an empty string means success, and a FileText with a
 * reason carries no text. errno is copied before another library call can overwrite it.
 */
#include "source_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace asc {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::make_error_code(static_cast<std::errc>(error)).message(); }

// What stands at `path` when it is not a regular file; empty for a regular file.
std::string NotRegular(const fs::file_status& status) {
  if (fs::is_regular_file(status)) return "";
  if (fs::is_directory(status)) return Reason(EISDIR);
  return "Not a regular file";
}

}  // namespace

FileText ReadRegularFile(const std::string& path, size_t maxBytes) {
  FileText out;
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error) {
    out.reason = error.message();
    return out;
  }
  out.reason = NotRegular(status);
  if (!out.reason.empty()) return out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    out.reason = Reason(errno);
    return out;
  }
  std::string text;
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // text.size() never exceeds maxBytes here, so the subtraction cannot wrap. A file of exactly
    // maxBytes passes; one byte more is refused before it is appended.
    if (n > maxBytes - text.size()) {
      std::fclose(file);
      out.reason = "Larger than " + std::to_string(maxBytes >> 20) + " MiB";
      return out;
    }
    text.append(buffer, n);
  }
  int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError) {
    out.reason = Reason(readError);
    return out;
  }
  out.text = std::move(text);
  return out;
}

std::string WhyNotReplaceable(const std::string& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  // Tested before the error code, because a missing path may set that as well, and a missing
  // target is no obstacle.
  if (status.type() == fs::file_type::not_found) return "";
  if (error) return error.message();
  return NotRegular(status);
}

std::string ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temp = path + ".part";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return Reason(errno);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int writeError = written ? 0 : errno;
  // fwrite may only have filled the buffer; fclose flushes it, so a full disk can show up here for
  // the first time.
  if (std::fclose(file) != 0 && written) writeError = errno;
  if (!written || writeError) {
    std::remove(temp.c_str());
    return Reason(writeError ? writeError : EIO);
  }
  std::remove(path.c_str());  // rename does not replace an existing file on Windows
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int renameError = errno;
    std::remove(temp.c_str());
    return Reason(renameError);
  }
  return "";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

}  // namespace asc
