// Menu items own their sub-items through the component tree and their item list.
#include "platform/vcl/Menus.h"

#include <algorithm>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Children lose their parent first, so their own destructors do not reach back into this item.
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_ != nullptr) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
  if (item == nullptr) return;
  // An item already under a parent, this one included, is taken out first, so it is listed once
  // and moves to the end.
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

// Each deleted item takes itself out of items_ in its destructor, which is what ends the loop.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

namespace {
std::deque<vcl_script::PopupStep>& popup_steps() {
  static std::deque<vcl_script::PopupStep> steps;
  return steps;
}
}  // namespace

void TPopupMenu::Popup(int x, int y) {
  // OnPopup runs before the log records the item count. The step is popped before it runs, so a
  // nested Popup takes the next one; with none queued the menu closes unchosen.
  if (OnPopup) OnPopup(this);
  vcl_script::popup_log().push_back({this, x, y, items_->Count()});
  if (popup_steps().empty()) return;
  vcl_script::PopupStep step = std::move(popup_steps().front());
  popup_steps().pop_front();
  step(*this);
}

namespace vcl_script {
void queue_popup(PopupStep step) { popup_steps().push_back(std::move(step)); }
std::vector<PopupRecord>& popup_log() {
  static std::vector<PopupRecord> log;
  return log;
}
void reset_popups() {
  popup_steps().clear();
  popup_log().clear();
}
void drop_popup_steps() { popup_steps().clear(); }
}  // namespace vcl_script
