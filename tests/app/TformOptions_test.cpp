/*
 * Tests the options page embedded in a panel that stands for a tab of a host window. The fixture
 * loads the plugin and a small text file into the host, then builds the form and embeds it. The
 * tests check the combo items and layout, refilling, label localisation, how the form fills its
 * tab, and the conversion of the chosen centimetre item into metres.
 */
#include "app/TformOptions.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "platform/host/Host.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "tests/app/app_data.h"
#include "tests/framework/test_files.h"

namespace {

// The options page embedded in a window that stands for the main window's options tab.
class TformOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // The texts are loaded before the form is built, since the combo items read right after setup
    // are already the host's texts, not keys.
    test::write_file(folder_.file("lang.test"),
                     "text.All=Wszystkie\ntext.Near=Bliskie\ntext.Collisions=Kolizje\n"
                     "text.Epsilon=Tolerancja:\ntext.cm=cm\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    window_ = std::make_unique<TForm>(nullptr);
    window_->SetBounds(50, 50, 700, 320);
    tab_ = new TPanel(window_.get());
    tab_->SetParent(window_.get());
    tab_->SetAlign(TAlign::alClient);
    tab_->SetBevelOuter(TBevelCut::bvNone);
    form_ = std::make_unique<gui::TformOptions>(&plugin_);
    form_->embedIn(tab_);
    window_->Show();
  }
  // The driver is left first, then the form is destroyed before the window whose panel holds it,
  // and the plugin is unloaded last.
  void TearDown() override {
    vcl_test::leave();
    form_.reset();
    window_.reset();
    plugin_.on_plugin_unload();
    vcl_test::reset();
  }

  // Members are built in this order and destroyed in reverse, so the app data and temporary folder
  // outlive the host and plugin.
  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  std::unique_ptr<TForm> window_;
  // Owned by window_, which is passed to it as owner.
  TPanel* tab_ = nullptr;
  std::unique_ptr<gui::TformOptions> form_;
};

// Copies the items in index order so a whole list can be compared in one expectation.
std::vector<UnicodeString> items(TComboBox* combo) {
  std::vector<UnicodeString> texts;
  for (int i = 0; i < combo->Items()->Count(); ++i) texts.push_back(combo->Items()->Strings(i));
  return texts;
}

TEST_F(TformOptionsTest, TheCombosOfferTheHostTextsAndTheTolerancesWithTheFirstChosen) {
  EXPECT_EQ(form_->Name(), UnicodeString(u"formOptions"));
  EXPECT_EQ(form_->pluginObject, &plugin_);
  EXPECT_EQ(items(form_->comboType), (std::vector<UnicodeString>{u"Wszystkie", u"Bliskie"}));
  EXPECT_EQ(items(form_->comboEpsilon), (std::vector<UnicodeString>{u"0", u"1", u"10", u"50"}));
  EXPECT_EQ(form_->comboType->ItemIndex(), 0);
  EXPECT_EQ(form_->comboEpsilon->ItemIndex(), 0);
  EXPECT_EQ(form_->comboEpsilon->Style(), TComboBoxStyle::csDropDownList);
  // The height is the combo's own, from its font.
  for (TComboBox* combo : {form_->comboType, form_->comboEpsilon}) {
    EXPECT_EQ(combo->Left(), 104);
    EXPECT_EQ(combo->Width(), 89);
  }
  EXPECT_EQ(form_->comboType->Top(), 17);
  EXPECT_EQ(form_->comboEpsilon->Top(), 44);
  EXPECT_EQ(form_->Panel1->Height(), 105);
  EXPECT_EQ(form_->Panel1->Align(), TAlign::alTop);
}

TEST_F(TformOptionsTest, FillingAgainKeepsOneSetOfItems) {
  form_->comboEpsilon->SetItemIndex(2);
  // Refilling replaces the items rather than adding to them and resets the choice: index 2 had
  // been chosen, yet the tolerance is 0 afterwards.
  form_->prepareCombos();
  EXPECT_EQ(form_->comboType->Items()->Count(), 2);
  EXPECT_EQ(form_->comboEpsilon->Items()->Count(), 4);
  EXPECT_EQ(form_->getEpsilonFromCombo(), 0.0);
}

TEST_F(TformOptionsTest, TheLabelsAreTextKeysUntilTheOwnerLocalisesThem) {
  EXPECT_EQ(form_->Label2->Caption(), UnicodeString(u"text.Collisions"));
  form_->localize();
  EXPECT_EQ(form_->Label2->Caption(), UnicodeString(u"Kolizje"));
  EXPECT_EQ(form_->Label1->Caption(), UnicodeString(u"Tolerancja:"));
  EXPECT_EQ(form_->Label3->Caption(), UnicodeString(u"cm"));
  EXPECT_EQ(form_->Label2->Alignment(), TAlignment::taRightJustify);
}

TEST_F(TformOptionsTest, EmbeddedTheFormFillsItsTabWithoutABorder) {
  EXPECT_EQ(form_->Parent(), tab_);
  EXPECT_EQ(form_->BorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(form_->Width(), tab_->ClientWidth());
  EXPECT_EQ(form_->Height(), tab_->ClientHeight());
}

// The items are centimetres; the tolerance is in metres. The user picks with the keys.
TEST_F(TformOptionsTest, TheChosenToleranceIsInMetres) {
  vcl_test::focus(form_->comboEpsilon);
  // From item "0", each Down moves one item: "1" gives 0.01, "10" gives 0.1 and "50" gives 0.5. A
  // fourth Down stays on the last item, so it gives 0.5 again.
  const double expected[] = {0.01, 0.1, 0.5, 0.5};
  for (double metres : expected) {
    vcl_test::key(window_.get(), VK_DOWN);
    EXPECT_DOUBLE_EQ(form_->getEpsilonFromCombo(), metres) << form_->comboEpsilon->ItemIndex();
  }
  vcl_test::key(window_.get(), VK_HOME);
  // Home returns to item "0".
  EXPECT_EQ(form_->getEpsilonFromCombo(), 0.0);
}

TEST_F(TformOptionsTest, NoToleranceChosenIsNone) {
  // With no item chosen, the tolerance falls back to 0.
  form_->comboEpsilon->SetItemIndex(-1);
  EXPECT_EQ(form_->getEpsilonFromCombo(), 0.0);
}

}  // namespace
