// The one collected heap of a player: display objects and every object the script engine makes.
// Tracing and non-moving: a cell keeps its address for life. Collection runs only at safe points
// (between frames and host calls, when no script runs), from an explicit root set: the root
// sources registered with the heap, and every cell a Handle holds.
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace parlo::stage {

class Cell;

// Marks what a cell or a root source refers to.
class Tracer {
 public:
  void Mark(const Cell* cell);

 private:
  friend class Heap;
  std::vector<Cell*> gray_;
};

class Cell {
 public:
  virtual ~Cell() = default;
  // Mark every cell this one refers to.
  virtual void Trace(Tracer&) const {}

 private:
  friend class Heap;
  friend class Tracer;
  bool marked_ = false;
};

// Something outside the heap that refers into it: levels, the action queue, the script engine's
// globals, timers and callbacks.
class RootSource {
 public:
  virtual ~RootSource() = default;
  virtual void TraceRoots(Tracer&) const = 0;
};

class Heap {
 public:
  Heap() = default;
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto cell = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = cell.get();
    cells_.push_back(std::move(cell));
    ++allocatedSinceCollection_;
    return raw;
  }

  void AddRoots(const RootSource* source) { sources_.push_back(source); }
  void RemoveRoots(const RootSource* source);

  // Frees every cell no root reaches; answers how many were freed. Only at a safe point.
  size_t Collect();
  // Collects when enough was allocated since the last collection to be worth a walk.
  size_t CollectIfDue();

  size_t LiveCells() const { return cells_.size(); }
  size_t Collections() const { return collections_; }

 private:
  template <class T>
  friend class Handle;
  void Pin(Cell* c) { ++pins_[c]; }
  void Unpin(Cell* c) {
    auto it = pins_.find(c);
    if (it != pins_.end() && --it->second == 0) pins_.erase(it);
  }

  std::vector<std::unique_ptr<Cell>> cells_;
  std::vector<const RootSource*> sources_;
  std::unordered_map<Cell*, size_t> pins_;
  size_t allocatedSinceCollection_ = 0;
  size_t liveAfterCollection_ = 0;
  size_t collections_ = 0;
};

// A root the host keeps: the cell lives at least as long as the handle.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(Heap& heap, T* cell) : heap_(&heap), cell_(cell) {
    if (cell_) heap_->Pin(cell_);
  }
  Handle(const Handle& o) : Handle(*o.heap_, o.cell_) {}
  Handle& operator=(Handle o) {
    std::swap(heap_, o.heap_);
    std::swap(cell_, o.cell_);
    return *this;
  }
  ~Handle() {
    if (cell_) heap_->Unpin(cell_);
  }
  T* get() const { return cell_; }
  T* operator->() const { return cell_; }
  explicit operator bool() const { return cell_ != nullptr; }

 private:
  Heap* heap_ = nullptr;
  T* cell_ = nullptr;
};

}  // namespace parlo::stage
