// Test helper: replaces the program's global operator new so that a test can make large
// allocations fail, as they do when a 32-bit process runs out of address space. Include it in
// exactly one source file of a test program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace parlo::testing {

// Allocations of at least this many bytes throw std::bad_alloc.
inline std::size_t failingAllocationSize = SIZE_MAX;

// Makes allocations of `bytes` or more fail while it lives.
class FailAllocationsFrom {
 public:
  explicit FailAllocationsFrom(std::size_t bytes) { failingAllocationSize = bytes; }
  FailAllocationsFrom(const FailAllocationsFrom&) = delete;
  FailAllocationsFrom& operator=(const FailAllocationsFrom&) = delete;
  ~FailAllocationsFrom() { failingAllocationSize = SIZE_MAX; }
};

}  // namespace parlo::testing

// The compiler takes free() in a replaced operator delete for a mismatch; here both ends are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (size >= parlo::testing::failingAllocationSize) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
