/*
 * Keeps waiting actions in first-in, first-out lanes chosen by kind, and marks the cells they name
 * so that a collection cannot free them.
 */
#include "engine/stage/script_host.h"

namespace parlo::stage {

size_t ActionQueue::Lane(QueuedAction::Kind k) {
  switch (k) {
    case QueuedAction::Kind::InitAction:
      return 0;
    case QueuedAction::Kind::Initialize:
      return 1;
    case QueuedAction::Kind::Construct:
      return 2;
    default:
      return 3;
  }
}

bool ActionQueue::Pop(QueuedAction& out) {
  // Each call starts again at lane 0, so an InitAction queued while a Frame action runs overtakes
  // the Frame actions still waiting.
  for (auto& lane : lanes_) {
    if (lane.empty()) continue;
    out = std::move(lane.front());
    lane.pop_front();
    return true;
  }
  return false;
}

bool ActionQueue::Empty() const { return Size() == 0; }

size_t ActionQueue::Size() const {
  size_t n = 0;
  for (const auto& lane : lanes_) n += lane.size();
  return n;
}

void ActionQueue::Trace(Tracer& t) const {
  for (const auto& lane : lanes_)
    for (const QueuedAction& a : lane) {
      t.Mark(a.clip);
      t.Mark(a.object);
    }
}

}  // namespace parlo::stage
