// The extension interface: what a separately built extension library (".qdd") and the runtime share.
//
// Rules that keep this header usable from any compiler that builds 32-bit Windows code:
// - every class is a plain class whose virtual operations sit in a fixed slot order; nothing may be
//   inserted, removed or reordered;
// - slot 0 is an explicit `Destroy` operation. A virtual destructor in slot 0 would occupy two slots
//   with GCC and one with MSVC and shift every later slot; where a class has a virtual destructor it
//   is declared last, after every slot, and only the object's own code calls it (through `Destroy`);
// - no overloaded virtual operations (MSVC groups overloads in the table);
// - no standard-library type crosses the boundary: text is a zero-terminated `ExtChar` pointer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// The slot tables below are aligned by hand so each slot number reads beside its operation.
// clang-format off
namespace parlo {

// One UTF-16 code unit. On Windows this is wchar_t, the type extension code sees in every Win32
// call; the portable core is also built where wchar_t is 32 bits wide, and there it is char16_t.
#if defined(_WIN32)
using ExtChar = wchar_t;
#else
using ExtChar = char16_t;
#endif
static_assert(sizeof(ExtChar) == 2, "extension text is UTF-16");

using WindowHandle = void*;    // HWND
using InstanceHandle = void*;  // HINSTANCE

// A zero-terminated text owned by the object that holds it. Only the side that built the holding
// object writes it; the other side reads `c_str()`, which is never null.
class ExtText {
 public:
  ExtText() = default;
  explicit ExtText(const ExtChar* text) { Assign(text, Length(text)); }
  ExtText(const ExtText&) = delete;
  ExtText& operator=(const ExtText&) = delete;
  ~ExtText() { delete[] data_; }

  const ExtChar* c_str() const { return data_ ? data_ : &kEmpty; }
  std::uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void Assign(const ExtChar* text, std::size_t count) {
    ExtChar* copy = nullptr;
    if (count > 0) {
      copy = new ExtChar[count + 1];
      std::memcpy(copy, text, count * sizeof(ExtChar));
      copy[count] = 0;
    }
    delete[] data_;
    data_ = copy;
    size_ = static_cast<std::uint32_t>(count);
  }
  void Clear() { Assign(nullptr, 0); }

  static std::size_t Length(const ExtChar* text) {
    std::size_t n = 0;
    while (text && text[n]) ++n;
    return n;
  }

 private:
  static constexpr ExtChar kEmpty = 0;
  ExtChar* data_ = nullptr;
  std::uint32_t size_ = 0;
};

class CommandBridge;
class ArgumentList;  // the runtime's own argument container; used only by built-in methods

// A form as modules see it: one window with one playing movie. Operations take and give texts as
// zero-terminated pointers; a text answered by the form stays valid until the next call that
// answers text. "integer text" arguments are read as signed base-10 numbers.
class FormInterface {
 public:
  virtual void Destroy() = 0;                                                         // 0
  virtual std::int32_t GetId() = 0;                                                   // 1
  virtual WindowHandle GetWindow() = 0;                                               // 2
  virtual InstanceHandle GetInstance() = 0;                                           // 3
  virtual WindowHandle GetPlayerWindow() = 0;                                         // 4
  virtual bool IsTopmost() = 0;                                                       // 5
  virtual const ExtChar* GetSettingsTitle() = 0;                                      // 6
  virtual std::int32_t SetShapeFromFileAt(const ExtChar* x, const ExtChar* y,
                                          const ExtChar* fileName) = 0;               // 7
  virtual void CallMovieFunction(const ExtChar* name, const ExtChar* argumentText,
                                 const ExtChar* separator) = 0;                       // 8
  // A second table entry for the same call; forwards to slot 8.
  virtual void CallMovieFunctionAgain(const ExtChar* name, const ExtChar* argumentText,
                                      const ExtChar* separator) = 0;                  // 9
  virtual void SetSizeLimits(const ExtChar* maxWidth, const ExtChar* maxHeight,
                             const ExtChar* minWidth, const ExtChar* minHeight) = 0;  // 10
  virtual void DisableFileDrop() = 0;                                                 // 11
  virtual void EnableFileDrop() = 0;                                                  // 12
  virtual void GotoFrame(const ExtChar* frame) = 0;                                   // 13
  virtual void GotoLabel(const ExtChar* label) = 0;                                   // 14
  virtual void Hide() = 0;                                                            // 15
  virtual std::int32_t ClearShape() = 0;                                              // 16
  virtual void SetTitleBarHidden(const ExtChar* hidden) = 0;                          // 17
  virtual void Maximize() = 0;                                                        // 18
  virtual void Minimize() = 0;                                                        // 19
  virtual void Restore() = 0;                                                         // 20
  virtual void FocusPlayer() = 0;                                                     // 21
  virtual void SetStatusText(const ExtChar* text) = 0;                                // 22
  virtual std::int32_t Shake(const ExtChar* count) = 0;                               // 23
  virtual void Show() = 0;                                                            // 24
  virtual void Reserved25() = 0;                                                      // 25
  virtual std::int32_t MoveToMonitor(const ExtChar* index) = 0;                       // 26
  virtual std::int32_t SetShapeFromFile(const ExtChar* fileName) = 0;                 // 27
  virtual const ExtChar* ShowModal() = 0;                                             // 28
  virtual void ShowStatusBar() = 0;                                                   // 29
  virtual void StartDrag() = 0;                                                       // 30
  virtual void StopDrag() = 0;                                                        // 31
  virtual void HideStatusBar() = 0;                                                   // 32
  virtual std::int32_t GetAlpha() = 0;                                                // 33
  virtual bool SetAlpha(const ExtChar* opacity) = 0;                                  // 34
  virtual std::int32_t SetBaseURL(const ExtChar* url) = 0;                            // 35
  virtual std::int32_t SetBgColor(const ExtChar* colour) = 0;                         // 36
  virtual std::int32_t GetHeight() = 0;                                               // 37
  virtual void SetHeight(const ExtChar* height) = 0;                                  // 38
  virtual bool Reserved39() = 0;                                                      // 39
  virtual void SetTitle(const ExtChar* title) = 0;                                    // 40
  virtual void SetTitleUnicode(const ExtChar* title) = 0;                             // 41
  virtual const ExtChar* GetTitle() = 0;                                              // 42
  virtual bool IsVisible() = 0;                                                       // 43
  virtual void SetVisible(const ExtChar* visible) = 0;                                // 44
  virtual std::int32_t GetWidth() = 0;                                                // 45
  virtual void SetWidth(const ExtChar* width) = 0;                                    // 46
  virtual const ExtChar* GetWindowState() = 0;                                        // 47
  virtual std::int32_t GetX() = 0;                                                    // 48
  virtual void SetX(const ExtChar* x) = 0;                                            // 49
  virtual std::int32_t GetY() = 0;                                                    // 50
  virtual void SetY(const ExtChar* y) = 0;                                            // 51
  virtual void ShowMaxButton(bool show) = 0;                                          // 52
  virtual void ShowMinButton(bool show) = 0;                                          // 53
  virtual void ShowSysButton(bool show) = 0;                                          // 54
  virtual void Close() = 0;                                                           // 55
  virtual void SetStyle(const ExtChar* style) = 0;                                    // 56
  virtual void Reserved57() = 0;                                                      // 57
  virtual void SetLeftMouseButton(const ExtChar* mode) = 0;                           // 58
  virtual void SetMiddleMouseButton(const ExtChar* mode) = 0;                         // 59
  virtual void SetRightMouseButton(const ExtChar* mode) = 0;                          // 60
  virtual void SetVariable(const ExtChar* name, const ExtChar* value) = 0;            // 61
  virtual bool SetScaleModeNumber(std::int32_t mode) = 0;                             // 62
  virtual bool SetAlignMode(std::int32_t mode) = 0;                                   // 63
  virtual const ExtChar* GetVariable(const ExtChar* name) = 0;                        // 64
  virtual bool LoadMovie(std::int32_t layer, const ExtChar* url) = 0;                 // 65
  virtual bool PutBaseURL(const ExtChar* url) = 0;                                    // 66
  virtual bool PutVariable(const ExtChar* name, const ExtChar* value) = 0;            // 67
  virtual void EnableExitHandler() = 0;                                               // 68
  virtual void AddMainMenuSeparator(const ExtChar* menu) = 0;                         // 69
  virtual void AddMainMenu(const ExtChar* menu) = 0;                                  // 70
  virtual void AddMainMenuItem(const ExtChar* menu, const ExtChar* item) = 0;         // 71
  virtual void CheckMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) = 0;   // 72
  virtual void EnableMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) = 0;  // 73
  virtual void ShowMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) = 0;    // 74
  virtual void RemoveMainMenu(const ExtChar* menu) = 0;                               // 75
  virtual void RemoveMainMenuItem(const ExtChar* menu, const ExtChar* item) = 0;      // 76
  virtual void SetMainMenuMode(const ExtChar* mode) = 0;                              // 77
  virtual void HideTrayIcon() = 0;                                                    // 78
  virtual void AddTrayMenuSeparator() = 0;                                            // 79
  virtual void AddTrayMenuItem(const ExtChar* item) = 0;                              // 80
  virtual void CheckTrayMenuItem(const ExtChar* item, bool on) = 0;                   // 81
  virtual void EnableTrayMenuItem(const ExtChar* item, bool on) = 0;                  // 82
  virtual void ShowTrayMenuItem(const ExtChar* item, bool on) = 0;                    // 83
  virtual void RemoveTrayMenuItem(const ExtChar* item) = 0;                           // 84
  virtual void SetTrayIcon(const ExtChar* iconFile) = 0;                              // 85
  virtual void ShowTrayBalloon(const ExtChar* title, const ExtChar* text, const ExtChar* kind,
                               std::int32_t timeoutMs, const ExtChar* callback) = 0;  // 86
  virtual void ShowTrayIcon() = 0;                                                    // 87
  virtual void SetTrayMenuMode(const ExtChar* mode) = 0;                              // 88
  virtual void SetTrayTip(const ExtChar* tip) = 0;                                    // 89
  virtual void DisableContextMenu() = 0;                                              // 90
  virtual void EnableContextMenu() = 0;                                               // 91
  virtual void AddContextMenuSeparator() = 0;                                         // 92
  virtual void AddContextMenuItem(const ExtChar* item) = 0;                           // 93
  virtual void CheckContextMenuItem(const ExtChar* item, bool on) = 0;                // 94
  virtual void EnableContextMenuItem(const ExtChar* item, bool on) = 0;               // 95
  virtual void ShowContextMenuItem(const ExtChar* item, bool on) = 0;                 // 96
  virtual void RemoveContextMenuItem(const ExtChar* item) = 0;                        // 97
  virtual void SetContextMenuMode(const ExtChar* mode) = 0;                           // 98
  virtual const ExtChar* GetAppTrayMenuMode() = 0;                                    // 99
  virtual void SetAppTrayMenuMode(const ExtChar* mode) = 0;                           // 100
  virtual const ExtChar* GetAppContextMenuMode() = 0;                                 // 101
  virtual void SetAppContextMenuMode(const ExtChar* mode) = 0;                        // 102
  virtual void SetMouseMoveExits(bool exits) = 0;                                     // 103
  virtual void SetKeyPressExits(bool exits) = 0;                                      // 104
  virtual bool InvokeXml(const ExtChar* request) = 0;                                 // 105
  virtual bool SetCallVariable(const ExtChar* name, const ExtChar* argumentText) = 0;  // 106

  // Data members, in this order. Written by the runtime only.
  bool eiReady = false;            // the movie takes calls through ExternalInterface
  bool transparentPlayer = false;  // separately layered player window
  ExtText name;
  ExtText mainMenuMode{kFunctionMode};
  ExtText reservedText;

 protected:
  static constexpr ExtChar kFunctionMode[] = {'f', 'u', 'n', 'c', 't', 'i', 'o', 'n', 0};
  FormInterface() = default;
  ~FormInterface() = default;  // ended through Destroy
};

// One callable method of a module. Built-in methods answer `Invoke`; extension methods answer true
// to `IsRaw` and are called through `InvokeRaw`, so that no container crosses the boundary: `args`
// holds `count` zero-terminated texts followed by a null entry, and is never null. The answered
// text belongs to the method and stays valid until its next call.
class RuntimeMethod {
 public:
  // Ends the method object: frees its result text and its storage.
  virtual void Destroy() { delete this; }                                              // 0
  virtual const ExtChar* Invoke(FormInterface& form, const ArgumentList& args) = 0;     // 1
  virtual const ExtChar* GetName() = 0;                                                // 2
  virtual bool IsRaw() { return false; }                                               // 3
  virtual const ExtChar* InvokeRaw(FormInterface& form, std::int32_t count,
                                   const ExtChar* const* args) {                       // 4
    (void)form, (void)count, (void)args;
    return nullptr;
  }

 protected:
  RuntimeMethod() = default;
  RuntimeMethod(const RuntimeMethod&) = delete;
  RuntimeMethod& operator=(const RuntimeMethod&) = delete;
  // Last in the table on purpose (see the top of this header); reached only through Destroy.
  virtual ~RuntimeMethod() = default;

  ExtText result;
};

// A module: a dotted name (its registry key) and a table of named methods. The base behaviour of
// the non-abstract operations is in modules/runtime_module.cpp, which an extension library
// compiles in beside this header.
class RuntimeModule {
 public:
  static constexpr std::size_t kTextCapacity = 260;  // code units, terminating zero included

  // Runs Shutdown, then frees the method table. The object's storage stays with its owner.
  virtual void Destroy();                                                              // 0
  // Creates every method and adds it with RegisterMethod; false: the module cannot be used.
  virtual bool Initialise() = 0;                                                       // 1
  // Destroys every method object and empties the table.
  virtual void Shutdown();                                                             // 2
  // Exact, case-sensitive lookup; null when there is no method of that name.
  virtual RuntimeMethod* FindMethod(const ExtChar* name);                              // 3
  // Called every 40 ms on the command thread, concurrently with method calls.
  virtual void Poll() = 0;                                                             // 4
  // Takes ownership. A name already present keeps the earlier method.
  virtual void RegisterMethod(RuntimeMethod* method);                                  // 5

  // Object layout (offsets fixed for 32-bit builds, checked below).
  ExtChar author[kTextCapacity];
  ExtChar version[kTextCapacity];
  ExtChar name[kTextCapacity];
  struct MethodTable;
  struct {
    MethodTable* table;
    std::uint32_t spare[2];
  } methods;                                  // private to the module's own code
  CommandBridge* bridge = nullptr;            // set by the runtime for extension modules
  unsigned char reserved = 1;

 protected:
  RuntimeModule(const ExtChar* author, const ExtChar* version, const ExtChar* name);
  RuntimeModule(const RuntimeModule&) = delete;
  RuntimeModule& operator=(const RuntimeModule&) = delete;
  ~RuntimeModule();  // static built-in modules end here; nothing deletes through a base pointer
};

#if defined(_WIN32) && !defined(_WIN64)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(offsetof(RuntimeModule, author) == 4);
static_assert(offsetof(RuntimeModule, version) == 524);
static_assert(offsetof(RuntimeModule, name) == 1044);
static_assert(offsetof(RuntimeModule, methods) == 1564 && sizeof(RuntimeModule::methods) == 12);
static_assert(offsetof(RuntimeModule, bridge) == 1576);
static_assert(offsetof(RuntimeModule, reserved) == 1580);
static_assert(offsetof(FormInterface, eiReady) == 4);
static_assert(offsetof(FormInterface, transparentPlayer) == 5);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace parlo
// clang-format on
