// The bar manager keeps its bars; a page control's pages are its page children.
#include "platform/devex/devex.h"

TdxBar* TdxBarManager::AddBar(const UnicodeString& caption) {
  // The manager owns its bars; an answered pointer lives as long as the manager.
  bars_.push_back(std::make_unique<TdxBar>());
  bars_.back()->Caption = caption;
  return bars_.back().get();
}

void TcxTabSheet::SetPageControl(TcxPageControl* control) { SetParent(control); }

int TcxPageControl::PageCount() const {
  int count = 0;
  // Only tab-sheet children count, so PageCount can be below ControlCount.
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TcxTabSheet*>(Controls(i)) != nullptr) ++count;
  return count;
}

TcxTabSheet* TcxPageControl::Pages(int index) const {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* page = dynamic_cast<TcxTabSheet*>(Controls(i));
    if (page == nullptr) continue;
    // The index counts down over pages only; a negative index never reaches 0 and gives null.
    if (index == 0) return page;
    --index;
  }
  return nullptr;
}

// ---- Bar items ---------------------------------------------------------------------------

void TdxBarItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

bool TdxBarButton::checked_style() const {
  return ButtonStyle == TdxBarButtonStyle::bsChecked || ButtonStyle == TdxBarButtonStyle::bsCheckedDropDown;
}

void TdxBarButton::SetDown(bool down) {
  if (!checked_style() || down_ == down) return;
  down_ = down;
  // Only putting a button down touches the group; the others' state is written directly, so their
  // SetDown and Click do not run.
  if (!down_ || GroupIndex == 0 || Owner() == nullptr) return;
  for (int i = 0; i < Owner()->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TdxBarButton*>(Owner()->Components(i));
    if (other != nullptr && other != this && other->GroupIndex == GroupIndex && other->BarManager == BarManager)
      other->down_ = false;
  }
}

void TdxBarButton::Click() {
  if (!Enabled) return;
  if (checked_style()) {
    // Example: a down button in group 2 without AllowAllUp stays down when clicked; with
    // GroupIndex 0 it toggles.
    const bool keepsOneDown = GroupIndex != 0 && !AllowAllUp;
    if (!down_)
      SetDown(true);
    else if (!keepsOneDown)
      SetDown(false);
  }
  TdxBarItem::Click();
}
