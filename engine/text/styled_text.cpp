/*
 * Edits characters and runs together, so that the run lengths add up to the text's size,
 * neighbouring runs differ in format and starts_ holds where each run begins. An edit cuts runs
 * with SplitAt, changes whole runs and ends with Merge, which restores the last two rules. Between
 * those steps starts_ is out of date and FormatAt must not be used.
 */
#include "engine/text/styled_text.h"

#include <algorithm>

namespace parlo::text {

const TextFormat& StyledText::FormatAt(size_t index, const TextFormat& fallback) const {
  if (runs_.empty()) return fallback;
  // Finds the first run starting beyond index and steps back one: with starts {0, 6}, index 7
  // gives 2 - 1 = 1. The first start is 0, so the step back cannot go below the first run.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
  return runs_[size_t(it - starts_.begin()) - 1].format;
}

TextFormat StyledText::FormatOf(size_t begin, size_t end, const TextFormat& fallback) const {
  end = std::min(end, Size());
  // With nothing to compare, the format at begin is the answer; fallback comes back only when
  // there are no runs.
  if (begin >= end) return FormatAt(begin, fallback);
  std::optional<TextFormat> common;
  size_t at = 0;
  for (const Run& r : runs_) {
    size_t next = at + r.length;
    if (next > begin && at < end) common = common ? common->Common(r.format) : r.format;
    at = next;
  }
  return common ? *common : fallback;
}

void StyledText::SplitAt(size_t index) {
  size_t at = 0;
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (index == at) return;
    if (index < at + runs_[i].length) {
      // The tail is measured before the run shrinks: 11 characters split at 6 leave 6 and 5.
      Run tail{at + runs_[i].length - index, runs_[i].format};
      runs_[i].length = index - at;
      runs_.insert(runs_.begin() + long(i) + 1, std::move(tail));
      return;
    }
    at += runs_[i].length;
  }
}

void StyledText::Merge() {
  std::vector<Run> merged;
  for (Run& r : runs_) {
    if (r.length == 0) continue;
    if (!merged.empty() && merged.back().format == r.format)
      merged.back().length += r.length;
    else
      merged.push_back(std::move(r));
  }
  runs_ = std::move(merged);
  starts_.clear();
  size_t at = 0;
  for (const Run& r : runs_) {
    starts_.push_back(at);
    at += r.length;
  }
}

std::pair<size_t, size_t> StyledText::ParagraphAt(size_t index) const {
  index = std::min(index, Size());
  // The search starts before index so that a '\r' standing at index ends its own paragraph: in
  // "ab\rcd\ref", index 5 gives {3, 6}.
  size_t begin = index == 0 ? 0 : text_.rfind(u'\r', index - 1);
  begin = begin == std::u16string::npos || index == 0 ? 0 : begin + 1;
  size_t end = text_.find(u'\r', index);
  end = end == std::u16string::npos ? Size() : end + 1;
  return {begin, end};
}

void StyledText::SetFormat(size_t begin, size_t end, const TextFormat& format) {
  end = std::min(end, Size());
  if (begin >= end) return;
  auto apply = [&](size_t b, size_t e, const TextFormat& f) {
    SplitAt(b);
    SplitAt(e);
    size_t at = 0;
    for (Run& r : runs_) {
      if (at >= b && at + r.length <= e) r.format.Apply(f);
      at += r.length;
    }
  };
  apply(begin, end, format);
  TextFormat paragraph = format.ParagraphPart();
  // end - 1 is the last character touched; end itself may already belong to the next paragraph.
  if (!(paragraph == TextFormat{})) apply(ParagraphAt(begin).first, ParagraphAt(end - 1).second, paragraph);
  Merge();
}

void StyledText::Replace(size_t begin, size_t end, std::u16string_view text, const TextFormat& format) {
  begin = std::min(begin, Size());
  end = std::clamp(end, begin, Size());
  SplitAt(begin);
  SplitAt(end);
  size_t at = 0, insertAt = 0;
  std::vector<Run> kept;
  for (Run& r : runs_) {
    size_t start = at;
    at += r.length;
    if (start >= begin && at <= end && r.length) continue;  // replaced
    // Counts the kept runs before the range, which is the place of the new run. If the new text is
    // empty, that run has length 0 and Merge drops it.
    if (start < begin) ++insertAt;
    kept.push_back(std::move(r));
  }
  kept.insert(kept.begin() + long(insertAt), Run{text.size(), format});
  runs_ = std::move(kept);
  text_.replace(begin, end - begin, text);
  Merge();
}

}  // namespace parlo::text
