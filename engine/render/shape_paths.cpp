#include "engine/render/shape_paths.h"

#include <map>
#include <utility>

namespace parlo::render {
namespace {

struct Piece {
  int32_t x0, y0, cx, cy, x1, y1;
  bool curve;
};

using Key = std::pair<int32_t, int32_t>;

void Append(Path& path, const Piece& p) {
  if (p.curve)
    path.QuadTo({double(p.cx), double(p.cy)}, {double(p.x1), double(p.y1)});
  else
    path.LineTo({double(p.x1), double(p.y1)});
}

// Joins pieces end to start. Pieces are tried in their order, so an outline drawn in one go comes
// out as it was drawn.
Path JoinContours(const std::vector<Piece>& pieces) {
  std::multimap<Key, size_t> starts;
  for (size_t i = 0; i < pieces.size(); ++i) starts.emplace(Key{pieces[i].x0, pieces[i].y0}, i);
  std::vector<bool> used(pieces.size(), false);
  Path path;
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    Key start{pieces[first].x0, pieces[first].y0};
    path.MoveTo({double(start.first), double(start.second)});
    size_t at = first;
    while (true) {
      used[at] = true;
      Append(path, pieces[at]);
      Key end{pieces[at].x1, pieces[at].y1};
      if (end == start) break;
      // The next unused piece from here; the one that follows in the shape's order first.
      auto [lo, hi] = starts.equal_range(end);
      size_t next = SIZE_MAX;
      for (auto it = lo; it != hi; ++it) {
        if (used[it->second]) continue;
        if (next == SIZE_MAX || (it->second > at && (next < at || it->second < next))) next = it->second;
      }
      if (next == SIZE_MAX) break;
      at = next;
    }
    path.Close();
  }
  return path;
}

Path LinePath(const std::vector<Piece>& pieces) {
  Path path;
  bool open = false;
  Key start{}, end{};
  for (const Piece& p : pieces) {
    Key from{p.x0, p.y0};
    if (!open || from != end) {
      if (open && end == start) path.Close();
      path.MoveTo({double(p.x0), double(p.y0)});
      start = from;
      open = true;
    }
    Append(path, p);
    end = {p.x1, p.y1};
  }
  if (open && end == start) path.Close();
  return path;
}

}  // namespace

ShapePaths BuildShapePaths(const swf::ShapeDefinition& shape) {
  std::map<uint32_t, std::vector<Piece>> fills, lines;
  for (const swf::Edge& e : shape.edges) {
    Piece forward{e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, e.curve};
    Piece backward{e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve};
    // An edge with the same fill on both sides bounds nothing.
    if (e.fill0 != e.fill1) {
      if (e.fill1 && e.fill1 <= shape.fills.size()) fills[e.fill1 - 1].push_back(forward);
      if (e.fill0 && e.fill0 <= shape.fills.size()) fills[e.fill0 - 1].push_back(backward);
    }
    if (e.line && e.line <= shape.lines.size()) lines[e.line - 1].push_back(forward);
  }
  ShapePaths out;
  for (auto& [style, pieces] : fills) out.fills.push_back({style, JoinContours(pieces)});
  for (auto& [style, pieces] : lines) out.lines.push_back({style, LinePath(pieces)});
  return out;
}

}  // namespace parlo::render
