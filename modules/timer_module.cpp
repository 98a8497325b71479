/*
 * Keeps a table of timers under ids chosen by the caller and turns each expiry into a call and an
 * event on a form. The methods added by Initialise share that table: "start" fills it through the
 * factory, while "stop" and "stopAll" only halt what is in it. A timer knows its form by id alone,
 * so a form may go away while its timers run.
 */
#include "modules/timer_module.h"

#include "bridge/event_delivery.h"
#include "bridge/text_tools.h"
#include "support/text_conversion.h"

namespace parlo {

void MultimediaTimer::Tick() {
  if (FormInterface* form = bridge_.FindForm(formId_)) {
    const std::u16string id = DecimalText(timerId_);
    const std::u16string count = DecimalText(tickCount_);
    SendEvent(*form, u"onAppTimer" + id, count, kTickSeparator);
    SendEvent(*form, kDispatchEventName, u"Timer" + id + u"{}Application.Timer{}{}count<{z}>" + count, u"{}");
  }
  ++tickCount_;
}

bool TimerModule::Initialise() {
  using TextTools::ReadInteger;
  Add(u"start", [this](FormInterface& form, const ArgumentList& a) {
    if (a.size() < 3) return std::u16string();
    const std::int32_t id = ReadInteger(a[0]);
    // The timer held under this id leaves the table stopped and destroyed, so it never fires again.
    if (auto old = timers_.find(id); old != timers_.end()) {
      old->second->Stop();
      timers_.erase(old);
    }
    // When the factory gives nothing, the id is left without a timer, as the old one is already
    // gone.
    auto timer = factory_(form.GetId());
    if (!timer) return std::u16string();
    timer->Start(id, ReadInteger(a[1]), a[2] != u"false");
    // The id is free after the erase above, so this always inserts.
    timers_.emplace(id, std::move(timer));
    return std::u16string();
  });
  Add(u"stop", [this](FormInterface&, const ArgumentList& a) {
    if (a.empty()) return std::u16string();
    if (auto it = timers_.find(ReadInteger(a[0])); it != timers_.end()) it->second->Stop();
    return std::u16string();
  });
  Add(u"stopAll", [this](FormInterface&, const ArgumentList&) {
    for (auto& [id, timer] : timers_) timer->Stop();
    return std::u16string();
  });
  return true;
}

void TimerModule::Shutdown() {
  RuntimeModule::Shutdown();
  for (auto& [id, timer] : timers_) timer->Stop();
  timers_.clear();
}

}  // namespace parlo
