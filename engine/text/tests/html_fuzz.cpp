// The HTML reader on random markup (the first byte picks the options and the version), then the
// writer and the layout of what it read: no crash, no unbounded time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/field.h"
#include "engine/text/html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t options = data[0];
  std::u16string html;
  for (size_t i = 1; i + 1 < size; i += 2) html += char16_t(data[i] | data[i + 1] << 8);
  parlo::text::Field field;
  field.html = true;
  field.multiline = options & 1;
  field.wordWrap = options & 2;
  field.condenseWhite = options & 4;
  field.version = options & 8 ? 8 : 7;
  field.password = options & 16;
  field.bounds = {0, 20 * (options >> 5) * 10, 0, 2000};
  field.SetHtmlText(html);
  std::u16string written = field.HtmlText();
  field.SetHtmlText(written);
  field.LayOut(nullptr);
  field.FitToText(nullptr);
  field.MaxScroll(nullptr);
  return 0;
}
