/*
 * Turns a form id or a requested URL into a file path, and writes a form id into the loader
 * movie's bytes. The functions share no state; note that the file name counts from id + 1 while
 * the patched movie gets the id itself.
 */
#include "forms/movie_files.h"

#include <algorithm>

#include "bridge/bridge_text.h"
#include "bridge/text_tools.h"

namespace parlo {
namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool IsAbsolute(std::u16string_view path) {
  // Or-ing 0x20 folds upper case onto lower case. The slash is required too, so "C:x" does not
  // count as absolute.
  const bool drive = path.size() >= 3 && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z') &&
                     path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  const bool share = path.size() >= 2 && (path[0] == u'\\' || path[0] == u'/') && path[0] == path[1];
  return drive || share;
}

}  // namespace

std::u16string SwdFilePath(std::u16string_view folder, std::int32_t formId, std::u16string_view extension) {
  std::u16string path(folder);
  // Widening to 64 bits first keeps the largest id from overflowing; id 0 gives "~swd1".
  path.append(u"\\~swd")
      .append(Ascii(std::to_string(static_cast<std::int64_t>(formId) + 1)))
      .append(extension);
  return path;
}

bool PatchLoaderMovie(std::vector<std::uint8_t>& loader, std::int32_t formId) {
  const auto at =
      std::search(loader.begin(), loader.end(), kLoaderPlaceholder.begin(), kLoaderPlaceholder.end());
  if (at == loader.end()) return false;
  // The id as the bridge gives it to movies; the placeholder's six bytes take its first six.
  const std::u16string id = bridge_text::FormatFormId(formId);
  // Replacing six bytes by six keeps the movie's length and offsets. The id must have at least six
  // characters: 42 arrives as "000042".
  std::transform(id.begin(), id.begin() + kLoaderPlaceholder.size(), at,
                 [](char16_t c) { return static_cast<std::uint8_t>(c); });
  return true;
}

std::u16string ResourcePath(std::u16string_view url, std::u16string_view executionPath) {
  std::u16string path(url);
  if (url.starts_with(kVirtualUrlPrefix)) {
    std::u16string base(executionPath);
    if (!base.ends_with(u'\\')) base.push_back(u'\\');
    path = base + std::u16string(url.substr(kVirtualUrlPrefix.size()));
  }
  constexpr std::u16string_view kFile = u"file://";
  if (path.starts_with(kFile)) {
    std::u16string rest = path.substr(kFile.size());
    // "file:///C:/x" carries the drive after one more slash, and the player writes the drive's
    // colon as "|" ("file:///C|/x"), which the loader movie turns into "file://\C|\x".
    if (rest.size() >= 4 && (rest[0] == u'/' || rest[0] == u'\\') && (rest[2] == u':' || rest[2] == u'|') &&
        ((rest[1] | 0x20) >= u'a' && (rest[1] | 0x20) <= u'z'))
      rest.erase(0, 1);
    // Index 1 is the drive's colon only after the extra slash is gone: "/C|/x" becomes "C|/x",
    // then "C:/x", and ends as "C:\x".
    if (rest.size() >= 2 && rest[1] == u'|') rest[1] = u':';
    path = IsAbsolute(rest) ? rest : std::u16string(executionPath) + rest;
    TextTools::ReplaceAllInPlace(path, u"/", u"\\");
  }
  return path;
}

}  // namespace parlo
