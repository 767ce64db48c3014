#include "platform/vcl/TestDriver.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"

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
  vcl_test::click(second, 2, 2);
  EXPECT_EQ(second->entered, 1);
  vcl_test::leave();
  EXPECT_EQ(second->left, 1);
  vcl_test::reset();
}

}  // namespace
