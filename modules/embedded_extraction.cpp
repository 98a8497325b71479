/*
 * Looks embedded files up by name and either writes their bytes to disk or converts them to text.
 * Both ways go through Content, whose empty optional stands for nothing to deliver.
 */
#include "modules/embedded_extraction.h"

#include "package/embedded_content.h"
#include "support/file_stream.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

std::optional<std::vector<std::uint8_t>> Content(const ProjectPackage::BlobMap& files,
                                                 std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  const auto it = files.find(std::u16string(name));
  if (it == files.end()) return std::nullopt;
  return BlobContent(it->second);
}

}  // namespace

void ExtractEmbeddedFile(const ProjectPackage::BlobMap& files, std::u16string_view name,
                         std::u16string_view destination) {
  if (destination.empty()) return;
  // Fetched before the destination is opened: mode wb+ empties an existing file, so a missing name
  // leaves that file untouched.
  const auto content = Content(files, name);
  if (!content) return;
  FileStream file;
  if (!file.Open(destination, "wb+")) return;
  // A short write is not reported either: the movie is told nothing about extraction.
  static_cast<void>(file.Write(content->data(), content->size()));
  file.Close();
}

std::u16string JoinFolder(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.ends_with(u'\\')) path.push_back(u'\\');
  return path.append(name);
}

void ExtractAllEmbeddedFiles(const ProjectPackage::BlobMap& files, std::u16string_view folder) {
  if (folder.empty()) return;
  // Each name is looked up again in the same map, so an entry with an empty name is skipped by
  // Content.
  for (const auto& [name, blob] : files) ExtractEmbeddedFile(files, name, JoinFolder(folder, name));
}

std::u16string ReadEmbeddedText(const ProjectPackage::BlobMap& files, std::u16string_view name) {
  const auto content = Content(files, name);
  if (!content) return {};
  return AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(content->data()), content->size()));
}

}  // namespace parlo
