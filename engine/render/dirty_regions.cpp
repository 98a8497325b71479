#include "engine/render/dirty_regions.h"

namespace parlo::render {
namespace {

// Past this many rectangles, one around them all costs less than the walks over the tree.
constexpr size_t kMaxRegions = 16;

int64_t Area(const IntRect& r) { return r.Empty() ? 0 : int64_t(r.Width()) * r.Height(); }

// Sharing an edge or a corner counts: drawing them apart gains nothing.
bool Touch(const IntRect& a, const IntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

IntRect Union(const IntRect& a, const IntRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::vector<IntRect> MergeRegions(std::vector<IntRect> rects, const IntRect& limit) {
  std::vector<IntRect> out;
  IntRect all;
  for (const IntRect& r : rects)
    if (IntRect c = r.Intersect(limit); !c.Empty()) {
      out.push_back(c);
      all = Union(all, c);
    }
  // So many that merging them would cost more than it saves.
  if (out.size() > kMaxRegions * 4) return {all};
  // Merging can make a rectangle reach others it did not touch before: repeat until none do.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size();) {
        IntRect u = Union(out[i], out[j]);
        // A union at most a quarter larger than its parts draws no more than the parts would.
        if (Touch(out[i], out[j]) || Area(u) * 4 <= (Area(out[i]) + Area(out[j])) * 5) {
          out[i] = u;
          out[j] = out.back();
          out.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
  if (out.size() > kMaxRegions) return {all};
  return out;
}

}  // namespace parlo::render
