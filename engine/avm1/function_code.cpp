/*
 * Maps an offset to an action index by binary search, which relies on `actions` being sorted by
 * offset.
 */
#include "engine/avm1/function_code.h"

#include <algorithm>

namespace parlo::avm1 {

size_t Script::IndexAt(std::uint32_t offset) const {
  auto it = std::lower_bound(actions.begin(), actions.end(), offset,
                             [](const Action& a, std::uint32_t o) { return a.offset < o; });
  return size_t(it - actions.begin());
}

}  // namespace parlo::avm1
