// "qov.Application.Timer": numbered high-resolution timers whose ticks come back to the movie as
// events. The system timer is behind MultimediaTimer; multimedia_timer_win.* is the real one.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "bridge/command_bridge.h"
#include "modules/built_in_method.h"

namespace parlo {

inline constexpr char16_t kTimerModuleName[] = u"qov.Application.Timer";
// Splits nothing out of a count, so the count reaches the movie as one argument.
inline constexpr std::u16string_view kTickSeparator = u"@~~@}{~@~@}{~";

class MultimediaTimer {
 public:
  // The timer raises its ticks on the form of that id, looked up in the bridge at every tick.
  MultimediaTimer(const CommandBridge& bridge, std::int32_t formId) : bridge_(bridge), formId_(formId) {}
  MultimediaTimer(const MultimediaTimer&) = delete;
  MultimediaTimer& operator=(const MultimediaTimer&) = delete;
  virtual ~MultimediaTimer() = default;
  // Only "periodic" false makes a one-shot timer.
  virtual void Start(std::int32_t timerId, std::int32_t intervalMs, bool periodic) = 0;
  // Harmless when it is not running.
  virtual void Stop() = 0;
  // One expiry: "onAppTimer<id>" and the Timer<id> event on the form when it is still registered,
  // then the count goes up (also when the form is gone), so the first tick reports 0.
  virtual void Tick();

  std::int32_t timerId() const { return timerId_; }
  std::int32_t formId() const { return formId_; }
  std::int32_t tickCount() const { return tickCount_; }

 protected:
  const CommandBridge& bridge_;
  std::int32_t timerId_ = 0;
  std::int32_t formId_;
  std::int32_t tickCount_ = 0;
};

// Makes a stopped timer for a form id.
using TimerFactory = std::function<std::unique_ptr<MultimediaTimer>(std::int32_t formId)>;

class TimerModule final : public BuiltInModule {
 public:
  explicit TimerModule(TimerFactory factory)
      : BuiltInModule(kTimerModuleName), factory_(std::move(factory)) {}
  ~TimerModule() { Destroy(); }

  bool Initialise() override;
  // Releases the methods, then stops and destroys every timer.
  void Shutdown() override;

  using Table = std::map<std::int32_t, std::unique_ptr<MultimediaTimer>>;
  const Table& timers() const { return timers_; }

 private:
  TimerFactory factory_;
  Table timers_;
};

}  // namespace parlo
