#include "engine/stage/heap.h"

#include <algorithm>

namespace parlo::stage {

void Tracer::Mark(const Cell* cell) {
  if (!cell || cell->marked_) return;
  Cell* c = const_cast<Cell*>(cell);
  c->marked_ = true;
  gray_.push_back(c);
}

Heap::~Heap() {
  // Cells may refer to each other in any order; none touches another in its destructor.
  cells_.clear();
}

void Heap::RemoveRoots(const RootSource* source) { std::erase(sources_, source); }

size_t Heap::Collect() {
  Tracer tracer;
  for (const RootSource* s : sources_) s->TraceRoots(tracer);
  for (auto& [cell, count] : pins_) tracer.Mark(cell);
  // An explicit gray stack: deep display trees and long script chains never recurse.
  while (!tracer.gray_.empty()) {
    Cell* c = tracer.gray_.back();
    tracer.gray_.pop_back();
    c->Trace(tracer);
  }
  size_t before = cells_.size();
  std::erase_if(cells_, [](const std::unique_ptr<Cell>& c) { return !c->marked_; });
  for (auto& c : cells_) c->marked_ = false;
  allocatedSinceCollection_ = 0;
  liveAfterCollection_ = cells_.size();
  ++collections_;
  return before - cells_.size();
}

size_t Heap::CollectIfDue() {
  // Walk once the heap has grown by half since the last walk (and by a minimum).
  if (allocatedSinceCollection_ < std::max<size_t>(256, liveAfterCollection_ / 2)) return 0;
  return Collect();
}

}  // namespace parlo::stage
