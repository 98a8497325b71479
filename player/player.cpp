/*
 * Ties parsed movies, the stage and the script engine together behind one object the host calls.
 * Loads end in Install, which records the level, hands the movie to the stage and, for level 0,
 * resets the clock and supplies the FlashVars. Tick then drives time: queued loads first, next the
 * frame, timers and queued actions, and heap collection last. Calls out to the host push a slot on
 * pendingReturns_, and while a slot is there both Tick and HandleInput do nothing.
 */
#include "player/player.h"

#include <chrono>
#include <utility>

#include "player/avm1_script_engine.h"
#include "player/file_url.h"
#include "player/plain_script_engine.h"

namespace parlo::player {
namespace {

constexpr uint32_t kDefaultBackground = 0xFFFFFF;

bool IsAbsoluteUrl(std::u16string_view url) {
  if (url.starts_with(u"/") || url.starts_with(u"\\")) return true;
  if (url.size() >= 2 && url[1] == u':') return true;  // drive letter
  return HasUrlScheme(url);
}

std::optional<int> TargetLevel(std::u16string_view target) {
  if (target == u"/" || target == u"_root") return 0;
  // The added ".x" turns the target into a variable path, so one parser serves both: "_level2"
  // becomes "_level2.x", level 2 with no clip names. A clip such as "a" leaves {a} in the path and
  // is refused, because only whole levels can be targets.
  if (auto path = ParseVariablePath(std::u16string(target) + u".x"); path && path->target.empty())
    return path->level;
  return std::nullopt;
}

}  // namespace

// The factories receive the player while it is still being built. script_ is null while
// makeRenderer runs, so a renderer must not ask for Scripts() in its constructor.
Player::Player(PlayerContainer& container, const EngineParts& parts) : container_(container) {
  if (parts.makeRenderer) renderer_ = parts.makeRenderer(*this);
  script_ =
      parts.makeScriptEngine ? parts.makeScriptEngine(*this) : std::make_unique<Avm1ScriptEngine>(*this);
  stage_.SetScriptHost(script_.get());
  stage_.SetWarningOutput([this](std::string_view text) {
    Trace(u"Warning: " + std::u16string(text.begin(), text.end()));  // the warnings are ASCII
  });
}

// script_ is destroyed before stage_, which is declared earlier. Clearing the host first keeps the
// stage from holding a pointer to a dead engine while the remaining members go.
Player::~Player() { stage_.SetScriptHost(nullptr); }

std::u16string Player::ResolveUrl(std::u16string_view url) const {
  if (base_.empty() || url.empty() || IsAbsoluteUrl(url)) return std::u16string(url);
  std::u16string joined = base_;
  char16_t last = joined.back();
  // A base with "://" is joined with a slash, others with a backslash: "C:\movies" and "a.swf"
  // give "C:\movies\a.swf". A base that already ends in either separator gets none.
  if (last != u'/' && last != u'\\') joined += joined.find(u"://") != joined.npos ? u'/' : u'\\';
  return joined + std::u16string(url);
}

// The common end of every load. A null movie returns before anything is touched, so a failed parse
// leaves the level's old movie playing.
bool Player::Install(int level, std::shared_ptr<const swf::Movie> movie, std::u16string url) {
  if (!movie) return false;
  Level& l = levels_[level];
  // Copied rather than moved, since the frame rate and LoadLevel below still need the pointer.
  l.movie = movie;
  l.url = std::move(url);
  if (level == 0) {
    // Level 0 alone sets the pace of the whole player. The new clock has no start time yet; the
    // next Tick gives it one, so time spent loading does not count as frames due.
    clock_ = stage::FrameClock(stage::FramesPerSecond(movie->frameRate));
    clockStarted_ = false;
  }
  l.root = stage_.LoadLevel(level, std::move(movie));
  // This has to follow LoadLevel: an engine may empty the level in LevelLoaded, as
  // PlainScriptEngine does, and variables set earlier would go with it.
  if (level == 0 && !flashVars_.empty()) script_->SetRootVariables(0, DecodeFlashVars(flashVars_));
  return true;
}

bool Player::PutParsedMovie(int level, std::shared_ptr<const swf::Movie> movie, std::u16string url) {
  if (level < 0) return false;
  return Install(level, std::move(movie), std::move(url));
}

bool Player::PutMovieBytes(std::span<const uint8_t> bytes) {
  std::u16string error;
  return Install(0, swf::ParseMovie(bytes, error), u"");
}

bool Player::PutMovie(std::u16string_view url) { return LoadMovie(0, url); }

bool Player::LoadMovie(int level, std::u16string_view url) {
  if (level < 0 || url.empty()) return false;
  // Fetched and parsed before the level is changed. The level then stores the resolved URL, not
  // the text the caller passed.
  auto movie = FetchMovie(url);
  return movie && Install(level, std::move(movie), ResolveUrl(url));
}

std::shared_ptr<const swf::Movie> Player::FetchMovie(std::u16string_view url) {
  if (url.empty()) return nullptr;
  auto bytes = container_.FetchResource(ResolveUrl(url));
  if (!bytes) return nullptr;
  std::u16string error;
  return swf::ParseMovie(*bytes, error);
}

bool Player::UnloadMovie(int level) {
  // Erasing our record first drops the root pointer before the stage lets go of the clip it points
  // to.
  if (!levels_.erase(level)) return false;
  stage_.UnloadLevel(level);
  return true;
}

// True means only that the load was queued. A failed fetch or parse later leaves the level as it
// was and is not reported to the script.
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

bool Player::Tick(double nowMs) {
  // A script waiting for its host (a modal box's message loop may tick us meanwhile) is not
  // interrupted by frames, and nothing is collected under it.
  if (!pendingReturns_.empty()) return false;
  bool changed = false;
  // The queue is emptied before it is walked, so a load queued meanwhile waits for the next tick
  // instead of growing the vector under the loop.
  auto loads = std::exchange(queuedLoads_, {});
  // LoadMovie stands left of the || so that an earlier success cannot skip the remaining loads.
  for (const auto& [level, url] : loads) changed = LoadMovie(level, url) || changed;
  // Comes after the loads because one into level 0 clears clockStarted_; its clock then starts at
  // this tick's time.
  if (!clockStarted_) {
    clock_.Start(nowMs);
    clockStarted_ = true;
  }
  bool due = clock_.Due(nowMs);
  changed = stage_.RunFrame(due) || changed;
  script_->Timers(nowMs);
  // Runs what the timers have just queued, so it must come after Timers.
  changed = stage_.DrainActions() > 0 || changed;
  // A safe point: between frames, no script running.
  stage_.GetHeap().CollectIfDue();
  return changed;
}

// The shared shape of the level 0 controls: find the root, apply the step, then run the actions it
// queued so that their effects are in place on return. True says that a movie was there, not that
// the step moved anything; Play on a movie already playing is also true.
template <class Step>
bool Player::Drive(Step step) {
  Level* l = MainLevel();
  if (!l) return false;
  step(*l->root);
  stage_.DrainActions();
  return true;
}

bool Player::GotoFrame(int32_t frame) {
  Level* l = MainLevel();
  // Frames count from 0, so a movie of 10 frames accepts 9 and refuses 10.
  if (!l || frame < 0 || size_t(frame) >= l->root->FrameCount()) return false;
  return Drive([&](stage::MovieClip& root) { stage_.GotoFrame(root, size_t(frame)); });
}

// Does not use Drive, which knows only level 0, while the target here may name another level.
bool Player::GotoLabel(std::u16string_view target, std::u16string_view label) {
  auto level = TargetLevel(target);
  if (!level) return false;
  auto it = levels_.find(*level);
  if (it == levels_.end()) return false;
  if (!stage_.GotoLabel(*it->second.root, label)) return false;
  stage_.DrainActions();
  return true;
}

bool Player::Play() {
  return Drive([&](stage::MovieClip& root) { stage_.Play(root); });
}
bool Player::Stop() {
  return Drive([&](stage::MovieClip& root) { stage_.Stop(root); });
}
bool Player::Rewind() {
  return Drive([&](stage::MovieClip& root) {
    // The playhead ends at frame 0 stopped, unless an action drained by Drive starts it again.
    stage_.Stop(root);
    stage_.GotoFrame(root, 0);
  });
}
bool Player::StepForward() {
  return Drive([&](stage::MovieClip& root) { stage_.NextFrame(root); });
}
bool Player::StepBack() {
  return Drive([&](stage::MovieClip& root) { stage_.PrevFrame(root); });
}
bool Player::SetLooping(bool loop) {
  return Drive([&](stage::MovieClip& root) { root.looping = loop; });
}

std::optional<size_t> Player::CurrentFrame() const {
  const Level* l = MainLevel();
  if (!l) return std::nullopt;
  return l->root->CurrentFrame();
}
bool Player::IsPlaying() const { return MainLevel() && MainLevel()->root->Playing(); }
bool Player::IsLooping() const { return MainLevel() && MainLevel()->root->looping; }

bool Player::SetBackgroundColor(int32_t rgb) {
  if (rgb == -1) {
    // An empty optional means no host colour. A plain number could not express that, since 0 is a
    // valid black.
    background_.reset();
    return true;
  }
  if (rgb < 0 || rgb > 0xFFFFFF) return false;
  background_ = uint32_t(rgb);
  return true;
}

uint32_t Player::BackgroundColor() const {
  // The host's colour wins, then the movie's own, then the default.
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
  // Checked here because an engine may accept any level number: PlainScriptEngine would store the
  // value and report success without a movie.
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
  // The movie's own callbacks (its script engine's) first, then those the host code added.
  std::optional<ExternalValue> result = script_->CallExternal(call->name, call->arguments);
  if (!result) {
    auto it = callbacks_.find(call->name);
    if (it == callbacks_.end()) return false;
    // Copy: the callback may replace itself while it runs.
    ExternalCallback callback = it->second;
    result = callback(call->arguments);
  }
  // Actions the callback queued run before the reply is handed back. The false returns above leave
  // reply untouched.
  stage_.DrainActions();
  reply = EncodeValue(*result);
  if (reply.size() > kCallFunctionReplyLimit) {
    size_t cut = kCallFunctionReplyLimit;
    // With a cut of 1023 the last unit kept is reply[1022]. If that is 0xD83D, the first half of a
    // pair, the cut becomes 1022 and the whole character goes.
    if (reply[cut - 1] >= 0xD800 && reply[cut - 1] < 0xDC00) --cut;  // never half a pair
    reply.resize(cut);
  }
  return true;
}

std::optional<ExternalValue> Player::CallContainer(std::u16string_view name,
                                                   const std::vector<ExternalValue>& args) {
  // The slots form a stack because calls can nest: the host may call into the movie while
  // answering, and that may call out again. SetReturnValue fills the last slot, so an answer
  // reaches the innermost waiting call.
  pendingReturns_.emplace_back();
  bool delivered = container_.DeliverExternalCall(EncodeInvoke(name, args));
  // Looked up again through back() rather than by a reference kept from above, as nested calls may
  // have made the vector reallocate.
  std::optional<std::u16string> answer = std::move(pendingReturns_.back());
  pendingReturns_.pop_back();
  if (!delivered || !answer) return std::nullopt;
  return ParseValue(*answer);
}

bool Player::SetReturnValue(std::u16string_view text) {
  if (pendingReturns_.empty()) return false;
  // A second answer to the same call replaces the first.
  pendingReturns_.back() = std::u16string(text);
  return true;
}

bool Player::HandleInput(InputEvent event) {
  if (!pendingReturns_.empty()) return false;  // as for Tick
  StageView view = View(event.viewWidth, event.viewHeight);
  // Window pixels become stage coordinates: with offset 100 and scale 2, x 300 gives (300 - 100) /
  // 2 = 100. A scale of 0 gives 0 instead of a division by zero.
  event.stageX = view.scaleX > 0 ? (event.x - view.offsetX) / view.scaleX : 0;
  event.stageY = view.scaleY > 0 ? (event.y - view.offsetY) / view.scaleY : 0;
  bool changed = false;
  using K = InputEvent::Kind;
  if (event.kind == K::MouseMove || event.kind == K::MouseDown || event.kind == K::MouseUp)
    changed = stage_.MouseInput(event.kind, event.stageX, event.stageY);
  // Input stands first so the script engine receives the event even when the stage has already
  // reported a change.
  return script_->Input(event) || changed;
}

StageView Player::View(int32_t width, int32_t height) const {
  const Level* l = MainLevel();
  // Without a movie the view is computed from an empty rectangle, so painting and input still work
  // before the first load.
  return PlaceStage(l ? l->movie->frameRect : swf::Rect{}, scale_, align_, width, height);
}

uint32_t Player::Background() const {
  // Like the control, an opaque player fills its whole window, letterbox included, with the
  // background; a transparent player leaves everything the movie does not draw see-through.
  return transparent_ ? 0 : 0xFF000000u | BackgroundColor();
}

void Player::Paint(PixelBuffer& target) const {
  target.Fill(Background());
  if (renderer_) renderer_->Draw(stage_, View(target.width, target.height), target);
}

std::vector<render::IntRect> Player::Repaint(PixelBuffer& target) const {
  if (renderer_) return renderer_->Redraw(stage_, View(target.width, target.height), target, Background());
  target.Fill(Background());
  // With no renderer to track changes, the whole buffer is cleared and reported as drawn.
  return {{0, 0, target.width, target.height}};
}

double PlayerContainer::ClockEpochMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace parlo::player
