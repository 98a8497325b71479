// The whole pipeline: source files to SWF bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"
#include "swf_writer.h"

namespace asc {

struct CompileOptions {
  MovieOptions movie;
  std::vector<std::string> includeDirs;
};

// Compiles the files in order, as one program. Throws CompileError for faults in the source and
// std::runtime_error for a program the movie format cannot hold.
std::vector<uint8_t> CompileFiles(const std::vector<std::string>& paths, const CompileOptions& options,
                                  const FileReader& reader);

// Reads files from disk: regular files only, each at most kMaxProgramBytes.
FileReader DiskReader();

}  // namespace asc
