// Item links follow their items through free notifications: a freed item takes its
// links with it, so that no link is left pointing at it.
#include "platform/devex/dxBar.h"

#include <algorithm>
#include <deque>

#include "platform/assertions.h"
#include "platform/win/winuser.h"

// Hears of the end of every item that a link of the links shows.
class TdxBarItemLinks::Watcher : public TComponent {
 public:
  explicit Watcher(TdxBarItemLinks* links) : TComponent(nullptr), links_(links) {}

 protected:
  // Every removal is passed on; item_freed ignores components that no link shows.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove) links_->item_freed(component);
  }

 private:
  TdxBarItemLinks* links_;
};

// ---- TdxBarItemLink ------------------------------------------------------------------

TdxBarItemLink::~TdxBarItemLink() {
  // Detaching takes the link out of its collection and may drop the watch on its item.
  if (collection_ != nullptr) collection_->detach(this);
}

int TdxBarItemLink::Index() const { return collection_ != nullptr ? collection_->IndexOf(this) : -1; }

void TdxBarItemLink::SetItem(TdxBarItem* item) {
  if (item_ == item) return;
  TdxBarItem* old = item_;
  item_ = item;
  // The collection watches the new item and stops watching the old one once no other link shows
  // it.
  if (collection_ != nullptr) collection_->item_changed(old, item);
}

// ---- TdxBarItemLinks -----------------------------------------------------------------

TdxBarItemLinks::TdxBarItemLinks(TComponent* owner) : owner_(owner), watcher_(std::make_unique<Watcher>(this)) {}

TdxBarItemLinks::~TdxBarItemLinks() {
  // Clear runs before the watcher is destroyed, so no link outlives the collection it refers to.
  Clear();
  // The watcher's end unregisters it from the items it watched.
}

TdxBarItemLink* TdxBarItemLinks::Items(int index) const {
  COLL_ASSERT(index >= 0 && index < Count());
  return links_[static_cast<std::size_t>(index)];
}

TdxBarItemLink* TdxBarItemLinks::Add() {
  // The unique_ptr frees the link if push_back throws; afterwards only the raw list holds it, and
  // a delete removes it from there.
  std::unique_ptr<TdxBarItemLink> link(new TdxBarItemLink(this));
  links_.push_back(link.get());
  return link.release();
}

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* item) {
  TdxBarItemLink* link = Add();
  // SetItem makes the watcher follow the item.
  link->SetItem(item);
  return link;
}

int TdxBarItemLinks::IndexOf(const TdxBarItemLink* link) const {
  const auto it = std::find(links_.begin(), links_.end(), link);
  return it == links_.end() ? -1 : static_cast<int>(it - links_.begin());
}

TdxBarItemLink* TdxBarItemLinks::FindByItem(const TdxBarItem* item) const {
  if (item == nullptr) return nullptr;
  for (TdxBarItemLink* link : links_)
    if (link->item_ == item) return link;
  return nullptr;
}

void TdxBarItemLinks::Delete(int index) {
  COLL_ASSERT(index >= 0 && index < Count());
  // No erase here: the link's destructor detaches it from links_.
  delete links_[static_cast<std::size_t>(index)];
}

void TdxBarItemLinks::Clear() {
  while (!links_.empty()) delete links_.back();
}

void TdxBarItemLinks::detach(TdxBarItemLink* link) {
  std::erase(links_, link);
  link->collection_ = nullptr;
  // The link is erased before item_changed, so FindByItem no longer sees it and the item's watch
  // is dropped when this was its last link.
  item_changed(link->item_, nullptr);
}

void TdxBarItemLinks::item_changed(TdxBarItem* old_item, TdxBarItem* new_item) {
  if (new_item != nullptr) watcher_->FreeNotification(new_item);
  if (old_item != nullptr && old_item != new_item && FindByItem(old_item) == nullptr)
    watcher_->RemoveFreeNotification(old_item);
}

void TdxBarItemLinks::item_freed(TComponent* item) {
  // Runs backwards because each delete erases its link from links_, which keeps the lower indices
  // valid.
  for (int i = Count() - 1; i >= 0; --i) {
    TdxBarItemLink* link = links_[static_cast<std::size_t>(i)];
    if (link->item_ != item) continue;
    link->item_ = nullptr;  // the item is going: no more notifications to manage
    // With item_ already null, detach calls item_changed(null, null), which does nothing, so the
    // freed item is not unregistered.
    delete link;
  }
}

// ---- Popup menus ---------------------------------------------------------------------

namespace {

// One queue of scripted steps shared by every popup menu, consumed first in, first out.
std::deque<devex_script::PopupStep>& popup_steps() {
  static std::deque<devex_script::PopupStep> steps;
  return steps;
}

}  // namespace

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* owner) : TComponent(owner), item_links_(this) {}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu() = default;

void TdxBarCustomPopupMenu::PopupEx(int x, int y, int owner_width, int owner_height, bool adjust_owner_pos,
                                    const TRect* owner_bounds, bool animated,
                                    TdxBarItemControl* parent_item_control) {
  if (OnPopup) OnPopup(this);
  devex_script::popup_log().push_back({this, x, y, owner_width, owner_height, adjust_owner_pos,
                                       owner_bounds != nullptr, animated, parent_item_control != nullptr,
                                       item_links_.Count()});
  // Each popup is logged even with no step queued; a step is taken off the queue before it runs,
  // so a popup inside it takes the next step.
  if (popup_steps().empty()) return;
  devex_script::PopupStep step = std::move(popup_steps().front());
  popup_steps().pop_front();
  step(*this);
}

void TdxBarCustomPopupMenu::PopupFromCursorPos() {
  POINT p{0, 0};
  GetCursorPos(&p);
  PopupEx(p.x, p.y, 0, 0, true, nullptr, true, nullptr);
}

void TdxRibbonPopupMenu::SetRibbon(TdxRibbon* ribbon) {
  if (ribbon_ == ribbon) return;
  // Only the current ribbon is watched, so its freeing clears ribbon_ through Notification.
  if (ribbon_ != nullptr) RemoveFreeNotification(ribbon_);
  ribbon_ = ribbon;
  if (ribbon_ != nullptr) FreeNotification(ribbon_);
}

void TdxRibbonPopupMenu::Notification(TComponent* component, TOperation operation) {
  TdxBarCustomPopupMenu::Notification(component, operation);
  if (operation == TOperation::opRemove && component == ribbon_) ribbon_ = nullptr;
}

namespace devex_script {

std::vector<PopupRecord>& popup_log() {
  // The log grows with every popup until reset_popups; drop_popup_steps keeps it.
  static std::vector<PopupRecord> log;
  return log;
}

void queue_popup(PopupStep step) { popup_steps().push_back(std::move(step)); }

void reset_popups() {
  popup_steps().clear();
  popup_log().clear();
}

void drop_popup_steps() { popup_steps().clear(); }

}  // namespace devex_script
