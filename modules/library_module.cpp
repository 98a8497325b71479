/*
 * Lets forms copy the package's embedded files to disk or read one as text, by passing their
 * arguments to the extraction helpers. Calls with too few arguments do nothing, and the extracting
 * methods answer with an empty string either way.
 */
#include "modules/library_module.h"

#include "modules/embedded_extraction.h"

namespace parlo {

bool LibraryModule::Initialise() {
  using Args = const ArgumentList&;
  Add(u"extractAllToDir", [this](FormInterface&, Args a) {
    if (!a.empty()) ExtractAllEmbeddedFiles(app_.EmbeddedFiles(), a[0]);
    return std::u16string();
  });
  Add(u"extractAllToExecPath", [this](FormInterface&, Args) {
    ExtractAllEmbeddedFiles(app_.EmbeddedFiles(), system_.CurrentDirectory());
    return std::u16string();
  });
  Add(u"extractToExecPath", [this](FormInterface&, Args a) {
    // Empty names are refused here, whereas extractToFile checks only the argument count.
    if (a.size() >= 2 && !a[0].empty() && !a[1].empty())
      ExtractEmbeddedFile(app_.EmbeddedFiles(), a[0], JoinFolder(system_.CurrentDirectory(), a[1]));
    return std::u16string();
  });
  Add(u"extractToFile", [this](FormInterface&, Args a) {
    if (a.size() >= 2) ExtractEmbeddedFile(app_.EmbeddedFiles(), a[0], a[1]);
    return std::u16string();
  });
  Add(u"extractToVar", [this](FormInterface&, Args a) -> std::u16string {
    if (a.empty()) return {};
    // The text abc comes back as "abc" with its quotes; without an argument the answer has none.
    return u"\"" + ReadEmbeddedText(app_.EmbeddedFiles(), a[0]) + u"\"";
  });
  return true;
}

}  // namespace parlo
