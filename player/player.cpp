#include "player/player.h"

#include <utility>

#include "player/plain_script_engine.h"

namespace parlo::player {
namespace {

constexpr uint32_t kDefaultBackground = 0xFFFFFF;

bool IsAbsoluteUrl(std::u16string_view url) {
  if (url.starts_with(u"/") || url.starts_with(u"\\")) return true;
  if (url.size() >= 2 && url[1] == u':') return true;  // drive letter
  size_t colon = url.find(u':');
  if (colon == url.npos || colon < 2) return false;
  for (char16_t c : url.substr(0, colon))
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
          c == u'-' || c == u'.'))
      return false;
  return true;
}

std::optional<int> TargetLevel(std::u16string_view target) {
  if (target == u"/" || target == u"_root") return 0;
  if (auto path = ParseVariablePath(std::u16string(target) + u".x"); path && path->target.empty())
    return path->level;
  return std::nullopt;
}

}  // namespace

Player::Player(PlayerContainer& container, const EngineParts& parts) : container_(container) {
  if (parts.makeRenderer) renderer_ = parts.makeRenderer(*this);
  script_ = parts.makeScriptEngine ? parts.makeScriptEngine(*this) : std::make_unique<PlainScriptEngine>();
}

Player::~Player() = default;

void Player::ForEachObserver(const std::function<void(LevelObserver&)>& f) {
  if (renderer_) f(*renderer_);
  f(*script_);
}

std::u16string Player::ResolveUrl(std::u16string_view url) const {
  if (base_.empty() || url.empty() || IsAbsoluteUrl(url)) return std::u16string(url);
  std::u16string joined = base_;
  char16_t last = joined.back();
  if (last != u'/' && last != u'\\') joined += joined.find(u"://") != joined.npos ? u'/' : u'\\';
  return joined + std::u16string(url);
}

bool Player::Install(int level, std::shared_ptr<const Movie> movie, std::u16string url) {
  if (!movie) return false;
  if (levels_.contains(level)) ForEachObserver([&](LevelObserver& o) { o.LevelUnloaded(level); });
  Level& l = levels_[level];
  l.movie = std::move(movie);
  l.timeline = std::make_unique<Timeline>(*l.movie);
  l.url = std::move(url);
  l.started = false;
  if (level == 0) {
    clock_ = FrameClock(FramesPerSecond(l.movie->frameRate));
    clockStarted_ = false;
  }
  ForEachObserver([&](LevelObserver& o) { o.LevelLoaded(level); });
  if (level == 0 && !flashVars_.empty()) script_->SetRootVariables(0, DecodeFlashVars(flashVars_));
  return true;
}

bool Player::PutMovieBytes(std::span<const uint8_t> bytes) {
  std::u16string error;
  return Install(0, ParseMovie(bytes, error), u"");
}

bool Player::PutMovie(std::u16string_view url) { return LoadMovie(0, url); }

bool Player::LoadMovie(int level, std::u16string_view url) {
  if (level < 0 || url.empty()) return false;
  std::u16string resolved = ResolveUrl(url);
  auto bytes = container_.FetchResource(resolved);
  if (!bytes) return false;
  std::u16string error;
  return Install(level, ParseMovie(*bytes, error), std::move(resolved));
}

bool Player::QueueLoadMovie(int level, std::u16string_view url) {
  if (level < 0 || url.empty()) return false;
  queuedLoads_.emplace_back(level, std::u16string(url));
  return true;
}

const Level* Player::FindLevel(int level) const {
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : &it->second;
}

Level* Player::MainLevel() {
  auto it = levels_.find(0);
  return it == levels_.end() ? nullptr : &it->second;
}

const Level* Player::MainLevel() const { return FindLevel(0); }

bool Player::Enter(int level, std::optional<size_t> frame) {
  if (!frame) return false;
  ForEachObserver([&](LevelObserver& o) { o.FrameEntered(level, *frame); });
  return true;
}

bool Player::Tick(double nowMs) {
  bool changed = false;
  auto loads = std::exchange(queuedLoads_, {});
  for (const auto& [level, url] : loads) changed = LoadMovie(level, url) || changed;
  if (!clockStarted_) {
    clock_.Start(nowMs);
    clockStarted_ = true;
  }
  bool due = clock_.Due(nowMs);
  // Enter or advance every level; a level may be replaced meanwhile, so walk by number.
  std::vector<int> numbers;
  for (const auto& [n, l] : levels_) numbers.push_back(n);
  for (int n : numbers) {
    auto it = levels_.find(n);
    if (it == levels_.end()) continue;
    Level& l = it->second;
    if (!l.started) {
      l.started = true;
      changed = Enter(n, size_t(0)) || changed;
    } else if (due) {
      changed = Enter(n, l.timeline->Advance()) || changed;
    }
  }
  return changed;
}

template <class Step>
bool Player::Drive(Step step) {
  Level* l = MainLevel();
  if (!l) return false;
  l->started = true;
  std::optional<size_t> entered = step(*l->timeline);
  if (entered) Enter(0, entered);
  return true;
}

bool Player::GotoFrame(int32_t frame) {
  Level* l = MainLevel();
  if (!l || frame < 0 || size_t(frame) >= l->timeline->FrameCount()) return false;
  return Drive([&](Timeline& t) { return t.GotoFrame(size_t(frame)); });
}

bool Player::GotoLabel(std::u16string_view target, std::u16string_view label) {
  auto level = TargetLevel(target);
  if (!level) return false;
  auto it = levels_.find(*level);
  if (it == levels_.end()) return false;
  auto entered = it->second.timeline->GotoLabel(label);
  if (!entered) return false;
  it->second.started = true;
  return Enter(*level, entered);
}

bool Player::Play() {
  return Drive([](Timeline& t) {
    t.Play();
    return std::optional<size_t>();
  });
}
bool Player::Stop() {
  return Drive([](Timeline& t) {
    t.Stop();
    return std::optional<size_t>();
  });
}
bool Player::Rewind() {
  return Drive([](Timeline& t) { return t.Rewind(); });
}
bool Player::StepForward() {
  return Drive([](Timeline& t) { return t.StepForward(); });
}
bool Player::StepBack() {
  return Drive([](Timeline& t) { return t.StepBack(); });
}
bool Player::SetLooping(bool loop) {
  return Drive([loop](Timeline& t) {
    t.SetLooping(loop);
    return std::optional<size_t>();
  });
}

std::optional<size_t> Player::CurrentFrame() const {
  const Level* l = MainLevel();
  if (!l) return std::nullopt;
  return l->timeline->CurrentFrame();
}
bool Player::IsPlaying() const { return MainLevel() && MainLevel()->timeline->Playing(); }
bool Player::IsLooping() const { return MainLevel() && MainLevel()->timeline->Looping(); }

bool Player::SetBackgroundColor(int32_t rgb) {
  if (rgb == -1) {
    background_.reset();
    return true;
  }
  if (rgb < 0 || rgb > 0xFFFFFF) return false;
  background_ = uint32_t(rgb);
  return true;
}

uint32_t Player::BackgroundColor() const {
  if (background_) return *background_;
  const Level* l = MainLevel();
  if (l && l->movie->backgroundColor) return l->movie->backgroundColor->Packed();
  return kDefaultBackground;
}

bool Player::SetAlignMode(int32_t align) {
  if (align < 0 || align > kAlignAll) return false;
  align_ = align;
  return true;
}

bool Player::SetVariable(std::u16string_view name, std::u16string_view value) {
  auto path = ParseVariablePath(name);
  if (!path || !levels_.contains(path->level)) return false;
  return script_->SetVariable(*path, value);
}

std::optional<std::u16string> Player::GetVariable(std::u16string_view name) {
  auto path = ParseVariablePath(name);
  if (!path || !levels_.contains(path->level)) return std::nullopt;
  return script_->GetVariable(*path);
}

void Player::AddExternalCallback(std::u16string name, ExternalCallback callback) {
  callbacks_[std::move(name)] = std::move(callback);
}

bool Player::CallFunction(std::u16string_view request, std::u16string& reply) {
  auto call = ParseInvoke(request);
  if (!call) return false;
  auto it = callbacks_.find(call->name);
  if (it == callbacks_.end()) return false;
  // Copy: the callback may replace itself while it runs.
  ExternalCallback callback = it->second;
  reply = EncodeValue(callback(call->arguments));
  if (reply.size() > kCallFunctionReplyLimit) {
    size_t cut = kCallFunctionReplyLimit;
    if (reply[cut - 1] >= 0xD800 && reply[cut - 1] < 0xDC00) --cut;  // never half a pair
    reply.resize(cut);
  }
  return true;
}

std::optional<ExternalValue> Player::CallContainer(std::u16string_view name,
                                                   const std::vector<ExternalValue>& args) {
  pendingReturns_.emplace_back();
  bool delivered = container_.DeliverExternalCall(EncodeInvoke(name, args));
  std::optional<std::u16string> answer = std::move(pendingReturns_.back());
  pendingReturns_.pop_back();
  if (!delivered || !answer) return std::nullopt;
  return ParseValue(*answer);
}

bool Player::SetReturnValue(std::u16string_view text) {
  if (pendingReturns_.empty()) return false;
  pendingReturns_.back() = std::u16string(text);
  return true;
}

bool Player::HandleInput(InputEvent event) {
  StageView view = View(event.viewWidth, event.viewHeight);
  event.stageX = view.scaleX > 0 ? (event.x - view.offsetX) / view.scaleX : 0;
  event.stageY = view.scaleY > 0 ? (event.y - view.offsetY) / view.scaleY : 0;
  bool changed = false;
  ForEachObserver([&](LevelObserver& o) { changed = o.Input(event) || changed; });
  return changed;
}

StageView Player::View(int32_t width, int32_t height) const {
  const Level* l = MainLevel();
  return PlaceStage(l ? l->movie->frameRect : FrameRect{}, scale_, align_, width, height);
}

void Player::Paint(PixelBuffer& target) const {
  // Like the control, an opaque player fills its whole window, letterbox included, with the
  // background; a transparent player leaves everything the movie does not draw see-through.
  target.Fill(transparent_ ? 0 : 0xFF000000u | BackgroundColor());
  if (renderer_) renderer_->Draw(View(target.width, target.height), target);
}

}  // namespace parlo::player
