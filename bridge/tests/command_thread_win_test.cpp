#include "bridge/command_thread_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Counts polls from the command thread and notes the order modules were polled in.
class PollCounter : public ScriptedModule {
 public:
  PollCounter(std::u16string_view n, std::vector<char16_t>* order = nullptr, std::mutex* lock = nullptr)
      : ScriptedModule(n), order_(order), lock_(lock) {}
  void Poll() override {
    count.fetch_add(1);
    threadId.store(GetCurrentThreadId());
    if (order_) {
      std::lock_guard<std::mutex> hold(*lock_);
      order_->push_back(name[4]);
    }
    if (const DWORD ms = slowPollMs.load()) {
      inside.store(true);
      Sleep(ms);
      inside.store(false);
    }
  }
  std::atomic<int> count{0};
  std::atomic<DWORD> threadId{0};
  std::atomic<DWORD> slowPollMs{0};  // when set, each Poll takes this long
  std::atomic<bool> inside{false};   // within a slow Poll

 private:
  std::vector<char16_t>* order_;
  std::mutex* lock_;
};

// True once `done` holds, false after 5 seconds without.
template <class Condition>
bool WaitUntil(Condition done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= 5000) return false;
    Sleep(1);
  }
  return true;
}

bool EventExists(const std::wstring& name) {
  HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  if (h) CloseHandle(h);
  return h != nullptr;
}

class CommandThreadTest : public ::testing::Test {
 protected:
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
};

TEST_F(CommandThreadTest, PollsEveryModuleInKeyOrderOnlyWhilePumpingAndStops) {
  std::vector<char16_t> order;
  std::mutex lock;
  PollCounter beta{u"qov.B", &order, &lock}, alpha{u"qov.A", &order, &lock};
  bridge.RegisterModule(u"qov.B", &beta);
  bridge.RegisterModule(u"qov.A", &alpha);
  auto owned = std::make_unique<Win32CommandThread>(bridge);
  Win32CommandThread& thread = *owned;
  bridge.SetThreadControl(std::move(owned));

  ASSERT_TRUE(bridge.StartCommandThread());
  EXPECT_TRUE(thread.Running());
  EXPECT_TRUE(EventExists(Win32CommandThread::QuitEventName(bridge)));
  Sleep(200);
  EXPECT_EQ(alpha.count.load(), 0);  // pump flag not yet set

  bridge.SetPumpFlag(true);
  EXPECT_TRUE(WaitUntil([&] { return alpha.count.load() >= 5; }));
  EXPECT_NE(alpha.threadId.load(), GetCurrentThreadId());

  // Stop while B is inside a slow Poll: the pass must end by itself, so the Poll completes and
  // the thread returns its own exit code, all well within one pass of the quit signal.
  HANDLE ended = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, thread.ThreadId());
  ASSERT_NE(ended, nullptr);
  beta.slowPollMs = 150;
  ASSERT_TRUE(WaitUntil([&] { return beta.inside.load(); }));
  const DWORD stopStart = GetTickCount();
  bridge.StopCommandThread();
  EXPECT_LT(GetTickCount() - stopStart, 1000u);
  EXPECT_FALSE(beta.inside.load());  // the Poll under way was not cut short
  EXPECT_FALSE(thread.Running());
  EXPECT_FALSE(EventExists(Win32CommandThread::QuitEventName(bridge)));
  DWORD code = STILL_ACTIVE;
  EXPECT_EQ(WaitForSingleObject(ended, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(ended, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(ended);

  std::lock_guard<std::mutex> hold(lock);
  ASSERT_GE(order.size(), 2u);
  for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
    EXPECT_EQ(order[i], u'A');
    EXPECT_EQ(order[i + 1], u'B');
  }
}

TEST_F(CommandThreadTest, PollIntervalIsAboutFortyMilliseconds) {
  PollCounter module{u"qov.A"};
  bridge.RegisterModule(u"qov.A", &module);
  bridge.SetPumpFlag(true);
  Win32CommandThread thread(bridge);
  ASSERT_TRUE(thread.Start());
  Sleep(1000);
  thread.Stop();
  // 25 passes in a second at 40 ms; allow for a loaded machine but not for a busy loop.
  EXPECT_GE(module.count.load(), 8);
  EXPECT_LE(module.count.load(), 30);
}

TEST_F(CommandThreadTest, StoppingWhenNoneRunsAndStoppingTwiceDoNothing) {
  Win32CommandThread thread(bridge);
  thread.Stop();
  EXPECT_FALSE(thread.Running());
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.Start());  // a second start keeps the one thread
  thread.Stop();
  thread.Stop();
  EXPECT_FALSE(thread.Running());
  ASSERT_TRUE(thread.Start());  // and it can run again
  thread.Stop();
}

// Touches a form from Poll the way every player operation does: a message sent to a window of the
// thread that owns the forms.
class FormTouchingModule : public ScriptedModule {
 public:
  explicit FormTouchingModule(HWND form) : ScriptedModule(u"qov.Touch"), form_(form) {}
  void Poll() override {
    entered.store(true);
    if (SendMessageW(form_, WM_APP, 0, 0) == 1) answered.fetch_add(1);
  }
  std::atomic<bool> entered{false};
  std::atomic<int> answered{0};

 private:
  HWND form_;
};

LRESULT CALLBACK AnswerOne(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_APP ? 1 : DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(CommandThreadTest, StoppingAnswersThePollsThatTouchAFormMeanwhile) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = AnswerOne;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ParloTouchedForm";
  RegisterClassW(&wc);
  HWND form = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance,
                              nullptr);
  ASSERT_NE(form, nullptr);
  FormTouchingModule touch{form};
  bridge.RegisterModule(u"qov.Touch", &touch);
  bridge.SetPumpFlag(true);
  Win32CommandThread thread(bridge, 5000);
  ASSERT_TRUE(thread.Start());
  // This thread does not pump: the first Poll waits in its send until Stop handles it.
  ASSERT_TRUE(WaitUntil([&] { return touch.entered.load(); }));

  const DWORD stopStart = GetTickCount();
  thread.Stop();
  EXPECT_LT(GetTickCount() - stopStart, 2000u);  // not the 5 s of a deadlock ended by force
  EXPECT_GE(touch.answered.load(), 1);
  DestroyWindow(form);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// Blocks inside Poll until released, like a module that hangs.
class HangingModule : public ScriptedModule {
 public:
  HangingModule() : ScriptedModule(u"qov.Hang") {}
  void Poll() override {
    entered.store(true);
    WaitForSingleObject(never, INFINITE);
  }
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> entered{false};
};

TEST_F(CommandThreadTest, AThreadThatDoesNotEndInTimeIsTerminated) {
  HangingModule hang;
  bridge.RegisterModule(u"qov.Hang", &hang);
  bridge.SetPumpFlag(true);
  Win32CommandThread thread(bridge, 300);
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(WaitUntil([&] { return hang.entered.load(); }));
  const DWORD id = thread.ThreadId();

  const DWORD stopStart = GetTickCount();
  thread.Stop();
  const DWORD took = GetTickCount() - stopStart;
  EXPECT_GE(took, 250u);
  EXPECT_LT(took, 3000u);
  EXPECT_FALSE(thread.Running());
  HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id);
  if (h) {  // the id may still name the dead thread: it must be signalled (ended)
    EXPECT_EQ(WaitForSingleObject(h, 1000), WAIT_OBJECT_0);
    CloseHandle(h);
  }
  CloseHandle(hang.never);
}

}  // namespace
}  // namespace parlo
