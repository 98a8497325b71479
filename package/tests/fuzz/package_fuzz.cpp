// Fuzz target: the package reader on arbitrary file contents, then every take-out operation on
// whatever it read (blobs, packed fields, protected values, movies).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/project_package.h"
#include "package/value_cipher.h"

namespace {

// The reader takes a path, so each input goes through one scratch file, removed at exit.
struct ScratchFile {
  std::string path = "/tmp/parlo_package_fuzz_" + std::to_string(getpid()) + ".bin";
  ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& InputPath() {
  static const ScratchFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parlo;
  std::FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ProjectPackage package;
  // A damaged package keeps what was read before the damage, and its content is taken out either
  // way: the results matter only to the sanitizers watching how they are made. A load fails exactly
  // when it says why.
  const auto ignore = [](const auto&) {};
  const bool loaded = package.LoadFromFile(std::u16string(InputPath().begin(), InputPath().end()));
  if (loaded != package.loadError().empty()) __builtin_trap();
  for (const auto& blob : package.extensionModules()) ignore(BlobContent(blob));
  for (const auto& [name, blob] : package.embeddedFiles()) ignore(BlobContent(blob));
  for (const auto& [name, value] : package.projectStrings()) DecryptValue(value);
  for (const auto& [name, value] : package.projectVariables()) DecryptValue(value);
  ignore(UnpackContent(package.splashImage(), ScrambleKind::kSplash));
  ignore(UnpackContent(package.trayIconImage(), ScrambleKind::kIcon));
  for (auto form : package.forms()) {
    ignore(MovieBytes(form));
    ignore(PreviewMovieBytes(form));
    ignore(ConfigurationMovieBytes(form));
    ignore(UnpackContent(form.maskBitmap, ScrambleKind::kMovie));
    SetMovieVersion(form, MovieVersion(form) ^ 1);  // a change either way, never an overflow
  }
  return 0;
}
