/*
 * Turns the members of one JSON object into checked C++ values, failing with a PackError that
 * names the key path. ReadVersion comes first, as the version decides which keys ManifestObject
 * accepts; the typed getters then go through Member, which finds the key's rule, records the key
 * as used and checks its version. Finish comes last and refuses whatever was not asked for. Files
 * are noted in the shared ManifestFiles as they are read.
 */
#include "tools/pack/manifest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "support/file_stream.h"
#include "tools/pack/input_file.h"
#include "tools/pack/pack_error.h"

namespace parlo::pack {
namespace {

// The library calls integers and fractions alike "number", so 1.5 gives "expected an integer, got
// number".
const char* TypeName(const Json& v) { return v.type_name(); }

void CheckRange(std::int64_t value, Range range, const std::string& path) {
  if (value < range.minimum || value > range.maximum)
    throw PackError(path, "must be " + std::to_string(range.minimum) + " to " +
                              std::to_string(range.maximum) + ", got " + std::to_string(value));
}

}  // namespace

// Keeps references to `object` and `files`, which must outlive it, and needs at least one entry in
// `keys`.
ManifestObject::ManifestObject(const Json& object, std::string path, std::int32_t version,
                               std::span<const ManifestKey> keys, ManifestFiles& files)
    : object_(object), path_(std::move(path)), version_(version), keys_(keys), files_(files) {
  if (!object_.is_object())
    throw PackError(path_.empty() ? "(root)" : path_,
                    std::string("expected an object, got ") + TypeName(object_));
  // ReadVersion reads the version key outside this object, so it is marked here or Finish would
  // call it unknown.
  used_.insert(keys_.front().name);
}

std::string ManifestObject::PathOf(const std::string& key) const {
  return path_.empty() ? key : path_ + "." + key;
}

const ManifestKey& ManifestObject::Rule(const char* key) const {
  for (const auto& k : keys_)
    if (std::strcmp(k.name, key) == 0) return k;
  // A key missing from the table is a mistake in the calling code, not in the manifest, hence no
  // PackError.
  throw std::logic_error(std::string("key missing from the key table: ") + key);
}

// Asking for a key makes it known to Finish, present or not. The version rule applies only to a
// key that is present, so an older manifest can leave newer keys out and get the defaults. The
// pointer refers into `object_`.
const Json* ManifestObject::Member(const char* key) {
  const int fromVersion = Rule(key).fromVersion;
  used_.insert(key);
  const auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  if (version_ < fromVersion) {
    throw PackError(PathOf(key), std::string("needs ") + keys_.front().name + " " +
                                     std::to_string(fromVersion) + " or later (this one writes " +
                                     std::to_string(version_) + ")");
  }
  return &*it;
}

std::int32_t ManifestObject::ToInt32(const Json& value, const std::string& path, Range range) {
  if (!value.is_number_integer())
    throw PackError(path, std::string("expected an integer, got ") + TypeName(value));
  // An unsigned value is capped at 2^40 before the cast: 18446744073709551615 would otherwise
  // become -1 and pass the 32-bit test. Capped, it is 1099511627776 and is refused, and dump()
  // quotes the original number.
  const auto wide =
      value.is_number_unsigned()
          ? static_cast<long long>(std::min<unsigned long long>(value.get<unsigned long long>(), 1ull << 40))
          : value.get<long long>();
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
    throw PackError(path, "out of range for a 32-bit integer: " + value.dump());
  CheckRange(wide, range, path);
  return static_cast<std::int32_t>(wide);
}

std::string ManifestObject::ToText(const Json& value, const std::string& path) {
  if (!value.is_string()) throw PackError(path, std::string("expected a string, got ") + TypeName(value));
  std::string text = value.get<std::string>();
  if (text.find('\0') != std::string::npos) throw PackError(path, "a text cannot hold a zero character");
  return text;
}

std::optional<std::vector<std::uint8_t>> ManifestObject::ToFile(const Json& value,
                                                                const std::string& path) const {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string())
    throw PackError(path, std::string("expected a file path or null, got ") + TypeName(value));
  const std::string name = value.get<std::string>();
  if (name.empty()) throw PackError(path, "empty file path");
  // An absolute name replaces the base, as `/` on paths does.
  const std::filesystem::path full =
      files_.base / std::filesystem::path(std::u8string(name.begin(), name.end()));
  // Recorded for the caller's check that the output is not an input. `files_` is a reference,
  // which lets a const method add to it.
  files_.read.push_back(full);
  std::string problem;
  auto bytes = ReadInputFile(full, problem);
  if (!bytes) throw PackError(path, name + ": " + problem);
  if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw PackError(path, name + ": too large for a package field");
  return bytes;
}

std::int32_t ManifestObject::Int(const char* key, std::int32_t fallback) {
  const Json* v = Member(key);
  if (!v) return fallback;
  const ManifestKey& rule = Rule(key);
  // A string is matched only when the key has words; otherwise ToInt32 refuses it. A matched
  // word's number skips the range check.
  if (rule.words && v->is_string()) {
    const std::string word = v->get<std::string>();
    for (const auto& [name, number] : *rule.words)
      if (word == name) return number;
    std::string known;
    for (const auto& w : *rule.words) known += std::string(known.empty() ? "" : ", ") + "\"" + w.first + "\"";
    throw PackError(PathOf(key),
                    "unknown word \"" + word + "\" (expected an integer or one of " + known + ")");
  }
  return ToInt32(*v, PathOf(key), rule.range);
}

std::int32_t ManifestObject::Colour(const char* key, std::int32_t fallback) {
  const Json* v = Member(key);
  if (!v) return fallback;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    // Six hex digits exactly: a sign or blank that the number parser would take is refused too.
    if (s.size() != 7 || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
      throw PackError(PathOf(key), "expected \"#RRGGBB\" or an integer, got \"" + s + "\"");
    // "#FF8000" becomes 0xFF8000, which is 16744448, with red in the highest of the three bytes.
    return static_cast<std::int32_t>(std::stoul(s.substr(1), nullptr, 16));
  }
  return ToInt32(*v, PathOf(key), Rule(key).range);
}

std::int32_t ManifestObject::Flag(const char* key, bool fallback) {
  const Json* v = Member(key);
  if (!v) return fallback ? 1 : 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  // The {0, 1} range refuses 2 instead of treating it as true.
  if (v->is_number_integer()) return ToInt32(*v, PathOf(key), {0, 1});
  throw PackError(PathOf(key), std::string("expected a boolean, 0 or 1, got ") + TypeName(*v));
}

bool ManifestObject::Boolean(const char* key, bool fallback) {
  const Json* v = Member(key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw PackError(PathOf(key), std::string("expected a boolean, got ") + TypeName(*v));
  return v->get<bool>();
}

std::string ManifestObject::Text(const char* key, const std::string& fallback) {
  const Json* v = Member(key);
  return v ? ToText(*v, PathOf(key)) : fallback;
}

std::optional<std::vector<std::uint8_t>> ManifestObject::File(const char* key) {
  const Json* v = Member(key);
  return v ? ToFile(*v, PathOf(key)) : std::nullopt;
}

// Call it after the getters: a key whose getter has not run yet would be reported as unknown.
void ManifestObject::Finish() const {
  for (const auto& [key, value] : object_.items()) {
    if (!used_.count(key)) throw PackError(PathOf(key), "unknown key");
  }
}

std::int32_t ReadVersion(const Json& object, const std::string& path, std::span<const ManifestKey> keys) {
  const ManifestKey& version = keys.front();
  // A non-object gets the newest version instead of an error, which leaves the ManifestObject
  // constructor to report the wrong type.
  if (!object.is_object()) return version.range.maximum;
  const auto it = object.find(version.name);
  if (it == object.end()) return version.range.maximum;
  return ManifestObject::ToInt32(*it, path.empty() ? version.name : path + "." + version.name, version.range);
}

}  // namespace parlo::pack
