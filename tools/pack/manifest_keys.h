// The manifest's keys, each once: the version that first stores it, the kind of value it takes,
// its range and the words it accepts. The packer reads by this table and `inspect --manifest`
// writes by it, so the two cannot disagree about a key.
#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace parlo::pack {

// Words a numeric field also accepts, with the numbers they stand for.
using EnumWords = std::vector<std::pair<const char*, std::int32_t>>;

struct Range {
  std::int32_t minimum = std::numeric_limits<std::int32_t>::min();
  std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
};

enum class KeyKind {
  kVersion,  // formatVersion, recordVersion
  kNumber,   // an integer, or one of `words`
  kFlag,     // a boolean, or 0 or 1
  kColour,   // 0xRRGGBB or "#RRGGBB"
  kText,
  kBoolean,
  kFile,        // a path or null
  kPackedFile,  // a path or null, stored compressed
  kForms,
  kFileList,
  kValueMap,  // name -> protected value
  kFileMap,   // name -> file
  kValueList,
  kNumberList,
  kTextList,
};

struct ManifestKey {
  const char* name;
  int fromVersion;
  KeyKind kind;
  Range range = {};
  const EnumWords* words = nullptr;
};

// In stream order, as the dump of `inspect` lists them.
std::span<const ManifestKey> RootKeys();
std::span<const ManifestKey> FormKeys();

}  // namespace parlo::pack
