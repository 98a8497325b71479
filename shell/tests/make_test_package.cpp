// Writes a small project package for the shell's end-to-end tests, appended to a copy of the
// runtime or on its own (the fallback file): format version 9 with the settings the start reads.
//   make_test_package OUT [--runtime FILE] [--title T] [--type N] [--password P] [--taskbar]
//                     [--forms N] [--variable NAME=VALUE]... [--string NAME=VALUE]...
//                     [--extension FILE]... [--configuration-movie FILE]
// With a configuration movie the forms are written in record version 8, each carrying it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "package/scramble.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Writer {
  Bytes data;
  void Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void Raw(const Bytes& b) { data.insert(data.end(), b.begin(), b.end()); }
  void Text(const std::string& utf8) {
    Bytes b(utf8.begin(), utf8.end());
    parlo::UnscrambleText(b);
    Int(static_cast<std::int32_t>(b.size()));
    Raw(b);
  }
  void Value(const std::string& utf8) {
    std::u16string text;
    parlo::Utf8ToUtf16(utf8, text);
    const parlo::ProtectedValue v = parlo::EncryptValue(text);
    Int(1);
    Int(static_cast<std::int32_t>(v.cipher.size()));
    Raw(v.cipher);
  }
  void Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Int(static_cast<std::int32_t>(pairs.size()));
    for (const auto& [name, value] : pairs) {
      Text(name);
      Value(value);
    }
  }
};

bool ReadFile(const char* path, Bytes& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_test_package OUT [--runtime FILE] [--title T] [--type N] [--password P] [--taskbar]\n"
               "       [--forms N] [--variable NAME=VALUE]... [--string NAME=VALUE]... [--extension FILE]...\n"
               "       [--configuration-movie FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help")) return Usage();
  const char* out = argv[1];
  Bytes runtime;
  std::string title, password;
  int type = 1, forms = 0;
  bool taskbar = false;
  std::vector<std::pair<std::string, std::string>> variables, strings;
  std::vector<Bytes> extensions;
  Bytes configurationMovie;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--taskbar") { taskbar = true; continue; }
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--runtime") {
      if (!ReadFile(v.c_str(), runtime)) { std::fprintf(stderr, "cannot read %s\n", v.c_str()); return 1; }
    } else if (a == "--title") title = v;
    else if (a == "--type") type = std::stoi(v);
    else if (a == "--password") password = v;
    else if (a == "--forms") forms = std::stoi(v);
    else if (a == "--variable" || a == "--string") {
      const size_t eq = v.find('=');
      if (eq == std::string::npos) return Usage();
      (a == "--variable" ? variables : strings).emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--extension") {
      Bytes b;
      if (!ReadFile(v.c_str(), b)) { std::fprintf(stderr, "cannot read %s\n", v.c_str()); return 1; }
      extensions.push_back(std::move(b));
    } else if (a == "--configuration-movie") {
      if (!ReadFile(v.c_str(), configurationMovie)) { std::fprintf(stderr, "cannot read %s\n", v.c_str()); return 1; }
      parlo::UnscrambleBytes(configurationMovie, parlo::ScrambleKind::kMovie);
    } else return Usage();
  }

  Writer w;
  w.Raw(runtime);
  const auto magic = parlo::PackageMagic();
  w.Raw(Bytes(magic.begin(), magic.end()));
  w.Int(9);
  w.Int(type);
  w.Text(title);
  w.Text("");
  w.Int(0);              // tray icon at start
  w.Int(taskbar ? 1 : 0);
  w.Int(0);              // splash
  w.Text("");
  w.Int(0); w.Int(0); w.Int(0);
  w.Int(forms);
  for (int f = 0; f < forms; ++f) {
    const bool v8 = !configurationMovie.empty();
    w.Int(v8 ? 8 : 1);   // record version 1 (name, settings, no movie) or 8
    w.Text("form" + std::to_string(f));
    for (int k = 0; k < 22; ++k) w.Int(0);
    w.Text("");
    w.Int(0); w.Int(1); w.Int(0);
    if (!v8) continue;
    w.Int(0); w.Int(0);  // no mask bitmap
    w.Int(0);            // background colour
    w.Int(1);            // title bar hidden
    w.Int(0); w.Int(0); w.Int(0);
    w.Text("form");
    w.Int(0);            // position unit
    w.Int(0);            // no preview movie
    w.Int(static_cast<std::int32_t>(configurationMovie.size()));
    w.Raw(configurationMovie);
  }
  w.Int(static_cast<std::int32_t>(extensions.size()));
  for (Bytes& e : extensions) {
    parlo::UnscrambleBytes(e, parlo::ScrambleKind::kFile);
    w.Int(0);
    w.Int(static_cast<std::int32_t>(e.size()));
    w.Raw(e);
  }
  w.Pairs(strings);
  w.Int(0);              // embedded files
  w.Int(0);              // reserved list
  w.Int(0); w.Int(0); w.Int(0); w.Int(0);
  w.Int(0);
  w.Text("");
  w.Int(password.empty() ? 0 : 1);
  w.Int(0);
  w.Int(0); w.Int(0);    // splash image
  w.Text(password);
  w.Int(0); w.Int(0);    // tray icon image
  w.Pairs(variables);

  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(w.data.data()), static_cast<std::streamsize>(w.data.size()));
  if (!f) { std::fprintf(stderr, "cannot write %s\n", out); return 1; }
  return 0;
}
