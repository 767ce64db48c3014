// The bar manager keeps its bars; a page control's pages are its page children.
#include "platform/devex/devex.h"

TdxBar* TdxBarManager::AddBar(const UnicodeString& caption) {
  bars_.push_back(std::make_unique<TdxBar>());
  bars_.back()->Caption = caption;
  return bars_.back().get();
}

void TcxTabSheet::SetPageControl(TcxPageControl* control) { SetParent(control); }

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
