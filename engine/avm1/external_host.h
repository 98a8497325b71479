// ExternalInterface as the script engine sees its container: one door out (a call the container
// answers) and the callbacks the movie registered for the container to call in.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "engine/avm1/value.h"

namespace parlo::avm1 {

class Machine;

class ExternalHost {
 public:
  virtual ~ExternalHost() = default;
  // Whether a container listens at all (ExternalInterface.available).
  virtual bool Available() const = 0;
  // Calls the container's function `name` and waits for its answer; nothing when the container
  // did not answer or its answer could not be read. Values the answer holds live on m's heap.
  virtual std::optional<Value> Call(Machine& m, std::u16string_view name, std::span<const Value> args) = 0;
};

// One addCallback registration: `function` called with `self` as `this`.
struct ExternalCallback {
  Value self;
  Value function;
};

}  // namespace parlo::avm1
