// Bytes that start like a movie must list or fail with a runtime_error; any other bytes, as a
// source file, must compile or fail with a CompileError. Nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler.h"
#include "diagnostics.h"
#include "disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size >= 3 && (text.compare(0, 3, "FWS") == 0 || text.compare(0, 3, "CWS") == 0)) {
    try {
      asc::DisassembleSwf(std::vector<uint8_t>(data, data + size));
    } catch (const std::runtime_error&) {
    }
    return 0;
  }
  asc::FileReader reader = [&text](const std::string& path) -> asc::FileText {
    if (path == "f.as") return {text, ""};
    if (path == "inc.as") return {std::string("var included = 1;\n"), ""};
    return {std::nullopt, "No such file or directory"};
  };
  try {
    asc::CompileFiles({"f.as"}, asc::CompileOptions{}, reader);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
