#include "framework/dx_utils.h"

#include <algorithm>

#include "platform/assertions.h"

namespace {

// Forgets the tip in every item of the links that shows it, so that a tip that two
// items share is deleted once.
void forget_tip(TdxBarItemLinks* links, const TdxScreenTip* tip) {
  for (int i = 0; i < links->Count(); ++i)
    if (TdxBarItem* item = links->Items(i)->Item(); item != nullptr && item->ScreenTip == tip) item->ScreenTip = nullptr;
}

// Deletes the links' items from the last link to the first, each item's tip first when
// with_tips, then clears the links. Freeing an item deletes all of its links, so the walk
// re-reads the count after each step: an item linked twice is freed only once.
void delete_items_of_links(TdxBarItemLinks* links, bool with_tips) {
  for (int i = links->Count() - 1; i >= 0; i = std::min(i - 1, links->Count() - 1)) {
    TdxBarItem* item = links->Items(i)->Item();
    if (item == nullptr) continue;
    if (with_tips && item->ScreenTip != nullptr) {
      TdxScreenTip* tip = item->ScreenTip;
      forget_tip(links, tip);
      delete tip;
    }
    delete item;
  }
  links->Clear();
}

}  // namespace

void delete_links_with_items(TdxBarItemLinks* links) {
  COLL_ASSERT(links != nullptr);
  delete_items_of_links(links, false);
}

void delete_links_with_items_and_tips(TdxBarItemLinks* links) {
  COLL_ASSERT(links != nullptr);
  delete_items_of_links(links, true);
}

void delete_item_links_without_name(TdxBarItemLinks* links) {
  COLL_ASSERT(links != nullptr);
  for (int i = links->Count() - 1; i >= 0; --i) {
    const TdxBarItem* item = links->Items(i)->Item();
    if (item != nullptr && item->Name().IsEmpty()) links->Delete(i);
  }
}

void remove_item_link_from_item_links(TdxBarItemLinks* links, TdxBarItem* item) {
  COLL_ASSERT(links != nullptr);
  delete links->FindByItem(item);
}

TdxBarItemLink* add_separator_to_item_links(TdxBarItemLinks* links, const UnicodeString& caption) {
  COLL_ASSERT(links != nullptr);
  auto* separator = new TdxBarSeparator(links->Owner());
  TdxBarItemLink* link = links->AddItem(separator);
  separator->Caption = caption;
  return link;
}
