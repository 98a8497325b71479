// Test helper: writes package fields byte by byte, independently of the packer, so reader tests
// state exactly what is on disk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "package/scramble.h"
#include "support/tests/temp_file.h"

namespace parlo::testing {

struct PackageBytes {
  std::vector<std::uint8_t> data;

  PackageBytes& Raw(std::initializer_list<std::uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
  }
  PackageBytes& Raw(const std::vector<std::uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  PackageBytes& Magic() {
    const auto m = PackageMagic();
    data.insert(data.end(), m.begin(), m.end());
    return *this;
  }
  PackageBytes& Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // A text field holding `utf8`, scrambled as stored.
  PackageBytes& Text(const std::string& utf8) {
    std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    UnscrambleText(bytes);
    Int(static_cast<std::int32_t>(bytes.size()));
    return Raw(bytes);
  }
  PackageBytes& Bytes(std::vector<std::uint8_t> plain, ScrambleKind kind) {
    UnscrambleBytes(plain, kind);
    Int(static_cast<std::int32_t>(plain.size()));
    return Raw(plain);
  }
  // A root record of format version 1 with `forms` already-written form definitions.
  PackageBytes& RootV1(const std::string& title, std::int32_t formCount) {
    Int(1).Int(1).Text(title).Text("").Int(1).Int(0).Int(2).Text("").Int(640).Int(480).Int(1500);
    return Int(formCount);
  }
  // A form definition of record version 1 (name, then fixed values, no movie).
  PackageBytes& FormV1(const std::string& name) {
    Int(1).Text(name);
    for (int i = 0; i < 22; ++i) Int(i == 0 ? 1 : 0);  // centred, then 21 numbers and flags
    Text("");
    return Int(1).Int(0).Int(0);  // Esc closes, Alt+F4 does not, no movie
  }
};

}  // namespace parlo::testing
