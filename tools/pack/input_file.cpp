/*
 * Reads whole files into memory and replaces files on disk for the packer, accepting only regular
 * files in both directions. Reading checks the path's type before opening it; writing goes through
 * CanReplace, then a temporary beside the target, then a rename. A failure comes back as a false
 * or empty result, with `problem` holding a phrase that lacks the path, for the caller to put in
 * front.
 */
#include "tools/pack/input_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/file_stream.h"

namespace parlo::pack {
namespace fs = std::filesystem;
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// What a path that is not a regular file is, for the message; empty for a regular file.
std::string Kind(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return "";
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

}  // namespace

bool IsReadableFile(const fs::path& path, std::string& problem) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) {
    problem = "cannot read: " + ec.message();
    return false;
  }
  if (const std::string kind = Kind(status.type()); !kind.empty()) {
    problem = "is " + kind + ", not a file";
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadInputFile(const fs::path& path, std::string& problem,
                                                       std::uint64_t maximumSize) {
  if (!IsReadableFile(path, problem)) return std::nullopt;
  FileStream in;
  // Cleared first because a stale value would name the wrong cause; a zero left after a failure is
  // reported as EIO.
  errno = 0;
  if (!in.Open(path.u16string(), "rb")) {
    problem = "cannot read: " + SystemReason(errno ? errno : EIO);
    return std::nullopt;
  }
  if (in.Remaining() > maximumSize) {
    problem = "too large (" + std::to_string(in.Remaining()) + " bytes; at most " +
              std::to_string(maximumSize) + ")";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Remaining()));
  errno = 0;
  // A short read, as when the file shrinks after it was measured, is a failure, so a partial
  // buffer is not returned.
  if (in.Read(bytes.data(), bytes.size()) != bytes.size()) {
    problem = "cannot read: " + SystemReason(errno ? errno : EIO);
    return std::nullopt;
  }
  return bytes;
}

bool CanReplace(const fs::path& target, std::string& problem) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (!fs::exists(status)) return true;
  if (const std::string kind = Kind(status.type()); !kind.empty()) {
    problem = "is " + kind + "; only a regular file is replaced";
    return false;
  }
  return true;
}

bool WriteOutputFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& problem) {
  if (!CanReplace(target, problem)) return false;
  std::error_code ec;
  fs::path temporary = target;
  // The process id keeps two running processes apart, and sharing the target's folder lets the
  // rename replace it without a copy.
  temporary += ".parlo-pack-" + std::to_string(getpid()) + ".tmp";
  FileStream out;
  errno = 0;
  bool written = out.Open(temporary.u16string(), "wb+");
  int error = errno;
  if (written) {
    errno = 0;
    written = out.Write(bytes.data(), bytes.size()) == bytes.size();
    error = errno;
    errno = 0;
    // Close stands on the left so that it runs after a failed write too; its own failure counts
    // only when the write succeeded, which keeps the first cause.
    if (!out.Close() && written) {
      written = false;
      error = errno;
    }
  }
  if (!written) {
    fs::remove(temporary, ec);
    problem = "cannot write: " + SystemReason(error ? error : EIO);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    problem = "cannot replace: " + ec.message();
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // An error, such as an output that does not exist yet, yields false, so a new file does not
  // count as an input.
  return fs::equivalent(a, b, ec);
}

}  // namespace parlo::pack
