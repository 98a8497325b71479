/*
 * Parses the texts by which a host names and supplies movie variables. ParseVariablePath splits a
 * path into level, target clips and name, in dot or slash form, while DecodeFlashVars splits a
 * query-like list into pairs. Both cut their text with Split; URL escapes are decoded only after
 * the cutting.
 */
#include "player/movie_variables.h"

#include <string>

#include "support/text_conversion.h"

namespace parlo::player {
namespace {

// Gives one part more than there are separators, so the result is never empty, and "a..b" yields
// an empty middle part. The parts are views into text.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t sep) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == text.npos ? text.npos : at - start));
    if (at == text.npos) return parts;
    start = at + 1;
  }
}

std::optional<int> LevelNumber(std::u16string_view segment) {
  constexpr std::u16string_view kLevel = u"_level";
  // At most six digits are accepted, which keeps n at 999999 or less and rules out overflow.
  // "_level" alone is no level and is treated as a plain name.
  if (!segment.starts_with(kLevel) || segment.size() == kLevel.size() || segment.size() > kLevel.size() + 6)
    return std::nullopt;
  int n = 0;
  for (char16_t c : segment.substr(kLevel.size())) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// Takes a leading "_root" or "_levelN" off the segments; the rest must be plain names.
bool ResolveTarget(std::vector<std::u16string_view> segments, VariablePath& path) {
  if (!segments.empty()) {
    if (segments.front() == u"_root") {
      segments.erase(segments.begin());
    } else if (auto level = LevelNumber(segments.front())) {
      path.level = *level;
      segments.erase(segments.begin());
    }
  }
  for (auto s : segments) {
    if (s.empty() || s == u".." || s == u"_parent") return false;
    path.target.emplace_back(s);
  }
  return true;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes the bytes gathered from consecutive %XX escapes as one piece, since a UTF-8 character
// may span several: %C3%A9 becomes the single unit 0xE9. A run that is not well-formed UTF-8, such
// as %E9 alone, or that contains a zero byte gives one unit per byte.
void FlushBytes(std::string& bytes, std::u16string& out) {
  if (bytes.empty()) return;
  std::u16string decoded;
  const bool wellFormed = Utf8ToUtf16(bytes, decoded);
  if (!wellFormed || bytes.find('\0') != bytes.npos) {
    for (unsigned char b : bytes) out.push_back(b);
  } else {
    out += decoded;
  }
  bytes.clear();
}

}  // namespace

std::u16string DecodeUrlEscapes(std::u16string_view s, bool plusIsSpace) {
  std::u16string out;
  std::string bytes;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    // The form %uXXXX gives one UTF-16 unit directly. If a digit is wrong, the "%" fails the next
    // test as well, because "u" is no hex digit, and is copied as it stands.
    if (c == u'%' && i + 5 < s.size() && (s[i + 1] == u'u' || s[i + 1] == u'U')) {
      int v = 0;
      bool ok = true;
      for (size_t k = 2; k < 6; ++k) {
        int h = HexValue(s[i + k]);
        ok = ok && h >= 0;
        v = v * 16 + h;
      }
      if (ok) {
        // Pending bytes belong before this unit, so they are written out first.
        FlushBytes(bytes, out);
        out.push_back(static_cast<char16_t>(v));
        i += 5;
        continue;
      }
    }
    if (c == u'%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
      continue;
    }
    FlushBytes(bytes, out);
    out.push_back(c == u'+' && plusIsSpace ? u' ' : c);
  }
  FlushBytes(bytes, out);
  return out;
}

std::optional<VariablePath> ParseVariablePath(std::u16string_view text) {
  VariablePath path;
  size_t colon = text.rfind(u':');
  if (colon != text.npos) {
    // Slash form: the target names clips separated by "/", "/" alone is the root.
    std::vector<std::u16string_view> segments;
    // Dropping the empty parts makes "/a/b:x" the clips a and b with the name x, and "/:x" a
    // variable of the root. In the dot form empty parts stay and ResolveTarget refuses them.
    for (auto s : Split(text.substr(0, colon), u'/'))
      if (!s.empty()) segments.push_back(s);
    path.name = text.substr(colon + 1);
    if (!ResolveTarget(segments, path)) return std::nullopt;
  } else {
    if (text.find(u'/') != text.npos) return std::nullopt;
    // The last part is the variable and the rest is the target: "_level1.a.x" means x in clip a on
    // level 1.
    auto segments = Split(text, u'.');
    path.name = segments.back();
    segments.pop_back();
    if (!ResolveTarget(segments, path)) return std::nullopt;
  }
  if (path.name.empty()) return std::nullopt;
  return path;
}

// Pairs are cut before decoding, so an escaped "&" or "=" stays part of its name or value. Only
// the first "=" separates: "a=1=2" gives a the value "1=2", and "a" alone gets an empty value.
// Order and repeated names are kept.
VariableList DecodeFlashVars(std::u16string_view text) {
  VariableList vars;
  for (auto pair : Split(text, u'&')) {
    size_t eq = pair.find(u'=');
    std::u16string name = DecodeUrlEscapes(pair.substr(0, eq), true);
    if (name.empty()) continue;
    vars.emplace_back(std::move(name),
                      eq == pair.npos ? std::u16string() : DecodeUrlEscapes(pair.substr(eq + 1), true));
  }
  return vars;
}

}  // namespace parlo::player
