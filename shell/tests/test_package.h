// A small project package for the shell's tests: format version 9 with the settings the start
// reads, written by the same storage protections the reader undoes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "package/project_package.h"
#include "package/scramble.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"

namespace parlo::testing {

struct TestPackage {
  using Bytes = std::vector<std::uint8_t>;
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  std::string title;
  std::string password;  // a non-empty one is required at start
  int type = 1;
  int forms = 0;
  bool taskbar = false;
  Pairs variables, strings;
  std::vector<Bytes> extensions;  // plain
  Bytes configurationMovie;       // plain; with it the forms are written in record version 8

  // `prefix` (the runtime, or nothing for a bare package file) followed by the package.
  Bytes Write(const Bytes& prefix = {}) const {
    data_ = prefix;
    const auto magic = PackageMagic();
    data_.insert(data_.end(), magic.begin(), magic.end());
    Int(9);
    Int(type);
    Text(title);
    Text("");
    Int(0);  // tray icon at start
    Int(taskbar ? 1 : 0);
    Int(0);  // splash
    Text("");
    Int(0), Int(0), Int(0);
    Int(forms);
    for (int f = 0; f < forms; ++f) Form(f);
    Int(static_cast<std::int32_t>(extensions.size()));
    for (Bytes e : extensions) {
      UnscrambleBytes(e, ScrambleKind::kFile);
      Int(0);
      Field(e);
    }
    Values(strings);
    Int(0);  // embedded files
    Int(0);  // reserved list
    Int(0), Int(0), Int(0), Int(0);
    Int(0);
    Text("");
    Int(password.empty() ? 0 : 1);
    Int(0);
    Int(0), Int(0);  // splash image
    Text(password);
    Int(0), Int(0);  // tray icon image
    Values(variables);
    return std::move(data_);
  }

 private:
  void Int(std::int32_t v) const {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void Field(const Bytes& b) const {
    Int(static_cast<std::int32_t>(b.size()));
    data_.insert(data_.end(), b.begin(), b.end());
  }
  void Text(const std::string& utf8) const {
    Bytes b(utf8.begin(), utf8.end());
    UnscrambleText(b);
    Field(b);
  }
  void Values(const Pairs& pairs) const {
    Int(static_cast<std::int32_t>(pairs.size()));
    for (const auto& [name, value] : pairs) {
      Text(name);
      std::u16string text;
      Utf8ToUtf16(value, text);
      Int(1);
      Field(EncryptValue(text).cipher);
    }
  }
  void Form(int index) const {
    const bool v8 = !configurationMovie.empty();
    Int(v8 ? 8 : 1);
    Text("form" + std::to_string(index));
    for (int k = 0; k < 22; ++k) Int(0);
    Text("");
    Int(0), Int(1), Int(0);  // Esc does not close, Alt+F4 does, no movie
    if (!v8) return;
    Int(0), Int(0);  // no mask bitmap
    Int(0);          // background colour
    Int(1);          // title bar hidden
    Int(0), Int(0), Int(0);
    Text("form");
    Int(0);  // position unit
    Int(0);  // no preview movie
    Bytes movie = configurationMovie;
    UnscrambleBytes(movie, ScrambleKind::kMovie);
    Field(movie);
  }

  mutable Bytes data_;
};

}  // namespace parlo::testing
