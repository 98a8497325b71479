// Writes a small project package for the shell's end-to-end tests, appended to a copy of the
// runtime or on its own (the fallback file).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "shell/tests/test_package.h"

namespace {

using parlo::testing::TestPackage;

// Replaces the contents of out. An empty file counts as success and gives an empty vector; a file
// that cannot be opened is reported here, so callers just return 1.
bool ReadFile(const std::string& path, TestPackage::Bytes& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "make_test_package: cannot read %s\n", path.c_str());
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

// Returns the exit code 2 for a wrong command line, which keeps it apart from 1, used for files
// that cannot be read or written.
int Usage() {
  std::fprintf(stderr,
               "usage: make_test_package OUT [--runtime FILE] [--title T] [--type N] [--password P] [--taskbar]\n"
               "       [--forms N] [--variable NAME=VALUE]... [--string NAME=VALUE]... [--extension FILE]...\n"
               "       [--configuration-movie FILE]\n"
               "With a configuration movie every form definition carries it (record version 8).\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help")) return Usage();
  const char* out = argv[1];
  TestPackage package;
  TestPackage::Bytes runtime;
  // Options are applied in the order given: a repeated --title replaces the earlier one, while
  // --variable, --string and --extension add an entry each time.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // The one option without a value, so it must be handled before the next argument is consumed.
    if (a == "--taskbar") {
      package.taskbar = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--runtime") {
      if (!ReadFile(v, runtime)) return 1;
    } else if (a == "--title") {
      package.title = v;
    } else if (a == "--type") {
      package.type = std::stoi(v);
    } else if (a == "--password") {
      package.password = v;
    } else if (a == "--forms") {
      package.forms = std::stoi(v);
    } else if (a == "--variable" || a == "--string") {
      // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c", and "a="
      // gives an empty value.
      const size_t eq = v.find('=');
      if (eq == std::string::npos) return Usage();
      (a == "--variable" ? package.variables : package.strings).emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--extension") {
      // The file is read straight into the element just added, so the extensions keep their
      // command-line order.
      if (!ReadFile(v, package.extensions.emplace_back())) return 1;
    } else if (a == "--configuration-movie") {
      if (!ReadFile(v, package.configurationMovie)) return 1;
    } else {
      return Usage();
    }
  }
  // Without --runtime the vector is still empty here, and the package is written on its own.
  const TestPackage::Bytes bytes = package.Write(runtime);
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also ends up here, because writing to it leaves it in the failed
  // state.
  if (!f) {
    std::fprintf(stderr, "make_test_package: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
