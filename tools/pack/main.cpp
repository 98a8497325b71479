// parlo-pack: builds a screen saver (or a stand-alone package file) from a JSON manifest, and
// prints the package of an executable as the runtime reads it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "support/file_stream.h"
#include "support/text_conversion.h"
#include "tools/pack/pack_error.h"
#include "tools/pack/package_dump.h"
#include "tools/pack/package_writer.h"
#include "tools/pack/pe_resources.h"

namespace fs = std::filesystem;
using namespace parlo;
using namespace parlo::pack;

namespace {

constexpr int kOk = 0, kBadInput = 1, kUsage = 2;
constexpr char kFallbackName[] = "~~~~,~p3.exe";
constexpr std::uint16_t kDescriptionString = 1;

const char kMainHelp[] =
    "usage: parlo-pack build MANIFEST.json --runtime parlo.scr -o OUT.scr\n"
    "       parlo-pack build MANIFEST.json --fallback [-o FILE]\n"
    "       parlo-pack inspect FILE [--show-secrets]\n"
    "\n"
    "Writes a project package described by a JSON manifest (docs/manifest.md) onto a copy of the\n"
    "runtime, or reads the package of an executable back as JSON.\n"
    "Run 'parlo-pack build --help' or 'parlo-pack inspect --help' for the options.\n"
    "Exit codes: 0 success, 1 bad input, 2 usage.\n";

const char kBuildHelp[] =
    "usage: parlo-pack build MANIFEST.json --runtime parlo.scr -o OUT.scr\n"
    "       parlo-pack build MANIFEST.json --fallback [-o FILE]\n"
    "\n"
    "  --runtime FILE  the runtime executable the package is appended to; its description\n"
    "                  (string resource 1) becomes the project title\n"
    "  -o FILE         the file to write (replaced only when the build succeeds)\n"
    "  --fallback      write the package alone, for the file \"~~~~,~p3.exe\" that the runtime\n"
    "                  reads from its working directory when its own package is missing;\n"
    "                  -o defaults to that name\n"
    "Files named in the manifest are relative to the manifest's folder. A build that runs for\n"
    "more than a second reports its steps on stderr (PARLO_PACK_PROGRESS_AFTER_MS sets when).\n";

const char kInspectHelp[] =
    "usage: parlo-pack inspect FILE [--show-secrets]\n"
    "\n"
    "Prints the package of FILE (an executable or a fallback package file) as JSON, read by the\n"
    "runtime's own reader. The password and protected values are shown only with\n"
    "--show-secrets; the movie key's text is never shown.\n";

int Usage(const char* help, const std::string& problem) {
  std::cerr << "parlo-pack: " << problem << "\n\n" << help;
  return kUsage;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

std::u16string Wide(const fs::path& p) { return p.u16string(); }

// Arguments are UTF-8 on every platform (Windows passes them through wmain).
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Written beside the target and renamed over it, so a failed build leaves no partial file.
bool WriteAtomically(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const fs::path target = PathOf(name);
  fs::path temporary = target;
  temporary += ".parlo-pack-" + std::to_string(getpid()) + ".tmp";
  if (!WriteWholeFile(Wide(temporary), bytes)) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    error = "cannot write " + name;
    return false;
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    error = "cannot replace " + name + ": " + ec.message();
    return false;
  }
  return true;
}

bool Contains(const std::vector<std::uint8_t>& haystack, const std::array<std::uint8_t, 8>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

int Build(const std::vector<std::string>& args) {
  std::string manifestPath, runtimePath, outPath;
  bool fallback = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsHelp(a)) {
      std::cout << kBuildHelp;
      return kOk;
    }
    if ((a == "--runtime" || a == "-o") && i + 1 < args.size()) {
      (a == "-o" ? outPath : runtimePath) = args[++i];
    } else if (a == "--fallback") {
      fallback = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage(kBuildHelp, "unknown or incomplete option: " + a);
    } else if (manifestPath.empty()) {
      manifestPath = a;
    } else {
      return Usage(kBuildHelp, "unexpected argument: " + a);
    }
  }
  if (manifestPath.empty()) return Usage(kBuildHelp, "no manifest given");
  if (fallback && !runtimePath.empty())
    return Usage(kBuildHelp, "--fallback writes no runtime; drop --runtime");
  if (!fallback && runtimePath.empty()) return Usage(kBuildHelp, "--runtime is required (or --fallback)");
  if (outPath.empty()) {
    if (!fallback) return Usage(kBuildHelp, "-o is required");
    outPath = kFallbackName;
  }

  // Progress lines start once the build has run for a second (PARLO_PACK_PROGRESS_AFTER_MS).
  const char* after = std::getenv("PARLO_PACK_PROGRESS_AFTER_MS");
  const auto quiet = std::chrono::milliseconds(after ? std::atol(after) : 1000);
  const auto started = std::chrono::steady_clock::now();
  auto progress = [&](const std::string& step) {
    if (std::chrono::steady_clock::now() - started >= quiet) std::cerr << "parlo-pack: " << step << "...\n";
  };

  const auto text = ReadWholeFile(Wide(PathOf(manifestPath)));
  if (!text) {
    std::cerr << manifestPath << ": cannot read the manifest\n";
    return kBadInput;
  }
  Json manifest;
  try {
    manifest = Json::parse(text->begin(), text->end());
  } catch (const Json::parse_error& e) {
    std::cerr << manifestPath << ": not valid JSON: " << e.what() << "\n";
    return kBadInput;
  }

  std::vector<std::uint8_t> out;
  try {
    const fs::path base = fs::absolute(PathOf(manifestPath)).parent_path();
    WrittenPackage package = WritePackage(manifest, base, progress);
    const auto magic = PackageMagic();
    if (!fallback) {
      const auto runtime = ReadWholeFile(Wide(PathOf(runtimePath)));
      if (!runtime) {
        std::cerr << runtimePath << ": cannot read the runtime\n";
        return kBadInput;
      }
      // The runtime reads the first package after the first magic: a template that already
      // carries one would hide the new package.
      if (Contains(*runtime, magic)) {
        std::cerr << runtimePath << ": already carries a package; use the runtime as built\n";
        return kBadInput;
      }
      progress("setting the description");
      out = SetStringResource(*runtime, kDescriptionString, package.title);
    }
    out.insert(out.end(), magic.begin(), magic.end());
    out.insert(out.end(), package.bytes.begin(), package.bytes.end());
    if (!fallback) UpdatePeChecksum(out);
  } catch (const PackError& e) {
    std::cerr << manifestPath << ": " << e.what() << "\n";
    return kBadInput;
  }
  progress("writing " + outPath);
  std::string error;
  if (!WriteAtomically(outPath, out, error)) {
    std::cerr << "parlo-pack: " << error << "\n";
    return kBadInput;
  }
  std::cout << "parlo-pack: wrote " << outPath << " (" << out.size() << " bytes)\n";
  return kOk;
}

int Inspect(const std::vector<std::string>& args) {
  std::string path;
  bool secrets = false;
  for (const auto& a : args) {
    if (IsHelp(a)) {
      std::cout << kInspectHelp;
      return kOk;
    }
    if (a == "--show-secrets") {
      secrets = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage(kInspectHelp, "unknown option: " + a);
    } else if (path.empty()) {
      path = a;
    } else {
      return Usage(kInspectHelp, "unexpected argument: " + a);
    }
  }
  if (path.empty()) return Usage(kInspectHelp, "no file given");
  std::error_code ec;
  if (!fs::is_regular_file(PathOf(path), ec)) {
    std::cerr << path << ": file not found\n";
    return kBadInput;
  }
  ProjectPackage package;
  if (!package.LoadFromFile(Wide(PathOf(path)))) {
    std::cerr << path << ": no readable package (no magic, or the package is truncated or malformed)\n";
    return kBadInput;
  }
  std::vector<std::string> problems;
  std::cout << DumpPackage(package, secrets, problems).dump(2) << "\n";
  for (const auto& p : problems) std::cerr << path << ": " << p << "\n";
  return problems.empty() ? kOk : kBadInput;
}

int Main(std::vector<std::string> args) {
  if (args.empty()) return Usage(kMainHelp, "no command given");
  const std::string command = args.front();
  args.erase(args.begin());
  if (IsHelp(command) || command == "help") {
    std::cout << kMainHelp;
    return kOk;
  }
  if (command == "build") return Build(args);
  if (command == "inspect") return Inspect(args);
  return Usage(kMainHelp, "unknown command: " + command);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return Main(std::move(args));
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
