#include "tools/pack/manifest_json.h"

#include <algorithm>
#include <unordered_map>

namespace parlo::pack {
namespace {

using ObjectEntries = std::vector<std::pair<const std::string, Json>>;

ObjectEntries& EntriesOf(Json& object) {
  return static_cast<ObjectEntries&>(object.get_ref<Json::object_t&>());
}

// Builds the value as the library's own reader would, but finds repeated keys through a hash
// index per open object.
class Builder final : public nlohmann::json_sax<Json> {
 public:
  Json root;
  std::size_t errorOffset = 0;
  std::string reason;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t& v) override { return Put(std::move(v)); }
  bool start_object(std::size_t) override {
    Put(Json::object());
    open_.push_back({last_, {}});
    return true;
  }
  bool key(string_t& k) override {
    Open& top = open_.back();
    auto& entries = EntriesOf(*top.value);
    const auto [at, added] = top.index.try_emplace(k, entries.size());
    if (added) entries.emplace_back(k, nullptr);
    slot_ = &entries[at->second].second;
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Put(Json::array());
    open_.push_back({last_, {}});
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    errorOffset = position;
    reason = e.what();
    return false;
  }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, std::size_t> index;  // objects only
  };

  // Into the open array, or the slot of the last key of the open object; pointers into a
  // container stay valid while it is open, as only the innermost one grows.
  bool Put(Json value) {
    Json* target = &root;
    if (!open_.empty()) {
      Json& top = *open_.back().value;
      if (top.is_array()) {
        auto& elements = top.get_ref<Json::array_t&>();
        elements.push_back(nullptr);
        target = &elements.back();
      } else {
        target = slot_;
      }
    }
    *target = std::move(value);
    last_ = target;
    return true;
  }

  std::vector<Open> open_;
  Json* slot_ = nullptr;
  Json* last_ = nullptr;
};

// The library's message without its "[json.exception...]" tag and its own position text.
std::string Reason(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) what.erase(0, what.find("] ") + 2);
  if (const auto column = what.find(", column ");
      what.rfind("parse error", 0) == 0 && column != std::string::npos)
    what.erase(0, what.find(": ", column) + 2);
  return what;
}

}  // namespace

void AppendNewMember(Json& object, std::string key, Json value) {
  EntriesOf(object).emplace_back(std::move(key), std::move(value));
}

std::optional<Json> ParseManifestJson(std::span<const std::uint8_t> text, std::string& error) {
  Builder builder;
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
  // The library reports the offset just after the character it stopped at (the end of the
  // text counts as one); lines and columns start at 1.
  const std::size_t offending = std::clamp<std::size_t>(builder.errorOffset, 1, text.size() + 1) - 1;
  const auto before = text.first(std::min(offending, text.size()));
  const auto lineStart = std::find(before.rbegin(), before.rend(), '\n').base();
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), lineStart, '\n'));
  const std::size_t column = offending - static_cast<std::size_t>(lineStart - before.begin()) + 1;
  error = std::to_string(line) + ":" + std::to_string(column) + ": " + Reason(builder.reason);
  return std::nullopt;
}

}  // namespace parlo::pack
