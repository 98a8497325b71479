// parlo-pack: builds a screen saver (or a stand-alone package file) from a JSON manifest, and
// prints the package of an executable as the runtime reads it.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "support/text_conversion.h"
#include "tools/pack/input_file.h"
#include "tools/pack/manifest_export.h"
#include "tools/pack/manifest_json.h"
#include "tools/pack/pack_error.h"
#include "tools/pack/package_dump.h"
#include "tools/pack/package_writer.h"
#include "tools/pack/pe_resources.h"

namespace fs = std::filesystem;
using namespace parlo;
using namespace parlo::pack;

namespace {

// The same numbers are promised in kMainHelp; kBadInput also covers an output that cannot be
// written.
constexpr int kOk = 0, kBadInput = 1, kUsage = 2;
// Quoted in kBuildHelp as the name the runtime looks for, so both have to change together.
constexpr char kFallbackName[] = "~~~~,~p3.exe";
constexpr std::uint16_t kDescriptionString = 1;

const char kMainHelp[] =
    "usage: parlo-pack build MANIFEST.json --runtime parlo.scr -o OUT.scr\n"
    "       parlo-pack build MANIFEST.json --fallback [-o FILE]\n"
    "       parlo-pack inspect FILE [--show-secrets] [--manifest OUT.json]\n"
    "       parlo-pack --version\n"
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
    "  -o FILE         the file to write (replaced only when the build succeeds, and only when\n"
    "                  it is a regular file that is none of the inputs)\n"
    "  --fallback      write the package alone, for the file \"~~~~,~p3.exe\" that the runtime\n"
    "                  reads from its working directory when its own package is missing;\n"
    "                  -o defaults to that name\n"
    "Files named in the manifest are relative to the manifest's folder. A build that runs for\n"
    "more than a second reports its steps on stderr (PARLO_PACK_PROGRESS_AFTER_MS sets when).\n";

const char kInspectHelp[] =
    "usage: parlo-pack inspect FILE [--show-secrets] [--manifest OUT.json]\n"
    "\n"
    "Prints the package of FILE (an executable or a fallback package file) as JSON, read by the\n"
    "runtime's own reader. The password and protected values are shown only with\n"
    "--show-secrets; the movie key's text is never shown.\n"
    "  --manifest OUT.json  also write a manifest from which 'build' makes the same package, with\n"
    "                       the movies and files it names beside it (OUT.form1.movie.swf, ...);\n"
    "                       it holds the password and protected values in plain text\n";

// One line, so the problem is not lost above the whole help text.
int Usage(const char* command, const std::string& problem) {
  // An empty command drops its separating space too, which gives 'parlo-pack --help' with a single
  // space.
  std::cerr << "parlo-pack: " << problem << " (see 'parlo-pack " << command << (*command ? " " : "")
            << "--help')\n";
  return kUsage;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

std::u16string Wide(const fs::path& p) { return p.u16string(); }

// Arguments are UTF-8 on every platform (Windows passes them through wmain).
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Plain byte search at any offset, so the magic is found wherever in the file it stands.
bool Contains(const std::vector<std::uint8_t>& haystack, const std::array<std::uint8_t, 8>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Parses the options, reads the manifest, assembles the output in memory and writes it as the last
// step, so an earlier failure leaves an existing output untouched. The bytes are runtime, magic,
// package; with --fallback the magic comes first. Command-line mistakes return kUsage, later
// failures kBadInput.
int Build(const std::vector<std::string>& args) {
  std::string manifestPath, runtimePath, outPath;
  bool fallback = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsHelp(a)) {
      std::cout << kBuildHelp;
      return kOk;
    }
    // The bounds test lets a trailing `-o` fall through to the "unknown or incomplete option"
    // message. The next argument is taken as the value even when it starts with a dash, and a
    // repeated option keeps its last value.
    if ((a == "--runtime" || a == "-o") && i + 1 < args.size()) {
      (a == "-o" ? outPath : runtimePath) = args[++i];
    } else if (a == "--fallback") {
      fallback = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("build", "unknown or incomplete option: " + a);
    } else if (manifestPath.empty()) {
      manifestPath = a;
    } else {
      return Usage("build", "unexpected argument: " + a);
    }
  }
  // These checks wait until the loop has ended because options may stand before or after the
  // manifest.
  if (manifestPath.empty()) return Usage("build", "no manifest given");
  if (fallback && !runtimePath.empty()) return Usage("build", "--fallback writes no runtime; drop --runtime");
  if (!fallback && runtimePath.empty()) return Usage("build", "--runtime is required (or --fallback)");
  if (outPath.empty()) {
    if (!fallback) return Usage("build", "-o is required");
    outPath = kFallbackName;
  }

  // Progress lines start once the build has run for a second (PARLO_PACK_PROGRESS_AFTER_MS).
  const char* after = std::getenv("PARLO_PACK_PROGRESS_AFTER_MS");
  // atol gives 0 for text that is not a number, so such a setting, like 0 itself, reports every
  // step from the start.
  const auto quiet = std::chrono::milliseconds(after ? std::atol(after) : 1000);
  const auto started = std::chrono::steady_clock::now();
  auto progress = [&](const std::string& step) {
    if (std::chrono::steady_clock::now() - started >= quiet) std::cerr << "parlo-pack: " << step << "...\n";
  };

  std::string problem;
  const auto text = ReadInputFile(PathOf(manifestPath), problem);
  if (!text) {
    std::cerr << manifestPath << ": " << problem << "\n";
    return kBadInput;
  }
  const auto manifest = ParseManifestJson(*text, problem);
  if (!manifest) {
    std::cerr << manifestPath << ":" << problem << "\n";
    return kBadInput;
  }

  std::vector<std::uint8_t> out;
  // Collected for the SameFile check below: manifest and runtime here, the files the manifest
  // names once WritePackage has returned them.
  std::vector<fs::path> inputs = {PathOf(manifestPath)};
  if (!fallback) inputs.push_back(PathOf(runtimePath));
  try {
    // Made absolute first, since a bare name such as `saver.json` has an empty parent path.
    const fs::path base = fs::absolute(PathOf(manifestPath)).parent_path();
    WrittenPackage package = WritePackage(*manifest, base, progress);
    for (const auto& warning : package.warnings)
      std::cerr << manifestPath << ": warning: " << warning << "\n";
    inputs.insert(inputs.end(), package.inputs.begin(), package.inputs.end());
    const auto magic = PackageMagic();
    if (!fallback) {
      const auto runtime = ReadInputFile(PathOf(runtimePath), problem);
      if (!runtime) {
        std::cerr << runtimePath << ": " << problem << "\n";
        return kBadInput;
      }
      // The runtime reads the first package after the first magic: a template that already
      // carries one would hide the new package.
      if (Contains(*runtime, magic)) {
        std::cerr << runtimePath << ": already carries a package; use the runtime as built\n";
        return kBadInput;
      }
      progress("setting the description");
      // The description is set on the bare runtime, before the magic and package are appended to
      // the result.
      out = SetStringResource(*runtime, kDescriptionString, package.title);
    }
    out.insert(out.end(), magic.begin(), magic.end());
    out.insert(out.end(), package.bytes.begin(), package.bytes.end());
    // A PE checksum covers the whole file, so it is computed after the last byte is appended. A
    // fallback file is no executable and has none.
    if (!fallback) UpdatePeChecksum(out);
  } catch (const PackError& e) {
    // A `where` of "runtime" marks an error in the executable, reported under its path; other
    // errors go under the manifest's path with the full what() text.
    std::cerr << (e.where == "runtime" ? runtimePath + ": " + e.reason : manifestPath + ": " + e.what())
              << "\n";
    return kBadInput;
  }
  // Compared by file identity, not spelling, so `./a.scr` or a link to it matches `a.scr`. This
  // has to precede the write, which would otherwise replace one of the build's own sources.
  for (const auto& input : inputs) {
    if (SameFile(PathOf(outPath), input)) {
      std::cerr << "parlo-pack: " << outPath << ": is an input of this build (" << input.string()
                << "); choose another output\n";
      return kBadInput;
    }
  }
  progress("writing " + outPath);
  if (!WriteOutputFile(PathOf(outPath), out, problem)) {
    std::cerr << "parlo-pack: " << outPath << ": " << problem << "\n";
    return kBadInput;
  }
  std::cout << "parlo-pack: wrote " << outPath << " (" << out.size() << " bytes)\n";
  return kOk;
}

// Loads the package, prints it as JSON and, with --manifest, exports it. The JSON goes to stdout
// and messages to stderr, so the output can be piped.
int Inspect(const std::vector<std::string>& args) {
  std::string path, manifestOut;
  bool secrets = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsHelp(a)) {
      std::cout << kInspectHelp;
      return kOk;
    }
    if (a == "--show-secrets") {
      secrets = true;
    } else if (a == "--manifest" && i + 1 < args.size()) {
      manifestOut = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage("inspect", "unknown or incomplete option: " + a);
    } else if (path.empty()) {
      path = a;
    } else {
      return Usage("inspect", "unexpected argument: " + a);
    }
  }
  if (path.empty()) return Usage("inspect", "no file given");
  std::string problem;
  // Checked ahead of LoadFromFile so that a missing file or a directory gets the system's reason
  // instead of a message about packages.
  if (!IsReadableFile(PathOf(path), problem)) {
    std::cerr << path << ": " << problem << "\n";
    return kBadInput;
  }
  ProjectPackage package;
  if (!package.LoadFromFile(Wide(PathOf(path)))) {
    std::cerr << path << ": no readable package: " << package.loadError() << "\n";
    return kBadInput;
  }
  std::vector<std::string> problems;
  // The dump is printed even when it reports problems, but the result is then kBadInput and no
  // manifest is written.
  std::cout << DumpPackage(package, secrets, problems).dump(2) << "\n";
  for (const auto& p : problems) std::cerr << path << ": " << p << "\n";
  if (!problems.empty()) return kBadInput;
  if (!manifestOut.empty()) {
    // Exporting over the inspected file would replace the package with its own description.
    if (SameFile(PathOf(manifestOut), PathOf(path))) {
      std::cerr << "parlo-pack: " << manifestOut << ": is the file inspected; choose another output\n";
      return kBadInput;
    }
    // The export does not depend on `secrets`: the password and protected values go into the
    // manifest with or without --show-secrets.
    if (!ExportManifest(package, PathOf(manifestOut), problem)) {
      std::cerr << "parlo-pack: " << problem << "\n";
      return kBadInput;
    }
  }
  return kOk;
}

// `args` excludes the program name. The command is taken off the front so that Build and Inspect
// see just their own arguments.
int Main(std::vector<std::string> args) {
  if (args.empty()) return Usage("", "no command given");
  const std::string command = args.front();
  args.erase(args.begin());
  if (IsHelp(command) || command == "help") {
    std::cout << kMainHelp;
    return kOk;
  }
  if (command == "--version") {
    // PARLO_VERSION has to expand to a string literal, as the compiler joins it to its neighbours.
    std::cout << "parlo-pack " PARLO_VERSION "\n";
    return kOk;
  }
  if (command == "build") return Build(args);
  if (command == "inspect") return Inspect(args);
  return Usage("", "unknown command: " + command);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  // wchar_t is 16 bits wide on Windows, so the argument can be read as UTF-16 and passed on as the
  // UTF-8 that PathOf expects.
  for (int i = 1; i < argc; ++i) args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return Main(std::move(args));
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
