// Cutting an ExternalInterface request text into the pieces the dispatcher takes. The request is
// not parsed as XML and nothing in it is unescaped here.
#pragma once
#include <string_view>

namespace parlo {

struct CallPieces {
  std::u16string_view name;          // between the first two quotes
  std::u16string_view formIdText;    // the first string element
  std::u16string_view argumentText;  // the second string element
};

inline constexpr std::u16string_view kNotAQovCall = u"only qov calls are supported...";

// True when the request mentions "qov." anywhere; only such requests are dispatched.
bool IsQovRequest(std::u16string_view request);
// Missing pieces are empty; elements after the second are ignored. The views point into `request`.
CallPieces CutRequest(std::u16string_view request);

}  // namespace parlo
