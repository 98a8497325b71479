/*
 * Parses tab-separated text into a queue of answers for each function name and hands them out one
 * call at a time; Parse adds to what is already held.
 */
#include "tools/play/canned_host.h"

#include <algorithm>

#include "support/text_conversion.h"

namespace parlo::play {

std::string CannedHost::Parse(std::string_view text) {
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == text.npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    size_t tab = line.find('\t');
    if (tab == line.npos || tab == 0)
      return "line " + std::to_string(lineNumber) + ": expected NAME, a tab and the answer";
    std::u16string name, answer;
    if (!Utf8ToUtf16(line.substr(0, tab), name) || !Utf8ToUtf16(line.substr(tab + 1), answer))
      return "line " + std::to_string(lineNumber) + ": not UTF-8 text";
    answers_[name].texts.push_back(std::move(answer));
  }
  return {};
}

// Names that fall back to "*" share its one cursor. The pointer holds until a later Parse adds to
// the same entry.
const std::u16string* CannedHost::Answer(std::u16string_view name) {
  auto it = answers_.find(name);
  if (it == answers_.end()) it = answers_.find(std::u16string_view(u"*"));
  if (it == answers_.end()) return nullptr;
  Answers& a = it->second;
  // With two texts, next runs 0, 1, 2 and stays there, so the indexes are 0, 1, 1.
  const std::u16string* text = &a.texts[std::min(a.next, a.texts.size() - 1)];
  if (a.next < a.texts.size()) ++a.next;
  return text;
}

}  // namespace parlo::play
