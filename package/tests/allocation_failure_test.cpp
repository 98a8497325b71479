// Embedded content whose buffer cannot be allocated fails the way its callers handle (no value)
// instead of throwing into a window procedure.
#include <gtest/gtest.h>
#include <zlib.h>

#include "package/embedded_content.h"
#include "support/tests/failing_allocation.h"

namespace parlo {
namespace {

using parlo::testing::FailAllocationsFrom;
constexpr std::size_t kLarge = std::size_t(1) << 20;

TEST(AllocationFailure, BlobContentGivesNoValue) {
  Blob blob;
  blob.bytes.assign(kLarge, 0x5A);
  ASSERT_TRUE(BlobContent(blob));
  FailAllocationsFrom limit(kLarge / 2);
  std::optional<std::vector<std::uint8_t>> content;
  EXPECT_NO_THROW(content = BlobContent(blob));
  EXPECT_FALSE(content);
}

TEST(AllocationFailure, UnpackContentGivesNoValue) {
  // A megabyte of zeros deflates to about a kilobyte: only the output buffer is large.
  const std::vector<std::uint8_t> plain(kLarge, 0);
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> deflated(size);
  ASSERT_EQ(compress(deflated.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
  deflated.resize(size);
  UnscrambleBytes(deflated, ScrambleKind::kSplash);  // the scramble is its own inverse
  const PackedBytes field{deflated, static_cast<std::int32_t>(kLarge)};
  ASSERT_EQ(UnpackContent(field, ScrambleKind::kSplash), plain);
  FailAllocationsFrom limit(kLarge / 2);
  std::optional<std::vector<std::uint8_t>> content;
  EXPECT_NO_THROW(content = UnpackContent(field, ScrambleKind::kSplash));
  EXPECT_FALSE(content);
}

}  // namespace
}  // namespace parlo
