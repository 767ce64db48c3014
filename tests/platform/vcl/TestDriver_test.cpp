/*
 * Drives forms through the vcl_test input driver, using small TWinControl subclasses whose WndProc
 * records the messages that reach them. Each test calls vcl_test::reset at its start and end, so
 * state kept by the driver does not leak between tests. The tests cover a control freed under the
 * pointer and Enter routed to a default button, a focused button or a control that asks for all
 * keys. They also cover a character reaching the control that had the key down, and wheel messages
 * with their point and held keys.
 */
#include "platform/vcl/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/control_messages.h"

namespace {

// Counts the pointer's arrivals and departures.
class Watched : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int entered = 0;
  int left = 0;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == CM_MOUSEENTER) ++entered;
    if (message == CM_MOUSELEAVE) ++left;
    return TWinControl::WndProc(message, w, l);
  }
};

TEST(TestDriver, ThePointerForgetsAControlThatIsFreed) {
  vcl_test::reset();
  TForm form(nullptr);
  auto* first = new Watched(&form);
  first->SetParent(&form);
  auto* second = new Watched(&form);
  second->SetParent(&form);
  form.Show();
  vcl_test::move(first, 2, 2);
  EXPECT_EQ(first->entered, 1);
  // Freed under the pointer: the next move must not tell it that the pointer left.
  delete first;
  // Moving to second must give second one arrival and send no departure to the deleted first,
  // which the driver must have dropped when it was freed.
  vcl_test::click(second, 2, 2);
  EXPECT_EQ(second->entered, 1);
  vcl_test::leave();
  EXPECT_EQ(second->left, 1);
  vcl_test::reset();
}

// Logs its keys and characters, and may ask for all keys.
class KeyLog : public TWinControl {
 public:
  explicit KeyLog(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
  bool wants_all = false;
  std::vector<UINT> messages;
  std::vector<WPARAM> values;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    // Answering DLGC_WANTALLKEYS claims Enter for this control, and answering 0 lets the form hand
    // Enter to its default button.
    if (message == WM_GETDLGCODE) return wants_all ? LRESULT{DLGC_WANTALLKEYS} : LRESULT{0};
    if (message == WM_KEYDOWN || message == WM_CHAR) {
      messages.push_back(message);
      values.push_back(w);
    }
    return TWinControl::WndProc(message, w, l);
  }
};

// Records the wheel messages that reach it.
class WheelWatched : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int delta = 0;
  WPARAM keys = 0;
  POINT at{0, 0};
  bool ctrl_down = false;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_MOUSEWHEEL) {
      // The high word of WPARAM is the signed delta: without the int16_t cast, -240 would read as
      // 65296.
      delta = static_cast<std::int16_t>((w >> 16) & 0xFFFF);
      keys = w & 0xFFFF;
      at = MouseParamPoint(l);
      // Sampled inside the handler because the driver holds Ctrl down only while the wheel message
      // is delivered, and the test checks it is up afterwards.
      ctrl_down = GetKeyState(VK_CONTROL) < 0;
    }
    return TWinControl::WndProc(message, w, l);
  }
};

TEST(TestDriver, EnterGoesToTheDefaultButtonUnlessTheControlWantsAllKeys) {
  vcl_test::reset();
  TForm form(nullptr);
  auto* log = new KeyLog(&form);
  log->SetParent(&form);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  vcl_test::focus(log);
  // The log does not yet want all keys, so Enter clicks the default button and the log records
  // nothing.
  vcl_test::key(&form, VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log->messages.empty());
  log->wants_all = true;
  vcl_test::key(&form, VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log->messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(log->values, (std::vector<WPARAM>{VK_RETURN, u'\r'}));
  // Ctrl+Enter types a line feed.
  log->values.clear();
  vcl_test::key(&form, VK_RETURN, ssCtrl);
  EXPECT_EQ(log->values, (std::vector<WPARAM>{VK_RETURN, u'\n'}));
  vcl_test::reset();
}

TEST(TestDriver, AFocusedButtonTakesEnterInsteadOfTheDefaultOne) {
  vcl_test::reset();
  TForm form(nullptr);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetDefault(true);
  auto* other = new TButton(&form);
  other->SetParent(&form);
  std::vector<TObject*> clicked;
  ok->OnClick = other->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
  form.Show();
  vcl_test::focus(other);
  vcl_test::key(&form, VK_RETURN);
  EXPECT_EQ(clicked, (std::vector<TObject*>{other}));
  vcl_test::reset();
}

// A control that moves the focus on at its key down: the character still goes to it.
TEST(TestDriver, TheCharacterGoesToTheControlThatHadTheKey) {
  vcl_test::reset();
  TForm form(nullptr);
  auto* first = new KeyLog(&form);
  first->SetParent(&form);
  auto* second = new KeyLog(&form);
  second->SetParent(&form);
  // Focus moves during the key down, yet the WM_CHAR that follows must still go to first and never
  // to second.
  first->OnKeyDown = [&](TObject*, WORD&, TShiftState) { vcl_test::focus(second); };
  form.Show();
  vcl_test::focus(first);
  vcl_test::key(&form, 'A');
  EXPECT_EQ(first->messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_TRUE(second->messages.empty());
  vcl_test::reset();
}

TEST(TestDriver, TheWheelTurnsOverAPointWithTheKeysHeld) {
  vcl_test::reset();
  TForm form(nullptr);
  form.SetBounds(100, 50, 300, 200);
  auto* control = new WheelWatched(&form);
  control->SetParent(&form);
  // The form's origin (100,50) and the control's offset (10,20) make client and screen points
  // differ, so the check on the screen point means something.
  control->SetBounds(10, 20, 100, 100);
  form.Show();
  vcl_test::wheel(control, 5, 6, -240, ssCtrl);
  EXPECT_EQ(control->delta, -240);
  EXPECT_EQ(control->keys, 0x0008u);
  EXPECT_TRUE(control->ctrl_down);
  EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, false);  // let go afterwards
  // The point in screen coordinates, as the system gives it.
  const TPoint screen = control->ClientToScreen(TPoint(5, 6));
  EXPECT_EQ(control->at.x, screen.x);
  EXPECT_EQ(control->at.y, screen.y);
  vcl_test::wheel(control, 5, 6, 120);
  EXPECT_EQ(control->delta, 120);
  EXPECT_EQ(control->keys, 0u);
  vcl_test::reset();
}

}  // namespace
