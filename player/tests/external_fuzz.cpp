// Any UTF-16 text as an ExternalInterface request, a return value, a FlashVars text and a variable
// name; what the XML readers accept must settle after one round of writing and reading.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/external_value.h"
#include "player/movie_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
  using namespace parlo::player;
  // One round of reading and writing settles a text: a second round writes the same text.
  if (auto request = ParseInvoke(text)) {
    std::u16string first = EncodeInvoke(request->name, request->arguments);
    auto again = ParseInvoke(first);
    if (!again || EncodeInvoke(again->name, again->arguments) != first) std::abort();
  }
  if (auto value = ParseValue(text)) {
    std::u16string first = EncodeValue(*value);
    auto again = ParseValue(first);
    if (!again || EncodeValue(*again) != first) std::abort();
  }
  DecodeFlashVars(text);
  if (auto path = ParseVariablePath(text); path && path->name.empty()) std::abort();
  return 0;
}
