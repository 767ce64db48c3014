// The bar manager keeps its bars.
#include "platform/devex/devex.h"

TdxBar* TdxBarManager::AddBar(const UnicodeString& caption) {
  bars_.push_back(std::make_unique<TdxBar>());
  bars_.back()->Caption = caption;
  return bars_.back().get();
}
