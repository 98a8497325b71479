// Script arithmetic and number texts must come out the same in the native and the 32-bit Windows
// build. The x87 unit would round each result twice, first to its 64-bit significand and then to
// a double; the operands below sit where the two roundings part: the exact result lies just above
// the midpoint between two doubles, the first rounding lands on the midpoint and the second rounds
// it to even, one unit too low.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace parlo {
namespace {

struct Rounded {
  double value;
  std::uint64_t bits;
  const char* text;
};

std::string Text(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

TEST(FloatingPoint, SumsAndProductsRoundOnceInEveryBuild) {
  // volatile: computed at run time by the build's own arithmetic, not folded by the compiler.
  volatile double one = 1.0, small = 0x1.0000008p-53;  // 2^-53 + 2^-80
  volatile double a = 0x1.27365a6456ba5p+0, b = 0x1.63fdaf7759a4fp+0;
  const Rounded cases[] = {{one + small, 0x3FF0000000000001u, "1.0000000000000002"},
                           {a * b, 0x3FF9A84EA6842DCDu, "1.6035906319183255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value), c.bits) << c.text;
    EXPECT_EQ(Text(c.value), c.text);
  }
}

}  // namespace
}  // namespace parlo
