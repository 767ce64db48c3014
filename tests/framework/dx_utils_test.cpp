/*
 * Tests helpers that tidy a bar popup menu's item links. They can delete links along with their
 * items and optionally the items' screen tips, delete only the links of unnamed items, remove an
 * item's link, or add a captioned separator. Test items and tips append their label to a shared
 * vector when destroyed, so each test checks what was freed and in which order. The fixture clears
 * that vector before each test.
 */
#include "framework/dx_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items and tips that log their end, so that a test sees what was freed and in which order.
std::vector<std::string>& freed() {
  // The log is a function-local static, so it outlives items destroyed when the manager goes at
  // the end of a test.
  static std::vector<std::string> log;
  return log;
}

class LoggedItem : public TdxBarButton {
 public:
  LoggedItem(TComponent* owner, const char* label) : TdxBarButton(owner), label_(label) {}
  ~LoggedItem() override { freed().push_back(label_); }

 private:
  std::string label_;
};

class LoggedTip : public TdxScreenTip {
 public:
  explicit LoggedTip(const char* label) : label_(label) {}
  ~LoggedTip() override { freed().push_back(label_); }

 private:
  std::string label_;
};

// A bar manager that owns the items and a popup menu whose links show them.
class ItemLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { freed().clear(); }

  // Each item is owned by the manager, named (empty by default) and appended as a new link.
  LoggedItem* item(const char* label, const char16_t* name = u"") {
    auto* i = new LoggedItem(&manager, label);
    i->SetName(name);
    links()->AddItem(i);
    return i;
  }
  TdxBarItemLinks* links() { return menu->ItemLinks(); }
  // Lists the item of each link in link order; a link without an item gives nullptr.
  std::vector<TdxBarItem*> linked() {
    std::vector<TdxBarItem*> items;
    for (int i = 0; i < links()->Count(); ++i) items.push_back(links()->Items(i)->Item());
    return items;
  }

  TdxBarManager manager{nullptr};
  TdxBarPopupMenu* menu = new TdxBarPopupMenu(&manager);
};

TEST_F(ItemLinksTest, FreeingAnItemTakesItsLinksAlong) {
  LoggedItem* a = item("a");
  LoggedItem* b = item("b");
  // a is now linked twice, and deleting it removes both links.
  links()->AddItem(a);
  delete a;
  EXPECT_EQ(linked(), (std::vector<TdxBarItem*>{b}));
  delete links()->Items(0);  // deleting a link leaves its item
  EXPECT_EQ(links()->Count(), 0);
  EXPECT_EQ(freed(), (std::vector<std::string>{"a"}));
}

TEST_F(ItemLinksTest, LinksWithItemsAreDeletedFromLastToFirst) {
  item("a");
  item("b");
  item("c");
  const int owned = manager.ComponentCount();
  // Owned items are counted first to show that the manager loses exactly the three deleted ones.
  delete_links_with_items(links());
  EXPECT_EQ(freed(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(links()->Count(), 0);
  EXPECT_EQ(manager.ComponentCount(), owned - 3);
}

TEST_F(ItemLinksTest, AnItemLinkedTwiceIsDeletedOnceAndEmptyLinksGo) {
  LoggedItem* a = item("a");
  item("b");
  links()->AddItem(a);
  links()->Add();  // a link without an item
  // Links are a, b, a, empty; walking from last to first skips the empty link, frees a, then frees
  // b, and finds nothing left at the first a, giving "a", "b".
  delete_links_with_items(links());
  EXPECT_EQ(freed(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(links()->Count(), 0);
}

TEST_F(ItemLinksTest, TipsAreDeletedBeforeTheirItems) {
  item("a");
  item("b")->ScreenTip = new LoggedTip("tip b");
  item("c")->ScreenTip = new LoggedTip("tip c");
  // Each item's tip goes just before its item, walking back from c: tip c, c, tip b, b, a.
  delete_links_with_items_and_tips(links());
  EXPECT_EQ(freed(), (std::vector<std::string>{"tip c", "c", "tip b", "b", "a"}));
  EXPECT_EQ(links()->Count(), 0);
}

TEST_F(ItemLinksTest, ATipThatTwoItemsShareIsDeletedOnce) {
  auto* shared = new LoggedTip("tip");
  item("a")->ScreenTip = shared;
  item("b")->ScreenTip = shared;
  delete_links_with_items_and_tips(links());
  // The shared tip goes with b, the last item, and a then finds no tip left to free.
  EXPECT_EQ(freed(), (std::vector<std::string>{"tip", "b", "a"}));
}

TEST_F(ItemLinksTest, OnlyTheLinksOfUnnamedItemsAreDeleted) {
  LoggedItem* a = item("a");
  LoggedItem* named = item("named", u"buttonSave");
  LoggedItem* c = item("c");
  TdxBarItemLink* empty = links()->Add();
  // Only the links of a and c go; the named item's link and the empty link keep their order, and
  // the items stay with the manager.
  delete_item_links_without_name(links());
  EXPECT_EQ(links()->Count(), 2);
  EXPECT_EQ(links()->Items(0)->Item(), named);
  EXPECT_EQ(links()->Items(1), empty);
  EXPECT_TRUE(freed().empty());  // the items stay
  EXPECT_EQ(a->Owner(), &manager);
  EXPECT_EQ(c->Owner(), &manager);
}

TEST_F(ItemLinksTest, RemovingTheLinkOfAnItem) {
  LoggedItem* a = item("a");
  LoggedItem* b = item("b");
  auto* elsewhere = new LoggedItem(&manager, "elsewhere");
  // An item with no link in the list, and nullptr, both leave the links unchanged.
  remove_item_link_from_item_links(links(), elsewhere);
  remove_item_link_from_item_links(links(), nullptr);
  EXPECT_EQ(linked(), (std::vector<TdxBarItem*>{a, b}));
  remove_item_link_from_item_links(links(), a);
  EXPECT_EQ(linked(), (std::vector<TdxBarItem*>{b}));
  EXPECT_TRUE(freed().empty());
}

TEST_F(ItemLinksTest, ASeparatorIsOwnedByTheLinksOwner) {
  item("a");
  // The separator is appended as a new link whose item carries the given caption.
  TdxBarItemLink* link = add_separator_to_item_links(links(), u"Widok");
  ASSERT_EQ(links()->Count(), 2);
  EXPECT_EQ(links()->Items(1), link);
  auto* separator = dynamic_cast<TdxBarSeparator*>(link->Item());
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->Caption.str(), u"Widok");
  // The separator's owner is the menu, not the manager, so deleting the menu frees it.
  EXPECT_EQ(separator->Owner(), menu);
  delete menu;  // the menu frees its separator with it
}

}  // namespace
