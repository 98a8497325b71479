// Shared by the packer's tests: a scratch folder with fixture files, building a manifest into a
// loaded package, and a minimal PE image to pack onto.
#pragma once
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "tools/pack/package_dump.h"
#include "tools/pack/package_writer.h"

namespace parlo::pack::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline std::string Sha256Hex(const Bytes& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  char two[3];
  for (unsigned i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

// Deterministic bytes that do not compress to nothing.
inline Bytes Pseudo(std::size_t n, std::uint32_t seed) {
  Bytes out(n);
  for (auto& b : out) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return out;
}

// The value at a JSON pointer; a missing one fails the test (indexing a const value past its
// end would end the test program instead).
template <typename J>
const J& Field(const J& json, const char* pointer) {
  static const J missing;
  const typename J::json_pointer at(pointer);
  if (json.contains(at)) return json.at(at);
  ADD_FAILURE() << "no " << pointer << " in " << json.dump();
  return missing;
}

class Scratch {
 public:
  Scratch() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::path(::testing::TempDir()) / ("parlo_pack_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& dir() const { return dir_; }
  fs::path Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir_ / name;
  }
  fs::path WriteText(const std::string& name, const std::string& text) const {
    return Write(name, Bytes(text.begin(), text.end()));
  }

 private:
  fs::path dir_;
};

// The manifest written and read back by the runtime's reader, as the dump.
inline nlohmann::ordered_json BuildAndDump(const Json& manifest, const Scratch& scratch,
                                           bool secrets = true) {
  const WrittenPackage written = WritePackage(manifest, scratch.dir(), [](const std::string&) {});
  Bytes file = {'M', 'Z'};
  const auto magic = PackageMagic();
  file.insert(file.end(), magic.begin(), magic.end());
  file.insert(file.end(), written.bytes.begin(), written.bytes.end());
  const fs::path path = scratch.Write("package.bin", file);
  ProjectPackage package;
  EXPECT_TRUE(package.LoadFromFile(path.u16string()));
  std::vector<std::string> problems;
  auto dump = DumpPackage(package, secrets, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return dump;
}

// A small PE32 image: headers, one code section, no resources.
inline Bytes MinimalPe() {
  Bytes b(0x600, 0);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'M';
  b[1] = 'Z';
  put(0x3C, 0x80, 4);
  put(0x80, 0x00004550, 4);
  put(0x84, 0x14C, 2);   // i386
  put(0x86, 1, 2);       // one section
  put(0x94, 224, 2);     // optional header size
  put(0x96, 0x0102, 2);  // executable, 32-bit
  const std::size_t o = 0x98;
  put(o, 0x10B, 2);
  put(o + 16, 0x1000, 4);    // entry point
  put(o + 28, 0x400000, 4);  // image base
  put(o + 32, 0x1000, 4);    // section alignment
  put(o + 36, 0x200, 4);     // file alignment
  put(o + 40, 4, 2);         // OS version
  put(o + 48, 4, 2);         // subsystem version
  put(o + 56, 0x2000, 4);    // size of image
  put(o + 60, 0x400, 4);     // size of headers
  put(o + 68, 2, 2);         // GUI subsystem
  put(o + 92, 16, 4);        // data directories
  const std::size_t s = o + 224;
  std::memcpy(&b[s], ".text", 5);
  put(s + 8, 0x10, 4);
  put(s + 12, 0x1000, 4);
  put(s + 16, 0x200, 4);
  put(s + 20, 0x400, 4);
  put(s + 36, 0x60000020, 4);
  b[0x400] = 0xC3;  // ret
  return b;
}

}  // namespace parlo::pack::testing
