/*
 * Translates between file paths and the "file:" URLs that scripts see. MovieUrlOf normalises a
 * "file:" URL by turning it into a path with PathOfFileUrl and then building the URL anew, so
 * different spellings of one file come out alike.
 */
#include "player/file_url.h"

#include "player/movie_variables.h"
#include "support/text_conversion.h"

namespace parlo::player {

namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// What a URL carries as it is; everything else is written as the %XX escapes of its UTF-8 bytes
// ("+" too: the movie's unescape reads it as a space).
bool KeptInUrl(char16_t c) {
  return IsLetter(c) || (c >= u'0' && c <= u'9') ||
         std::u16string_view(u"/-_.~!*'()|:@$&,;=").find(c) != std::u16string_view::npos;
}

}  // namespace

bool HasUrlScheme(std::u16string_view url) {
  size_t colon = url.find(u':');
  if (colon == url.npos || colon < 2) return false;  // none, or a drive letter
  for (char16_t c : url.substr(0, colon))
    if (!IsLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
  return true;
}

bool IsFileUrl(std::u16string_view url) {
  // Setting bit 0x20 turns ASCII capitals into small letters, so "FILE:" matches too.
  return url.size() >= 5 && (url[0] | 0x20) == u'f' && (url[1] | 0x20) == u'i' && (url[2] | 0x20) == u'l' &&
         (url[3] | 0x20) == u'e' && url[4] == u':';
}

std::u16string MovieUrlOf(std::u16string_view address) {
  // Recurses once at most: the path that comes back starts with "/" or a drive, so it is not a
  // "file:" URL itself.
  if (IsFileUrl(address)) return MovieUrlOf(PathOfFileUrl(address));
  if (address.empty() || HasUrlScheme(address)) return std::u16string(address);
  std::u16string path(address);
  for (char16_t& c : path)
    if (c == u'\\') c = u'/';
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == u':') path[1] = u'|';
  std::u16string out = u"file://";
  // A drive path gets the third slash here, a rooted path brings its own. A share such as //srv/x
  // ends up with four, which PathOfFileUrl reads as a share again.
  if (!path.starts_with(u"/")) out += u'/';
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (size_t i = 0; i < path.size();) {
    // Takes the whole run of characters to escape, so that both halves of a surrogate pair reach
    // the UTF-8 conversion together.
    size_t end = i;
    while (end < path.size() && !KeptInUrl(path[end])) ++end;
    if (end == i) {
      out += path[i++];
      continue;
    }
    for (unsigned char b : Utf16ToUtf8(std::u16string_view(path).substr(i, end - i))) {
      out += u'%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    i = end;
  }
  return out;
}

std::u16string PathOfFileUrl(std::u16string_view url) {
  // The text must start with "file:", whose 5 units are dropped. Decoding comes before the
  // separators are examined, so an escaped "\" counts as one.
  std::u16string rest = DecodeUrlEscapes(url.substr(5), false);
  for (char16_t& c : rest)
    if (c == u'\\') c = u'/';
  size_t slashes = rest.find_first_not_of(u'/');
  if (slashes == rest.npos) return u"/";
  std::u16string body = rest.substr(slashes);
  if (body.size() >= 2 && IsLetter(body[0]) && (body[1] == u'|' || body[1] == u':')) {
    body[1] = u':';
    return body;
  }
  return (slashes >= 4 ? u"//" : u"/") + body;
}

}  // namespace parlo::player
