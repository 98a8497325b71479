// The keyboard and desktop lock library. Keys and mouse buttons are switched off by low-level
// hooks that live on a thread of their own; desktop items by hiding the shell's windows. Whatever
// it switched off comes back when the library is unloaded or its process ends, so a kiosk that
// crashed or closed never leaves the machine locked. What current Windows no longer allows
// (replacement login screens, Ctrl+Alt+Del) fails cleanly.
#include <windows.h>

#include <initializer_list>

#define LOCK_EXPORT extern "C" __declspec(dllexport)

namespace {

// Modifier bits of a key combination.
constexpr DWORD kAlt = 1, kCtrl = 2, kShift = 4, kWin = 8;
// Desktop items.
constexpr DWORD kDesktop = 2, kStartButton = 3, kTaskbar = 5, kItemCount = 6;
constexpr DWORD kMaxKeys = 64, kMaxHidden = 16;
constexpr DWORD kVersion = 0x0200;  // 2.0
constexpr DWORD kStopWaitMs = 2000;

struct Key {
  DWORD vk, modifiers;
};

HMODULE self;
CRITICAL_SECTION lock;  // the tables below; the hook thread reads them, callers write them
Key keys[kMaxKeys];
DWORD keyCount;
HWND hidden[kItemCount][kMaxHidden];  // what each item hid, shown again on restore
DWORD hiddenCount[kItemCount];
bool itemDisabled[kItemCount];
HWND sendWindow, postWindow;
UINT sendMessage, postMessage;
using KeyCallback = void(WINAPI*)(DWORD vk, DWORD modifiers);
KeyCallback callback;

HANDLE hookThread;
DWORD hookThreadId;
HANDLE hooksReady, hooksGone;  // set by the hook thread after installing and after removing
DWORD heldModifiers;           // as the keyboard hook saw the modifier keys go down and up
bool hooksInstalled;           // both hooks are in place; written by the hook thread before hooksReady

class Locked {
 public:
  Locked() { EnterCriticalSection(&lock); }
  ~Locked() { LeaveCriticalSection(&lock); }
};

DWORD ModifierOf(DWORD vk) {
  switch (vk) {
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return kAlt;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return kCtrl;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return kShift;
    case VK_LWIN:
    case VK_RWIN:
      return kWin;
  }
  return 0;
}

DWORD CurrentModifiers() {
  DWORD held = heldModifiers;
  if (GetAsyncKeyState(VK_MENU) & 0x8000) held |= kAlt;
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) held |= kCtrl;
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) held |= kShift;
  if ((GetAsyncKeyState(VK_LWIN) | GetAsyncKeyState(VK_RWIN)) & 0x8000) held |= kWin;
  return held;
}

int FindKey(DWORD vk, DWORD modifiers) {
  for (DWORD i = 0; i < keyCount; ++i)
    if (keys[i].vk == vk && keys[i].modifiers == modifiers) return static_cast<int>(i);
  return -1;
}

// The disabled entry an event of `vk` with `held` modifiers falls under, if any. Key 0 with the
// Windows modifier stands for the Windows keys themselves; other entries need all their modifiers.
bool Blocked(DWORD vk, DWORD held, Key& entry) {
  Locked guard;
  for (DWORD i = 0; i < keyCount; ++i) {
    const Key& k = keys[i];
    const bool windowsKeys = k.vk == 0 && k.modifiers == kWin && (vk == VK_LWIN || vk == VK_RWIN);
    if (windowsKeys || (k.vk != 0 && k.vk == vk && (held & k.modifiers) == k.modifiers)) {
      entry = k;
      return true;
    }
  }
  return false;
}

// Tells whoever asked that a switched-off combination was pressed; quickly, as hooks must be.
void Report(const Key& k) {
  HWND sendTo, postTo;
  UINT sendMsg, postMsg;
  KeyCallback call;
  {
    Locked guard;
    sendTo = sendWindow, postTo = postWindow, sendMsg = sendMessage, postMsg = postMessage, call = callback;
  }
  if (postTo) PostMessageW(postTo, postMsg, k.vk, k.modifiers);
  if (sendTo) SendMessageTimeoutW(sendTo, sendMsg, k.vk, k.modifiers, SMTO_ABORTIFHUNG, 100, nullptr);
  if (call) call(k.vk, k.modifiers);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const DWORD modifier = ModifierOf(event->vkCode);
    if (modifier) heldModifiers = down ? heldModifiers | modifier : heldModifiers & ~modifier;
    DWORD held = CurrentModifiers();
    if (event->flags & LLKHF_ALTDOWN) held |= kAlt;
    Key entry;
    if (Blocked(event->vkCode, held, entry)) {
      if (down) Report(entry);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, message, data);
}

DWORD ButtonOf(WPARAM message, const MSLLHOOKSTRUCT* event) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return VK_MBUTTON;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      return HIWORD(event->mouseData) == XBUTTON1 ? VK_XBUTTON1 : VK_XBUTTON2;
  }
  return 0;
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const DWORD button = ButtonOf(message, reinterpret_cast<const MSLLHOOKSTRUCT*>(data));
    Key entry;
    if (button && Blocked(button, CurrentModifiers(), entry)) {
      if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
          message == WM_XBUTTONDOWN)
        Report(entry);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, message, data);
}

DWORD WINAPI HookThread(void*) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
  HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, self, 0);
  HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, self, 0);
  hooksInstalled = keyboard && mouse;
  SetEvent(hooksReady);
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  if (keyboard) UnhookWindowsHookEx(keyboard);
  if (mouse) UnhookWindowsHookEx(mouse);
  heldModifiers = 0;
  SetEvent(hooksGone);
  return 0;
}

// Outside the loader lock: the thread ends normally.
void StopHooks() {
  if (!hookThread) return;
  PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
  if (WaitForSingleObject(hookThread, kStopWaitMs) != WAIT_OBJECT_0) TerminateThread(hookThread, 0);
  CloseHandle(hookThread);
  hookThread = nullptr;
  hookThreadId = 0;
}

bool StartHooks() {
  if (hookThread) return true;
  ResetEvent(hooksReady);
  ResetEvent(hooksGone);
  hooksInstalled = false;
  hookThread = CreateThread(nullptr, 0, HookThread, nullptr, 0, &hookThreadId);
  if (!hookThread) return false;
  if (WaitForSingleObject(hooksReady, kStopWaitMs) == WAIT_OBJECT_0 && hooksInstalled) return true;
  StopHooks();
  return false;
}

// Under the loader lock (the library is being freed) a thread cannot end normally, so we wait
// only until it has removed its hooks, then end it, before our code goes away.
void StopHooksWhileUnloading() {
  if (!hookThread) return;
  PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
  WaitForSingleObject(hooksGone, kStopWaitMs);
  TerminateThread(hookThread, 0);
  WaitForSingleObject(hookThread, kStopWaitMs);
  CloseHandle(hookThread);
  hookThread = nullptr;
}

// --- desktop items ---------------------------------------------------------------------------

HWND DesktopListView() {
  HWND view = FindWindowExW(FindWindowW(L"Progman", nullptr), nullptr, L"SHELLDLL_DefView", nullptr);
  // With a changing wallpaper the shell moves its view into one of its WorkerW windows.
  for (HWND worker = nullptr; !view && (worker = FindWindowExW(nullptr, worker, L"WorkerW", nullptr));)
    view = FindWindowExW(worker, nullptr, L"SHELLDLL_DefView", nullptr);
  return view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

struct Found {
  HWND windows[kMaxHidden];
  DWORD count = 0;
  void Add(HWND w) {
    if (w && count < kMaxHidden) windows[count++] = w;
  }
};

void FindTaskbars(Found& found) {
  for (const wchar_t* cls : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, cls, nullptr));) found.Add(w);
}

void FindStartButton(Found& found) {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!tray) return;
  if (HWND start = FindWindowExW(tray, nullptr, L"Start", nullptr)) return found.Add(start);
  if (HWND start = FindWindowExW(tray, nullptr, L"Button", nullptr)) return found.Add(start);
  // Some versions draw the button as a top-level window of the taskbar's own thread.
  const DWORD trayThread = GetWindowThreadProcessId(tray, nullptr);
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Button", nullptr));)
    if (GetWindowThreadProcessId(w, nullptr) == trayThread) return found.Add(w);
}

bool FindItem(DWORD item, Found& found) {
  switch (item) {
    case kDesktop:
      found.Add(DesktopListView());
      return true;
    case kStartButton:
      FindStartButton(found);
      return true;
    case kTaskbar:
      FindTaskbars(found);
      return true;
  }
  return false;
}

// Shows again what the item hid. Asynchronous, so that it is safe under the loader lock.
void ShowItem(DWORD item) {
  for (DWORD i = 0; i < hiddenCount[item]; ++i)
    if (IsWindow(hidden[item][i])) ShowWindowAsync(hidden[item][i], SW_SHOWNA);
  hiddenCount[item] = 0;
  itemDisabled[item] = false;
}

void RestoreItems() {
  for (DWORD item = 0; item < kItemCount; ++item) ShowItem(item);
}

void RestoreKeys() {
  {
    Locked guard;
    keyCount = 0;
  }
  StopHooks();
}

}  // namespace

LOCK_EXPORT DWORD WINAPI wlVersion() { return kVersion; }

LOCK_EXPORT BOOL WINAPI wlDisableKey(HWND window, DWORD vk, DWORD modifiers, DWORD disable) {
  (void)window;  // reports go where wlSetKeySendMessage and wlSetKeyPostMessage say
  if (vk > 0xFF || (modifiers & ~(kAlt | kCtrl | kShift | kWin))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool empty;
  {
    Locked guard;
    const int at = FindKey(vk, modifiers);
    if (disable && at < 0) {
      if (keyCount == kMaxKeys) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
      keys[keyCount++] = {vk, modifiers};
    } else if (!disable && at >= 0) {
      keys[at] = keys[--keyCount];
    }
    empty = keyCount == 0;
  }
  if (empty) {
    StopHooks();
    return TRUE;
  }
  if (StartHooks()) return TRUE;
  // Without hooks nothing is switched off: the table says so too.
  Locked guard;
  const int at = FindKey(vk, modifiers);
  if (at >= 0) keys[at] = keys[--keyCount];
  return FALSE;
}

LOCK_EXPORT BOOL WINAPI wlIsKeyDisabled(DWORD vk, DWORD modifiers) {
  Locked guard;
  return FindKey(vk, modifiers) >= 0;
}

// The index-th switched-off combination as MAKELONG(key, modifiers); 0xFFFFFFFF past the last.
LOCK_EXPORT DWORD WINAPI wlGetDisabledKey(DWORD index) {
  Locked guard;
  return index < keyCount ? MAKELONG(keys[index].vk, keys[index].modifiers) : 0xFFFFFFFFu;
}

LOCK_EXPORT BOOL WINAPI wlSetKeySendMessage(HWND window, UINT message) {
  Locked guard;
  sendWindow = window, sendMessage = message;
  return TRUE;
}

LOCK_EXPORT BOOL WINAPI wlSetKeyPostMessage(HWND window, UINT message) {
  Locked guard;
  postWindow = window, postMessage = message;
  return TRUE;
}

LOCK_EXPORT BOOL WINAPI wlSetKeyCallback(KeyCallback function) {
  Locked guard;
  callback = function;
  return TRUE;
}

LOCK_EXPORT BOOL WINAPI wlRestoreAll() {
  RestoreKeys();
  RestoreItems();
  return TRUE;
}

// Hides (disable 1) or shows again (0) an item: 2 the desktop icons, 3 the Start button, 5 the
// taskbar. Answers whether a window of the item was found; the state is kept either way.
LOCK_EXPORT BOOL WINAPI wlDisableItem(DWORD item, DWORD disable) {
  Found found;
  if (item >= kItemCount || !FindItem(item, found)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!disable) {
    const bool had = hiddenCount[item] > 0;
    ShowItem(item);
    for (DWORD i = 0; i < found.count; ++i) ShowWindowAsync(found.windows[i], SW_SHOWNA);
    return had || found.count > 0;
  }
  itemDisabled[item] = true;
  for (DWORD i = 0; i < found.count; ++i) {
    if (!IsWindowVisible(found.windows[i])) continue;
    ShowWindow(found.windows[i], SW_HIDE);
    if (hiddenCount[item] < kMaxHidden) hidden[item][hiddenCount[item]++] = found.windows[i];
  }
  if (!found.count) SetLastError(ERROR_NOT_FOUND);
  return found.count > 0;
}

LOCK_EXPORT BOOL WINAPI wlIsItemDisabled(DWORD item) { return item < kItemCount && itemDisabled[item]; }

// Replacement login screens do not exist on supported Windows.
LOCK_EXPORT BOOL WINAPI wlInstallGina(DWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

LOCK_EXPORT BOOL WINAPI wlUninstallGina(DWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

LOCK_EXPORT BOOL WINAPI wlIsGinaInstalled() { return FALSE; }

LOCK_EXPORT BOOL WINAPI wlIsNTSystem() { return TRUE; }

LOCK_EXPORT BOOL WINAPI wlNeedGinaInstall() { return FALSE; }

LOCK_EXPORT BOOL WINAPI wlExitWindows(UINT flags) {
  return ExitWindowsEx(flags, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
}

// The running system's version as (major << 8) | minor, 0x0A00 for Windows 10 and 11; the real
// figures, which GetVersionEx hides from programs without a manifest.
LOCK_EXPORT DWORD WINAPI wlWinVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  auto get = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (!get || get(&info) != 0) return 0;
  return (info.dwMajorVersion << 8) | (info.dwMinorVersion & 0xFF);
}

// 1 when the toggle key (Caps Lock, Num Lock, Scroll Lock) is on, else 0.
LOCK_EXPORT DWORD WINAPI wlGetKeyState(DWORD vk) { return (GetKeyState(static_cast<int>(vk)) & 1) ? 1 : 0; }

// Turns a toggle key on (1) or off (0) by pressing it once when it is in the other state.
LOCK_EXPORT BOOL WINAPI wlSetKeyState(DWORD vk, DWORD on) {
  if (vk != VK_CAPITAL && vk != VK_NUMLOCK && vk != VK_SCROLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (wlGetKeyState(vk) == (on ? 1u : 0u)) return TRUE;
  INPUT press[2] = {};
  for (INPUT& input : press) input.type = INPUT_KEYBOARD, input.ki.wVk = static_cast<WORD>(vk);
  press[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, press, sizeof(INPUT)) == 2;
}

LOCK_EXPORT BOOL WINAPI wlIsAdmin() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &admins))
    return FALSE;
  BOOL member = FALSE;
  if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
  FreeSid(admins);
  return member;
}

// Would store a password in clear text in the registry: not done.
LOCK_EXPORT BOOL WINAPI wlEnableAutologin(const wchar_t* user, const wchar_t* password, DWORD enable) {
  (void)user, (void)password, (void)enable;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

// Translates a key code as MapVirtualKeyW does (map type 0 key to scan code, 1 scan code to key...).
LOCK_EXPORT DWORD WINAPI wlMapScancode(DWORD code, DWORD mapType) { return MapVirtualKeyW(code, mapType); }

// Single desktop icons belong to the shell; no supported interface hides one.
LOCK_EXPORT BOOL WINAPI wlDisableDesktopIcon(DWORD index, DWORD disable) {
  (void)index, (void)disable;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

LOCK_EXPORT DWORD WINAPI wlDesktopIconCount() {
  HWND view = DesktopListView();
  return view ? static_cast<DWORD>(SendMessageW(view, 0x1004 /* LVM_GETITEMCOUNT */, 0, 0)) : 0;
}

LOCK_EXPORT BOOL WINAPI wlRestoreDesktopIcons() { return wlDisableItem(kDesktop, 0); }

// Everything switched off comes back and the hook thread ends; the library stays usable.
LOCK_EXPORT BOOL WINAPI wlExit() { return wlRestoreAll(); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    self = instance;
    DisableThreadLibraryCalls(instance);
    InitializeCriticalSection(&lock);
    hooksReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    hooksGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return hooksReady && hooksGone;
  }
  if (reason == DLL_PROCESS_DETACH) {
    // At process end the system has already ended the hook thread and its hooks with it.
    if (!reserved) StopHooksWhileUnloading();
    RestoreItems();
    CloseHandle(hooksReady);
    CloseHandle(hooksGone);
    DeleteCriticalSection(&lock);
  }
  return TRUE;
}
