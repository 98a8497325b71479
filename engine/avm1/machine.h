// Machine: the AVM1 script engine of one player, the stage's script host. It holds the globals
// and the built-in prototypes on the stage's heap, runs the queued actions, timers and calls,
// and converts values the way scripts see them (valueOf, toString).
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/avm1/external_host.h"
#include "engine/avm1/function_code.h"
#include "engine/avm1/object.h"
#include "engine/avm1/value.h"
#include "engine/stage/script_host.h"
#include "engine/stage/stage.h"

namespace parlo::avm1 {

// A script's throw, carried through native code back to the nearest Try.
struct ScriptThrow {
  Value value;
};
// A bound was reached (recursion, time): the whole script ends.
struct ScriptAbort {};

// The kinds of the entries of a scope chain.
enum ScopeKind : int { kScopeGlobal, kScopeTarget, kScopeLocal, kScopeWith };

struct Activation;

class Machine final : public stage::ScriptHost {
 public:
  explicit Machine(stage::Stage& stage);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A time limit per script that overrides the movie's (tests and fuzzing); 0 for the movie's own.
  void SetTimeLimitMs(double ms) { timeLimitMs_ = ms; }
  void SetTraceOutput(std::function<void(std::u16string_view)> out) { trace_ = std::move(out); }
  void TraceLine(std::u16string_view text) const {
    if (trace_) trace_(text);
  }

  // Where the movies that scripts load come from. `loadLevel` puts the movie at the URL into a
  // level (an empty URL unloads the level) and answers whether it did; `fetchMovie` answers the
  // movie at the URL, or nullptr. Without them nothing loads and every load fails.
  struct Loader {
    std::function<bool(int level, std::u16string_view url)> loadLevel;
    std::function<std::shared_ptr<const swf::Movie>(std::u16string_view url)> fetchMovie;
  };
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  // A load a script asked for, into a level or a clip (`clip` non-null); it takes effect after
  // the frame's actions, as a player's loads arrive later. `listener`, a MovieClipLoader, hears
  // how it went.
  void QueueLoad(int level, Object* clip, std::u16string url, Object* listener = nullptr);

  // ScriptHost.
  void LevelLoaded(int level, stage::MovieClip& root) override;
  void Run(const stage::QueuedAction& action) override;
  // Keys and the mouse reach every clip's clip events (and the mouse its on-handlers), then the
  // listeners of Key and Mouse; a focused text field takes the typing first.
  bool Input(const stage::InputEvent& event) override;
  void Timers(double nowMs) override;
  void ActionsDrained() override;
  void TraceRoots(stage::Tracer& t) const override;

  // Where the movie's data loads (XML, LoadVars) go; without one every load fails.
  using ResourceHandler = std::function<std::optional<std::vector<uint8_t>>(std::u16string_view url)>;
  void SetResourceHandler(ResourceHandler handler) { resources_ = std::move(handler); }
  // Fetches `url` for `target` on the next timer pass, then calls the target's onData with the
  // text (UTF-8, or Latin-1 when it is not), or with undefined when the load failed.
  void LoadData(Object* target, std::u16string url);

  // Where the wall clock stood at the machine's time zero, in ms since 1970 (asked once); the
  // system clock without one. Dates read it plus the machine's time.
  void SetClockEpoch(std::function<double()> epoch) { epoch_ = std::move(epoch); }
  double WallClockMs();

  // Where fscommand goes: the command and its argument, for the host to take or leave.
  void SetFsCommandHandler(std::function<void(std::u16string_view, std::u16string_view)> handler) {
    fsCommand_ = std::move(handler);
  }
  void FsCommand(std::u16string_view command, std::u16string_view args) const {
    if (fsCommand_) fsCommand_(command, args);
  }
  // A clip a script placed: its class, the properties of `init`, its initialize and construct
  // events and its constructor, now.
  void ConstructPlaced(stage::MovieClip& clip, Object* init);

  // Runs a DoAction-like block on `clip`'s timeline.
  void RunBlock(std::span<const uint8_t> code, const std::shared_ptr<const swf::Movie>& movie,
                stage::MovieClip* clip);

  stage::Stage& GetStage() { return stage_; }
  stage::Heap& GetHeap() { return stage_.GetHeap(); }
  int Version() const { return version_; }
  bool CaseSensitive() const { return version_ >= 7; }
  double NowMs() const { return nowMs_; }

  // Objects.
  Object* Make(Object* prototype, ObjectClass cls = ObjectClass::Object);
  Object* NewObject() { return Make(objectProto); }
  Object* NewArray(std::vector<Value> elements = {});
  Object* NewNative(NativeFunction fn, NativeFunction construct = nullptr);
  Object* NewScriptFunction(std::shared_ptr<const FunctionCode> code, const Activation& where);
  Object* ToObject(const Value& v);  // nullptr for undefined and null
  Object* ClipObject(stage::DisplayObject* d);
  // What a reference to a display object stands for: the instance itself while it is on the
  // stage; once it left, whatever instance answers to its path now, else nullptr (and for
  // objects that stand for no display object).
  stage::DisplayObject* Live(const Object* o) const;
  // The same, but the clip whose unload handlers run still answers to them.
  stage::DisplayObject* Display(const Object* o) const {
    stage::DisplayObject* d = Live(o);
    return d || !o || o->display != unloading_ ? d : unloading_;
  }
  stage::MovieClip* AsClip(const Value& v) const;

  // Properties, as scripts see them: getters, setters, the prototype chain, arrays and clips.
  Value Get(Object* o, std::u16string_view name);
  Value GetValue(const Value& base, std::u16string_view name);
  void Set(Object* o, std::u16string_view name, Value v);
  bool Has(Object* o, std::u16string_view name);
  Property* FindProperty(Object* o, std::u16string_view name, Object** holder = nullptr);
  bool Delete(Object* o, std::u16string_view name);
  // The enumerable names, own first then inherited, as for..in meets them.
  std::vector<std::u16string> EnumerableNames(Object* o);

  // Calls and conversions.
  Value Call(const Value& fn, Object* self, std::span<const Value> args);
  Value CallMethod(Object* self, std::u16string_view name, std::span<const Value> args);
  Value Construct(const Value& ctor, std::span<const Value> args);
  Value ToPrimitive(const Value& v, bool stringHint = false);
  double Num(const Value& v);
  std::u16string Str(const Value& v);
  bool Bool(const Value& v) const;
  bool InstanceOf(Object* o, Object* ctor);

  // Target paths ("/a/b", "_level0.a", "../b") from `base`; nullptr when nothing answers.
  Value ResolvePath(std::u16string_view path, Activation& act);
  // The same as from a script running on `clip`'s timeline.
  Value ResolvePathFrom(stage::MovieClip* clip, std::u16string_view path);
  // Follows the names of a path from `cur`; undefined unless every step is an object.
  Value WalkPath(Value cur, std::span<const std::u16string_view> segments);
  std::u16string TargetPathOf(stage::DisplayObject* d) const;  // "_level0.a.b"
  std::u16string SlashPathOf(stage::DisplayObject* d) const;   // "/a/b"

  // What input left behind, as Key and Mouse and the clips' _xmouse answer it.
  struct InputState {
    std::vector<uint32_t> keysDown;  // virtual key codes
    uint32_t lastKey = 0;
    char16_t lastCharacter = 0;
    double mouseX = 0, mouseY = 0;  // stage twips
    bool cursorHidden = false;      // Mouse.hide()
  };
  InputState& GetInput() { return input_; }
  // startDrag: the clip follows the mouse, at its centre or keeping where it was taken, inside
  // the rectangle of its parent's space (pixels) when one is given; one clip at a time.
  struct Drag {
    Object* clip = nullptr;
    bool lockCenter = false;
    double dx = 0, dy = 0;                        // the clip's position less the mouse's, twips
    std::optional<std::array<double, 4>> bounds;  // left, top, right, bottom
  };
  void StartDrag(stage::DisplayObject& clip, bool lockCenter, std::optional<std::array<double, 4>> bounds);
  void StopDrag() { drag_ = {}; }
  // Stage: the settings scripts give and read.
  struct StageSettings {
    std::u16string scaleMode = u"showAll", align;
    bool showMenu = true;
  };
  StageSettings& Settings() { return stageSettings_; }

  // Built-ins reach these.
  Object* global = nullptr;
  Object* objectProto = nullptr;
  Object* functionProto = nullptr;
  Object* arrayProto = nullptr;
  Object* stringProto = nullptr;
  Object* numberProto = nullptr;
  Object* booleanProto = nullptr;
  Object* clipProto = nullptr;
  Object* movieClipLoaderProto = nullptr;
  Object* buttonProto = nullptr;
  Object* errorProto = nullptr;
  std::map<std::u16string, Object*> registeredClasses;  // export name -> constructor
  // ASnative's tables: (category, index) -> function, and what a category answers for an index
  // it does not have.
  std::map<std::pair<int, int>, NativeFunction> natives;
  std::map<int, NativeFunction> nativeFallbacks;
  // What has the keyboard focus (Selection), or nullptr.
  stage::DisplayObject* focus = nullptr;
  // The prototypes of the further built-ins by class name ("XMLNode"), as native code makes their
  // instances whatever a script later does to the globals.
  std::map<std::u16string, Object*, std::less<>> prototypes;
  Object* Prototype(std::u16string_view cls) const {
    auto it = prototypes.find(cls);
    return it == prototypes.end() ? objectProto : it->second;
  }

  // Loads into levels (getURL and loadMovieNum with a "_levelN" target) go to the player, which
  // makes them at its next tick; other URLs are not followed.
  std::function<void(int level, std::u16string_view url)> loadLevel;
  void GetUrl(std::u16string_view url, std::u16string_view target);
  // The address each level's movie came from, as _url shows it.
  std::map<int, std::u16string> levelUrls;

  // ExternalInterface: the container (none: not available) and the movie's callbacks, which a
  // new level-0 movie drops.
  ExternalHost* externalHost = nullptr;
  std::map<std::u16string, ExternalCallback> externalCallbacks;
  // Runs the callback registered as `name` within the bounds of scripts; nothing when there is
  // none by that name, undefined when it threw or was stopped.
  std::optional<Value> CallExternalCallback(std::u16string_view name, std::span<const Value> args);

  struct Interval {
    int id = 0;
    Value function;  // or, with `target`, the method named `method`
    Object* target = nullptr;
    std::u16string method;
    std::vector<Value> args;
    double periodMs = 0, nextMs = 0;
    bool once = false;
  };
  int AddInterval(Interval interval);
  // MovieClipLoader: sends `name` with `args` to the loader's listeners.
  void Broadcast(Object* loader, std::u16string_view name, std::span<const Value> args);
  bool RemoveInterval(int id);

  // Calls a method found on `base` (the object of `self`'s prototype chain that holds it), which
  // decides what `super` means inside.
  Value CallFound(const Value& fn, Object* self, Object* base, std::span<const Value> args);
  // super(): the __constructor__ of `a`'s super (never through __resolve), run on its `this`.
  Value CallSuperConstructor(Activation& a, std::span<const Value> args);
  // Points `a`'s super object at the prototype its members come from now.
  void RefreshSuper(Activation& a) const;
  // Runs a function's body; used by Call.
  Value Invoke(Object* fn, Object* self, std::span<const Value> args);
  // The clip whose timeline scripts of the running code act on; nullptr outside scripts.
  stage::MovieClip* CurrentTarget() const;
  Activation* Current() const { return current_; }
  void SetCurrent(Activation* a) { current_ = a; }
  int& Depth() { return depth_; }
  int MaxDepth() const { return maxDepth_; }
  void CheckTime();

 private:
  // Runs `run` within the bounds of scripts: time, recursion and stack; throws end there.
  template <class F>
  void Guarded(F&& run);
  void RunScript(const std::shared_ptr<const Script>& script, stage::MovieClip* clip);
  std::shared_ptr<const Script> Decode(std::span<const uint8_t> code,
                                       const std::shared_ptr<const swf::Movie>& movie);
  void Initialize(stage::MovieClip* clip, Object* init = nullptr);
  void Construct(stage::MovieClip* clip);
  // The constructor registerClass gave the clip's exported symbol, or nullptr.
  Object* RegisteredClass(const stage::MovieClip& clip) const;
  void ClipEvent(stage::MovieClip* clip, uint32_t event, const std::shared_ptr<const swf::Movie>& movie);
  void CallHandler(stage::DisplayObject* target, std::u16string_view name);
  // The on-handler that hears a clip event (onLoad, onPress, ...), or nullptr.
  static const char16_t* HandlerOf(uint32_t event);
  void SetLimits(const swf::Movie& movie);
  // Set's last step, after the watchers: setters, read-only flags, or an own property.
  void Store(Object* o, std::u16string_view name, Value v);
  Object* SuperLevel(Object* self, int depth) const;
  // A getter or setter call: undefined without a call past their nesting bound.
  Value CallAccessor(Object* fn, Object* self, std::span<const Value> args);
  void RunLoads();
  // The activation runs on `clip`'s timeline: its base and target, and the scopes of globals and
  // the timeline.
  void OnTimeline(Activation& act, stage::MovieClip* clip);

  stage::Stage& stage_;
  std::function<void(std::u16string_view)> trace_;
  int version_ = 10;
  double nowMs_ = 0, startMs_ = -1;
  std::map<const uint8_t*, std::shared_ptr<const Script>> scripts_;
  std::vector<Interval> intervals_;
  struct DataLoad {
    Object* target;
    std::u16string url;
  };
  void FinishLoads();
  ResourceHandler resources_;
  std::function<void(std::u16string_view, std::u16string_view)> fsCommand_;
  std::function<double()> epoch_;
  std::optional<double> epochMs_;
  std::vector<DataLoad> loads_;
  struct PendingLoad {
    int level = -1;
    Object* clip = nullptr;
    std::u16string url;
    Object* listener = nullptr;
  };
  std::vector<PendingLoad> movieLoads_;
  InputState input_;
  Drag drag_;
  void FollowMouse();
  StageSettings stageSettings_;
  Loader loader_;
  int nextInterval_ = 1;
  Activation* current_ = nullptr;
  Object* callBase_ = nullptr;                 // CallFound's base, for the Invoke it makes
  int accessorDepth_ = 0;                      // nested getter and setter calls
  bool constructing_ = false;                  // the Invoke CallFound makes runs a constructor
  int superDepth_ = 0;                         // super()'s depth for the Invoke it makes (0: from callBase_)
  stage::DisplayObject* unloading_ = nullptr;  // the clip whose unload event runs
  int depth_ = 0;
  int maxDepth_ = 256;
  double timeoutSeconds_ = 15;
  double timeLimitMs_ = 0;
  uint32_t timeTicks_ = 0;
  const char* stackBase_ = nullptr;  // where the outermost script's frame began
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace parlo::avm1
