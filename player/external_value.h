// Values crossing the ExternalInterface boundary and their XML text: the request a movie's call
// becomes, the request the host's CallFunction carries, and the reply and return values.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlo::player {

struct ExternalValue {
  enum class Kind { Undefined, Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Undefined;
  bool boolean = false;
  double number = 0;
  std::u16string text;
  std::vector<std::pair<std::u16string, ExternalValue>> members;  // arrays use "0", "1", ...

  static ExternalValue String(std::u16string s) {
    ExternalValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
  }
  bool operator==(const ExternalValue&) const = default;
};

struct InvokeRequest {
  std::u16string name;
  std::vector<ExternalValue> arguments;
};

// `<invoke name="..." returntype="xml"><arguments>...</arguments></invoke>`.
std::u16string EncodeInvoke(std::u16string_view name, const std::vector<ExternalValue>& arguments);
std::u16string EncodeValue(const ExternalValue& value);

// Readers are lenient where senders are: string content runs to the next "</string>" (the
// runtime puts markers such as "<{z}>" in unescaped), attributes other than the name are ignored.
[[nodiscard]] std::optional<InvokeRequest> ParseInvoke(std::u16string_view text);
[[nodiscard]] std::optional<ExternalValue> ParseValue(std::u16string_view text);

}  // namespace parlo::player
