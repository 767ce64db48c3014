#include "platform/win/winuser.h"

#include <gtest/gtest.h>

namespace {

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
  KillTimer(w, 3);
  win::advance_clock(1000);
  EXPECT_EQ(win::posted_count(), 0u);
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

TEST_F(WinUserTest, WindowFrames) {
  RECT r{0, 0, 100, 50};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  EXPECT_EQ(r.left, -8);
  EXPECT_EQ(r.top, -31);
  RECT d{0, 0, 100, 50};
  AdjustWindowRectEx(&d, WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
  EXPECT_EQ(d.right, 103);
  win::set_sys_metric(SM_CXSCREEN, 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

}  // namespace
