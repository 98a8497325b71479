// Reading one object of a JSON manifest: each value by key with its type, range, default and the
// first version that stores it; keys left over are reported as unknown. Errors name the key path.
#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace parlo::pack {

// Ordered, so that names in maps reach the package in the manifest's order.
using Json = nlohmann::ordered_json;

// Words a numeric field also accepts, with the numbers they stand for.
using EnumWords = std::vector<std::pair<const char*, std::int32_t>>;

class ManifestObject {
 public:
  // versionKey names the member that chose `version` ("formatVersion", "recordVersion").
  ManifestObject(const Json& object, std::string path, std::int32_t version, const char* versionKey,
                 std::filesystem::path baseDirectory);

  std::int32_t Int(const char* key, int fromVersion, std::int32_t fallback, const EnumWords* words = nullptr);
  // A number, or "#RRGGBB".
  std::int32_t Colour(const char* key, int fromVersion, std::int32_t fallback);
  // A boolean (stored 1 or 0), or an integer stored as it is.
  std::int32_t Flag(const char* key, int fromVersion, bool fallback);
  std::string Text(const char* key, int fromVersion, const std::string& fallback);
  bool Boolean(const char* key, int fromVersion, bool fallback);
  // A file path relative to the manifest, read whole; none for null or an absent key.
  std::optional<std::vector<std::uint8_t>> File(const char* key, int fromVersion);
  // The raw member, or null when absent; for lists and maps that the caller walks itself.
  const Json* Member(const char* key, int fromVersion);

  // Fails on keys that no call asked for.
  void Finish() const;

  std::string PathOf(const std::string& key) const;
  const std::filesystem::path& baseDirectory() const { return base_; }

  // Helpers for the elements of lists and maps.
  static std::int32_t ToInt32(const Json& value, const std::string& path);
  static std::string ToText(const Json& value, const std::string& path);
  std::optional<std::vector<std::uint8_t>> ToFile(const Json& value, const std::string& path) const;

 private:
  const Json& object_;
  std::string path_;
  std::int32_t version_;
  const char* versionKey_;
  std::filesystem::path base_;
  std::set<std::string> used_;
};

// The integer member `key` of `object` (a version), checked against 1..newest; `newest` when absent.
std::int32_t ReadVersion(const Json& object, const std::string& path, const char* key, std::int32_t newest);

}  // namespace parlo::pack
