// Reading the packer's inputs (manifest, runtime, the files a manifest names) and writing its
// outputs: only regular files, with the system's reason when that fails.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace parlo::pack {

inline constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;

// True for an existing regular file; otherwise false with `problem` as for ReadInputFile.
bool IsReadableFile(const std::filesystem::path& path, std::string& problem);

// The whole file; none, with `problem` set ("cannot read: No such file or directory", "is a
// directory, not a file", "too large: ..."), when it is not a regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadInputFile(const std::filesystem::path& path,
                                                       std::string& problem,
                                                       std::uint64_t maximumSize = kNoSizeLimit);

// True when `target` is absent or a regular file; otherwise false, saying what is in the way.
bool CanReplace(const std::filesystem::path& target, std::string& problem);

// Writes beside `target` and renames over it, so a failed write leaves no partial file. Refuses a
// target that exists and is not a regular file (a directory, a device), saying what it is.
bool WriteOutputFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                     std::string& problem);

// True when both name the same existing file (through links or other spellings).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace parlo::pack
