/*
 * Tests the colour dialog against scripted answers. Each queued script stands for one run of the
 * dialog: it may change the colour and the custom colours, and it returns whether the user chose
 * OK. Execute logs the colour and parent window it opened with and copies the script's choices
 * back only on OK. With no script queued, Execute reports a cancel.
 */
#include "platform/devex/dxColorDialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ColorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Queued scripts and the log are shared between tests, so they are cleared both before and
    // after each one.
    devex_script::reset_color_dialogs();
    dialog.Color = 0xFF102030;
    dialog.CustomColors = {u"ColorA=FFFFFF"};
  }
  void TearDown() override { devex_script::reset_color_dialogs(); }

  TdxColorDialog dialog{nullptr};
};

TEST_F(ColorDialogTest, OkGivesTheChoiceBack) {
  devex_script::queue_color_dialog([](TdxColorDialog& d) {
    d.Color = 0x80FF0000;
    d.CustomColors.push_back(u"ColorB=FF0000");
    return true;
  });
  // The handle is only compared with the logged parent, never used as a window.
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_TRUE(dialog.Execute(owner));
  EXPECT_EQ(dialog.Color, 0x80FF0000u);
  EXPECT_EQ(dialog.CustomColors.size(), 2u);
  ASSERT_EQ(devex_script::color_dialog_log().size(), 1u);
  // The log records the colour the dialog opened with, not the one chosen.
  EXPECT_EQ(devex_script::color_dialog_log()[0].color, 0xFF102030u);
  EXPECT_EQ(devex_script::color_dialog_log()[0].parent, owner);
}

TEST_F(ColorDialogTest, ACancelOrNoScriptLeavesEverything) {
  devex_script::queue_color_dialog([](TdxColorDialog& d) {
    d.Color = 0;
    d.CustomColors.clear();
    return false;
  });
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_FALSE(dialog.Execute(nullptr));  // nothing queued: cancelled
  EXPECT_EQ(dialog.Color, 0xFF102030u);
  EXPECT_EQ(dialog.CustomColors, (std::vector<UnicodeString>{u"ColorA=FFFFFF"}));
  // Both runs are logged, the unscripted cancel included.
  EXPECT_EQ(devex_script::color_dialog_log().size(), 2u);
}

}  // namespace
