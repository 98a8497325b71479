#include "tools/pack/manifest.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "support/file_stream.h"
#include "tools/pack/pack_error.h"

namespace parlo::pack {
namespace {

const char* TypeName(const Json& v) { return v.type_name(); }

}  // namespace

ManifestObject::ManifestObject(const Json& object, std::string path, std::int32_t version,
                               const char* versionKey, std::filesystem::path baseDirectory)
    : object_(object),
      path_(std::move(path)),
      version_(version),
      versionKey_(versionKey),
      base_(std::move(baseDirectory)) {
  if (!object_.is_object())
    throw PackError(path_.empty() ? "(root)" : path_,
                    std::string("expected an object, got ") + TypeName(object_));
  used_.insert(versionKey_);
}

std::string ManifestObject::PathOf(const std::string& key) const {
  return path_.empty() ? key : path_ + "." + key;
}

const Json* ManifestObject::Member(const char* key, int fromVersion) {
  used_.insert(key);
  const auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  if (version_ < fromVersion) {
    throw PackError(PathOf(key), std::string("needs ") + versionKey_ + " " + std::to_string(fromVersion) +
                                     " or later (this one writes " + std::to_string(version_) + ")");
  }
  return &*it;
}

std::int32_t ManifestObject::ToInt32(const Json& value, const std::string& path) {
  if (!value.is_number_integer())
    throw PackError(path, std::string("expected an integer, got ") + TypeName(value));
  const auto wide =
      value.is_number_unsigned()
          ? static_cast<long long>(std::min<unsigned long long>(value.get<unsigned long long>(), 1ull << 40))
          : value.get<long long>();
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
    throw PackError(path, "out of range for a 32-bit integer: " + value.dump());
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
  const std::filesystem::path full = base_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) throw PackError(path, "file not found: " + name);
  auto bytes = ReadWholeFile(full.u16string());
  if (!bytes) throw PackError(path, "cannot read file: " + name);
  if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw PackError(path, "file too large for a package field: " + name);
  return bytes;
}

std::int32_t ManifestObject::Int(const char* key, int fromVersion, std::int32_t fallback,
                                 const EnumWords* words) {
  const Json* v = Member(key, fromVersion);
  if (!v) return fallback;
  if (words && v->is_string()) {
    const std::string word = v->get<std::string>();
    for (const auto& [name, number] : *words)
      if (word == name) return number;
    std::string known;
    for (const auto& w : *words) known += std::string(known.empty() ? "" : ", ") + "\"" + w.first + "\"";
    throw PackError(PathOf(key),
                    "unknown word \"" + word + "\" (expected an integer or one of " + known + ")");
  }
  return ToInt32(*v, PathOf(key));
}

std::int32_t ManifestObject::Colour(const char* key, int fromVersion, std::int32_t fallback) {
  const Json* v = Member(key, fromVersion);
  if (!v) return fallback;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    // Six hex digits exactly: a sign or blank that the number parser would take is refused too.
    if (s.size() != 7 || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
      throw PackError(PathOf(key), "expected \"#RRGGBB\" or an integer, got \"" + s + "\"");
    return static_cast<std::int32_t>(std::stoul(s.substr(1), nullptr, 16));
  }
  return ToInt32(*v, PathOf(key));
}

std::int32_t ManifestObject::Flag(const char* key, int fromVersion, bool fallback) {
  const Json* v = Member(key, fromVersion);
  if (!v) return fallback ? 1 : 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_integer()) return ToInt32(*v, PathOf(key));
  throw PackError(PathOf(key), std::string("expected a boolean or an integer, got ") + TypeName(*v));
}

bool ManifestObject::Boolean(const char* key, int fromVersion, bool fallback) {
  const Json* v = Member(key, fromVersion);
  if (!v) return fallback;
  if (!v->is_boolean()) throw PackError(PathOf(key), std::string("expected a boolean, got ") + TypeName(*v));
  return v->get<bool>();
}

std::string ManifestObject::Text(const char* key, int fromVersion, const std::string& fallback) {
  const Json* v = Member(key, fromVersion);
  return v ? ToText(*v, PathOf(key)) : fallback;
}

std::optional<std::vector<std::uint8_t>> ManifestObject::File(const char* key, int fromVersion) {
  const Json* v = Member(key, fromVersion);
  return v ? ToFile(*v, PathOf(key)) : std::nullopt;
}

void ManifestObject::Finish() const {
  for (const auto& [key, value] : object_.items()) {
    if (!used_.count(key)) throw PackError(PathOf(key), "unknown key");
  }
}

std::int32_t ReadVersion(const Json& object, const std::string& path, const char* key, std::int32_t newest) {
  if (!object.is_object()) return newest;
  const auto it = object.find(key);
  if (it == object.end()) return newest;
  const std::string where = path.empty() ? key : path + "." + key;
  const std::int32_t v = ManifestObject::ToInt32(*it, where);
  if (v < 1 || v > newest)
    throw PackError(where, "must be 1 to " + std::to_string(newest) + ", got " + std::to_string(v));
  return v;
}

}  // namespace parlo::pack
