/*
 * Tests bar buttons in checked style. A click toggles Down and then fires OnClick, and a disabled
 * button ignores clicks. Buttons that share a GroupIndex under one manager keep at most one down,
 * and plain buttons do not stay down. make() builds each button on owner and logs the sender of
 * every click in clicks.
 */
#include "platform/devex/dxBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three checked buttons of one group and one of another manager, owned by one form.
class BarButtonTest : public ::testing::Test {
 protected:
  TdxBarButton* make(TdxBarManager* manager, int group) {
    auto* button = new TdxBarButton(&owner);
    button->BarManager = manager;
    button->ButtonStyle = TdxBarButtonStyle::bsChecked;
    button->GroupIndex = group;
    button->OnClick = [this](TObject* sender) { clicks.push_back(sender); };
    return button;
  }

  TComponent owner{nullptr};
  // A second manager lets a test give the same group index to buttons of different managers,
  // showing that groups are kept per manager.
  TdxBarManager* manager = new TdxBarManager(&owner);
  TdxBarManager* otherManager = new TdxBarManager(&owner);
  std::vector<TObject*> clicks;
};

TEST_F(BarButtonTest, AClickTogglesACheckedButtonThenFires) {
  TdxBarButton* b = make(manager, 0);
  b->Click();
  EXPECT_TRUE(b->Down());
  b->Click();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks, (std::vector<TObject*>{b, b}));

  b->Enabled = false;
  b->Click();
  EXPECT_FALSE(b->Down());
  // The disabled button neither toggles nor fires, so the count stays at the two earlier clicks.
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(BarButtonTest, AGroupKeepsAtMostOneDown) {
  TdxBarButton* a = make(manager, 2);
  TdxBarButton* b = make(manager, 2);
  TdxBarButton* elsewhere = make(otherManager, 2);
  elsewhere->SetDown(true);
  a->SetDown(true);
  b->Click();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(elsewhere->Down());  // another manager's group
  // Without all-up the down button stays down.
  b->Click();
  EXPECT_TRUE(b->Down());
  // With all-up it goes up.
  b->AllowAllUp = true;
  b->Click();
  EXPECT_FALSE(b->Down());
  // Three clicks fired: the one that moved the group's down button to b, the one that left b down,
  // and the one that released it.
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(BarButtonTest, PlainButtonsNeverStayDown) {
  auto* plain = new TdxBarButton(&owner);
  // A button left in its default style shows Down false after a click, even when it was set down
  // first.
  plain->SetDown(true);
  plain->Click();
  EXPECT_FALSE(plain->Down());
}

}  // namespace
