// A whole-file read whose buffer cannot be allocated reports failure instead of throwing into
// the window procedure that asked for the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/file_stream.h"
#include "support/tests/failing_allocation.h"

namespace parlo {
namespace {

TEST(AllocationFailure, ReadWholeFileGivesNoValue) {
  const std::size_t large = std::size_t(1) << 20;
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "parlo_allocation_failure.bin";
  {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::vector<char> bytes(large, 'x');
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  const std::u16string wide = path.u16string();
  ASSERT_TRUE(ReadWholeFile(wide));
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    parlo::testing::FailAllocationsFrom limit(large / 2);
    EXPECT_NO_THROW(bytes = ReadWholeFile(wide));
  }
  EXPECT_FALSE(bytes);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace parlo
