// The files parlo-asc reads and writes on disk: only regular files, reads bounded in size, and
// the movie written beside its target and renamed over nothing but a regular file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"

namespace asc {

// The whole of a regular file of at most maxBytes; otherwise none and why not.
FileText ReadRegularFile(const std::string& path, size_t maxBytes);

// Why a new file may not take the place of `path` ("it is a directory"), or empty when nothing
// or a regular file is there.
std::string WhyNotReplaceable(const std::string& path);

// Writes the bytes beside `path` and renames them over it, so that a failed write leaves the
// old file as it was. Empty when done, else the system's reason.
std::string ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Whether both paths name one existing file (also through links).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace asc
