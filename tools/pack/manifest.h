// Reading one object of a JSON manifest: each value by key with its type, range and default, its
// first version and words taken from the key table; keys left over are reported as unknown.
// Errors name the key path.
#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/pack/manifest_keys.h"

namespace parlo::pack {

// Ordered, so that names in maps reach the package in the manifest's order.
using Json = nlohmann::ordered_json;

// The folder that file paths are relative to, and every file read so far (the command line
// refuses to write over one).
struct ManifestFiles {
  std::filesystem::path base;
  std::vector<std::filesystem::path> read;
};

class ManifestObject {
 public:
  // `keys` is RootKeys() or FormKeys(); its first key chose `version`.
  ManifestObject(const Json& object, std::string path, std::int32_t version,
                 std::span<const ManifestKey> keys, ManifestFiles& files);

  // An integer in the key's range, or one of its words.
  std::int32_t Int(const char* key, std::int32_t fallback);
  // A number in the key's range, or "#RRGGBB".
  std::int32_t Colour(const char* key, std::int32_t fallback);
  // A boolean, or 0 or 1; stored 1 or 0.
  std::int32_t Flag(const char* key, bool fallback);
  std::string Text(const char* key, const std::string& fallback);
  bool Boolean(const char* key, bool fallback);
  // A file path relative to the manifest, read whole; none for null or an absent key.
  std::optional<std::vector<std::uint8_t>> File(const char* key);
  // The raw member, or null when absent; for lists and maps that the caller walks itself.
  const Json* Member(const char* key);

  // A key outside the table that is accepted and not stored.
  void Ignore(const char* key) { used_.insert(key); }
  // Fails on keys that no call asked for.
  void Finish() const;

  std::string PathOf(const std::string& key) const;

  // Helpers for the elements of lists and maps.
  static std::int32_t ToInt32(const Json& value, const std::string& path, Range range = {});
  static std::string ToText(const Json& value, const std::string& path);
  std::optional<std::vector<std::uint8_t>> ToFile(const Json& value, const std::string& path) const;

 private:
  const Json& object_;
  std::string path_;
  const ManifestKey& Rule(const char* key) const;

  std::int32_t version_;
  std::span<const ManifestKey> keys_;
  ManifestFiles& files_;
  std::set<std::string> used_;
};

// The version member of `object` (the first of `keys`), checked against its range; the newest
// when absent.
std::int32_t ReadVersion(const Json& object, const std::string& path, std::span<const ManifestKey> keys);

}  // namespace parlo::pack
