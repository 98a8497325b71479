/*
 * Records an outline as a list of verbs and a separate list of their points, which readers must
 * walk in step.
 */
#include "engine/render/path.h"

namespace parlo::render {

void Path::MoveTo(Point p) {
  verbs_.push_back(Verb::Move);
  points_.push_back(p);
  open_ = true;
  start_ = p;
}

void Path::EnsureStarted() {
  // start_ outlives Close, so drawing resumes at the closed subpath's start.
  if (!open_) MoveTo(start_);
}

void Path::LineTo(Point p) {
  EnsureStarted();
  verbs_.push_back(Verb::Line);
  points_.push_back(p);
}

void Path::QuadTo(Point control, Point to) {
  EnsureStarted();
  verbs_.push_back(Verb::Quad);
  points_.push_back(control);
  points_.push_back(to);
}

void Path::Close() {
  if (!open_) return;
  verbs_.push_back(Verb::Close);
  open_ = false;
}

void Path::Clear() {
  verbs_.clear();
  points_.clear();
  open_ = false;
  start_ = {};
}

}  // namespace parlo::render
