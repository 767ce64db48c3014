// The bar manager keeps its bars; a page control's pages are its page children, one
// shown at a time beside the strip of their tabs.
#include "platform/devex/devex.h"

TdxBar* TdxBarManager::AddBar(const UnicodeString& caption) {
  bars_.push_back(std::make_unique<TdxBar>());
  bars_.back()->Caption = caption;
  return bars_.back().get();
}

void TcxTabSheet::SetPageControl(TcxPageControl* control) {
  SetParent(control);
  if (control == nullptr) return;
  if (control->ActivePage() == nullptr && tab_visible_)
    control->SetActivePage(this);
  else if (control->ActivePage() != this)
    SetVisible(false);
  control->TabsChanged();
}

TcxPageControl* TcxTabSheet::PageControl() const { return dynamic_cast<TcxPageControl*>(Parent()); }

void TcxTabSheet::SetTabVisible(bool visible) {
  if (tab_visible_ == visible) return;
  tab_visible_ = visible;
  TcxPageControl* control = PageControl();
  if (control == nullptr) return;
  if (!visible && control->ActivePage() == this) {
    TcxTabSheet* next = nullptr;
    for (int i = 0; i < control->PageCount() && next == nullptr; ++i)
      if (control->Pages(i)->TabVisible()) next = control->Pages(i);
    control->SetActivePage(next);
    if (next == nullptr) SetVisible(false);
  } else if (visible && control->ActivePage() == nullptr) {
    control->SetActivePage(this);
  }
  control->TabsChanged();
}

void TcxTabSheet::TextChanged() {
  if (TcxPageControl* control = PageControl()) control->TabsChanged();
}

TcxPageControl::TcxPageControl(TComponent* owner) : TCustomControl(owner) {}

int TcxPageControl::PageCount() const {
  int count = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TcxTabSheet*>(Controls(i)) != nullptr) ++count;
  return count;
}

TcxTabSheet* TcxPageControl::Pages(int index) const {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* page = dynamic_cast<TcxTabSheet*>(Controls(i));
    if (page == nullptr) continue;
    if (index == 0) return page;
    --index;
  }
  return nullptr;
}

void TcxPageControl::SetActivePage(TcxTabSheet* page) {
  if (page != nullptr && (page->Parent() != this || !page->TabVisible())) return;
  active_ = page;
  for (int i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(Pages(i) == page);
  if (page != nullptr) page->SetAlign(TAlign::alClient);
  Realign();
  Invalidate();
}

void TcxPageControl::SetTabPosition(TcxTabPosition position) {
  if (tab_position_ == position) return;
  tab_position_ = position;
  Realign();
  Invalidate();
}

TRect TcxPageControl::TabRect(TcxTabSheet* page) {
  const int top = tab_position_ == TcxTabPosition::tpTop ? 0 : ClientHeight() - kTabHeight;
  int left = 2;
  Canvas()->Font()->Assign(Font());
  for (int i = 0; i < PageCount(); ++i) {
    TcxTabSheet* each = Pages(i);
    if (!each->TabVisible()) continue;
    const int width = Canvas()->TextWidth(each->Caption()) + 16;
    if (each == page) return TRect(left, top, left + width, top + kTabHeight);
    left += width;
  }
  return TRect(0, 0, 0, 0);
}

void TcxPageControl::TabsChanged() { Invalidate(); }

void TcxPageControl::AdjustClientRect(TRect& rect) {
  if (tab_position_ == TcxTabPosition::tpTop)
    rect.top += kTabHeight;
  else
    rect.bottom -= kTabHeight;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

void TcxPageControl::Paint() {
  TCanvas* canvas = Canvas();
  const bool top = tab_position_ == TcxTabPosition::tpTop;
  const TRect strip = top ? TRect(0, 0, ClientWidth(), kTabHeight)
                          : TRect(0, ClientHeight() - kTabHeight, ClientWidth(), ClientHeight());
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(strip);
  canvas->Pen()->SetColor(clBtnShadow);
  const int edge = top ? strip.bottom - 1 : strip.top;
  canvas->MoveTo(0, edge);
  canvas->LineTo(ClientWidth(), edge);
  for (int i = 0; i < PageCount(); ++i) {
    TcxTabSheet* page = Pages(i);
    TRect tab = TabRect(page);
    if (tab.right <= tab.left) continue;
    const bool active = page == active_;
    if (active) {
      // The active tab joins its page: no line between them.
      canvas->Brush()->SetColor(page->Color());
      canvas->Rectangle(tab.left, top ? tab.top + 1 : tab.top - 1, tab.right, top ? tab.bottom + 1 : tab.bottom - 1);
    } else {
      canvas->Brush()->SetColor(clBtnFace);
      canvas->Rectangle(tab.left, top ? tab.top + 3 : tab.top, tab.right, top ? tab.bottom : tab.bottom - 3);
    }
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    canvas->TextRect(tab, page->Caption(), tfCenter | tfVerticalCenter | tfSingleLine);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  }
}

void TcxPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  for (int i = 0; i < PageCount(); ++i) {
    TcxTabSheet* page = Pages(i);
    const TRect tab = TabRect(page);
    if (x < tab.left || x >= tab.right || y < tab.top || y >= tab.bottom) continue;
    if (page == active_) return;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return;
  }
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
    const bool keepsOneDown = GroupIndex != 0 && !AllowAllUp;
    if (!down_)
      SetDown(true);
    else if (!keepsOneDown)
      SetDown(false);
  }
  TdxBarItem::Click();
}
