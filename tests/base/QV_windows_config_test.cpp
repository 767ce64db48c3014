#include "base/QV_windows_config.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

class WindowsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

TEST_F(WindowsConfigTest, RecordAndApply) {
  QV_windows_config config;
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  config.destruct_form("", &form, "x");
  EXPECT_EQ(config.Count(), 0);
  config.destruct_form("dlg", &form, "data");
  config.destruct_form("dlg", &form, "data2");
  ASSERT_EQ(config.Count(), 1);
  EXPECT_EQ(config.find_item("dlg")->Data, "data2");
  EXPECT_EQ(config.find_item("DLG"), nullptr);  // exact comparison

  TForm other(nullptr);
  EXPECT_EQ(config.find_item("dlg")->get(&other), "data2");
  EXPECT_EQ(other.BoundsRect(), TRect(10, 20, 310, 220));
}

TEST_F(WindowsConfigTest, UnsetFieldsAndDesktopClamp) {
  QV_windows_config config;
  QV_window_config* item = config.Add();
  item->Id = "a";
  item->Left = 5000;
  TForm form(nullptr);
  form.SetBounds(1, 2, 300, 200);
  item->get(&form);
  EXPECT_EQ(form.Left(), 1920 - 100);
  EXPECT_EQ(form.Top(), 2);      // not stored
  EXPECT_EQ(form.Width(), 300);  // not stored
  item->Left = -1000;
  item->Top = -1000;
  item->get(&form);
  EXPECT_EQ(form.Left(), -300 + 100);
  EXPECT_EQ(form.Top(), -200 + 100);
}

}  // namespace
