// The description string is rewritten into a sound PE image: a new resource section after the
// others, the data directory pointing at it, other strings kept, a valid checksum.
#include "tools/pack/pe_resources.h"

#include <gtest/gtest.h>

#include "tools/pack/pack_error.h"
#include "tools/pack/tests/pack_test_support.h"

namespace parlo::pack::testing {
namespace {

std::uint32_t Get(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

constexpr std::size_t kOptional = 0x98;
constexpr std::size_t kSections = kOptional + 224;

TEST(PeResources, AddsTheStringAsANewSectionAfterTheOthers) {
  const Bytes image = MinimalPe();
  EXPECT_EQ(ReadStringResource(image, 1), std::nullopt);
  const Bytes out = SetStringResource(image, 1, u"Hello \u00e9 \U0001F600");
  EXPECT_EQ(ReadStringResource(out, 1), u"Hello \u00e9 \U0001F600");
  EXPECT_EQ(ReadStringResource(out, 2), u"");
  ASSERT_EQ(Get(out, 0x86, 2), 2u);
  const std::size_t s = kSections + 40;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[s]), 5), ".rsrc");
  EXPECT_EQ(Get(out, s + 12, 4), 0x2000u);               // right after .text's page
  EXPECT_EQ(Get(out, s + 20, 4) % 0x200, 0u);            // file-aligned raw data
  EXPECT_EQ(Get(out, kOptional + 96 + 16, 4), 0x2000u);  // resource directory RVA
  EXPECT_EQ(Get(out, kOptional + 96 + 20, 4), Get(out, s + 8, 4));
  EXPECT_EQ(Get(out, kOptional + 56, 4), 0x3000u);  // size of image
  Bytes check = out;
  UpdatePeChecksum(check);
  EXPECT_EQ(check, out);
  EXPECT_NE(Get(out, kOptional + 64, 4), 0u);
}

TEST(PeResources, KeepsTheOtherStringsOfTheBlockAndOtherBlocks) {
  Bytes image = SetStringResource(MinimalPe(), 3, u"three");
  image = SetStringResource(image, 20, u"twenty");
  image = SetStringResource(image, 1, u"one");
  image = SetStringResource(image, 1, u"uno");
  EXPECT_EQ(ReadStringResource(image, 1), u"uno");
  EXPECT_EQ(ReadStringResource(image, 3), u"three");
  EXPECT_EQ(ReadStringResource(image, 20), u"twenty");
  EXPECT_EQ(Get(image, 0x86, 2), 5u);  // a section per rewrite; only the last is referenced
}

TEST(PeResources, RefusesWhatIsNoSoundImage) {
  Bytes notPe(0x400, 0);
  Bytes truncated = MinimalPe();
  truncated.resize(0x90);
  Bytes full = MinimalPe();
  for (std::size_t i = kSections + 40; i < 0x400; ++i) full[i] = 0xCC;  // no room for a header
  for (const Bytes* b : {&notPe, &truncated, &full}) {
    EXPECT_THROW(SetStringResource(*b, 1, u"x"), PackError);
  }
}

}  // namespace
}  // namespace parlo::pack::testing
