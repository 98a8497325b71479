// Lists the tags of a SWF file and the actions of its DoAction and DoInitAction tags.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace asc {

// The listing as text. Throws std::runtime_error on a file that is not a SWF or is cut short.
std::string DisassembleSwf(const std::vector<uint8_t>& file);

// The listing of one action block (no constant pool from outside).
std::string DisassembleActions(const std::vector<uint8_t>& actions);

}  // namespace asc
