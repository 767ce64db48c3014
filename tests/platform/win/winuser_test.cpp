/*
 * Tests a simulated window system: window handles that go stale once destroyed, sent and posted
 * messages, timers driven by a test-advanced clock, keyboard state turned into characters, and
 * window frame sizes. Recorder stands in for a window and records what is dispatched to it. The
 * fixture resets the shared window system around every test, so handles, queued messages, timers
 * and clock time never carry from one test to the next. Each test that makes a handle destroys it
 * before it ends.
 */
#include "platform/win/winuser.h"

#include <gtest/gtest.h>

namespace {

// Records each delivered message with its wparam and returns 7, so a send that reached the window
// (7) differs from one to a stale handle (0).
class Recorder : public WindowTarget {
 public:
  LRESULT window_proc(UINT message, WPARAM wparam, LPARAM) override {
    messages.push_back({message, wparam});
    return 7;
  }
  std::vector<std::pair<UINT, WPARAM>> messages;
};

class WinUserTest : public ::testing::Test {
 protected:
  // The reset is what lets TimersFollowTheClock expect GetTickCount to start at 0.
  void SetUp() override { win::reset_window_system(); }
  void TearDown() override { win::reset_window_system(); }
};

TEST_F(WinUserTest, StaleHandleIsDetected) {
  Recorder r;
  HWND w = CreateWindowHandle(&r);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 7);
  DestroyWindowHandle(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 0);
  EXPECT_FALSE(PostMessageW(w, WM_USER, 1, 0));
  HWND next = CreateWindowHandle(&r);
  EXPECT_NE(next, w);  // handles are never reused
  DestroyWindowHandle(next);
}

TEST_F(WinUserTest, TimersFollowTheClock) {
  Recorder r;
  HWND w = CreateWindowHandle(&r);
  SetTimer(w, 3, 100, nullptr);
  EXPECT_EQ(GetTickCount(), 0u);
  win::advance_clock(99);
  EXPECT_EQ(win::posted_count(), 0u);
  // The timer is due at 100 ms: 99 posts nothing, and one more posts exactly one WM_TIMER.
  win::advance_clock(1);
  EXPECT_EQ(win::posted_count(), 1u);
  // A waiting WM_TIMER is not queued twice.
  win::advance_clock(300);
  EXPECT_EQ(win::posted_count(), 1u);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, true));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 3u);
  DispatchMessageW(&m);
  EXPECT_EQ(r.messages.size(), 1u);
  // The one queued WM_TIMER was taken by PeekMessageW, so a count of 0 afterwards shows the killed
  // timer queued nothing new.
  KillTimer(w, 3);
  win::advance_clock(1000);
  EXPECT_EQ(win::posted_count(), 0u);
  // 99 + 1 + 300 + 1000 = 1400.
  EXPECT_EQ(GetTickCount(), 1400u);
  DestroyWindowHandle(w);
}

TEST_F(WinUserTest, KeyboardStateAndCharacters) {
  BYTE state[256] = {};
  state[VK_SHIFT] = 0x80;
  SetKeyboardState(state);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  WORD c = 0;
  EXPECT_EQ(ToAscii('A', 0, state, &c, 0), 1);
  EXPECT_EQ(c, 'A');
  state[VK_SHIFT] = 0;
  EXPECT_EQ(ToAscii('A', 0, state, &c, 0), 1);
  EXPECT_EQ(c, 'a');
  EXPECT_EQ(ToAscii(VK_LEFT, 0, state, &c, 0), 0);
}

TEST_F(WinUserTest, ToAsciiKnowsTheNumberPadThePunctuationAndCtrl) {
  BYTE state[256] = {};
  WORD c = 0;
  struct Case {
    UINT key;
    bool shift;
    WORD character;
  };
  for (const Case& k : {Case{VK_OEM_COMMA, false, ','}, Case{VK_OEM_PERIOD, false, '.'}, Case{VK_OEM_MINUS, false, '-'},
                        Case{VK_OEM_MINUS, true, '_'}, Case{VK_OEM_1, true, ':'}, Case{VK_OEM_3, false, '`'},
                        Case{VK_OEM_5, false, '\\'}, Case{VK_OEM_7, true, '"'}, Case{VK_NUMPAD0 + 7, false, '7'},
                        Case{VK_DECIMAL, false, '.'}, Case{VK_SUBTRACT, false, '-'}, Case{VK_DIVIDE, false, '/'}}) {
    // The state array is shared by every row, so shift is set or cleared on each pass.
    state[VK_SHIFT] = k.shift ? 0x80 : 0;
    c = 0;
    EXPECT_EQ(ToAscii(k.key, 0, state, &c, 0), 1) << k.key;
    EXPECT_EQ(c, k.character) << k.key;
  }
  state[VK_SHIFT] = 0;
  state[VK_CONTROL] = 0x80;
  // Ctrl with a letter gives its control code ('C' is 0x43, minus 0x40 is 3); with a digit or a
  // comma it gives none, and Return still gives '\n'.
  EXPECT_EQ(ToAscii('C', 0, state, &c, 0), 1);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(ToAscii('5', 0, state, &c, 0), 0);
  EXPECT_EQ(ToAscii(VK_OEM_COMMA, 0, state, &c, 0), 0);
  EXPECT_EQ(ToAscii(VK_RETURN, 0, state, &c, 0), 1);
  EXPECT_EQ(c, '\n');
}

TEST_F(WinUserTest, TranslateMessageQueuesTheCharacterFirst) {
  Recorder r;
  HWND w = CreateWindowHandle(&r);
  // WM_USER is queued before the translation, yet WM_CHAR is read first.
  PostMessageW(w, WM_USER, 1, 0);
  MSG key{w, WM_KEYDOWN, VK_OEM_COMMA, 0, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, true));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(','));
  EXPECT_EQ(m.hwnd, w);
  ASSERT_TRUE(PeekMessageW(&m, true));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  // Keys without a character, and other messages, give none.
  MSG arrow{w, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
  MSG up{w, WM_KEYUP, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  EXPECT_FALSE(TranslateMessage(&up));
  EXPECT_FALSE(TranslateMessage(nullptr));
  EXPECT_EQ(win::posted_count(), 0u);
  DestroyWindowHandle(w);
}

TEST_F(WinUserTest, WindowFrames) {
  RECT r{0, 0, 100, 50};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  EXPECT_EQ(r.left, -8);
  EXPECT_EQ(r.top, -31);
  RECT d{0, 0, 100, 50};
  AdjustWindowRectEx(&d, WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
  // The modal dialog frame adds 3 to the right edge of the 100-wide rectangle.
  EXPECT_EQ(d.right, 103);
  win::set_sys_metric(SM_CXSCREEN, 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

}  // namespace
