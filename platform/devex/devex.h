// DevExpress controls and bar items as the plug-in's caption object sees them: tab
// controls with tab texts, the ribbon with its tabs, contexts and application button,
// the colour combo box, bar buttons, sub-items, separators and the bar manager.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

class TcxTabControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TStrings* Tabs() { return &tabs_; }

 private:
  TStringList tabs_;
};

// A ribbon with its tabs and contexts, each with a caption, and the application button.
class TdxRibbon : public TWinControl {
 public:
  using TWinControl::TWinControl;
  struct Captioned {
    UnicodeString Caption;
  };
  std::vector<Captioned> Tabs;
  std::vector<Captioned> Contexts;
  Captioned ApplicationButton;
};

class TcxColorComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

class TdxScreenTip;

class TdxBarItem : public TComponent {
 public:
  using TComponent::TComponent;
  UnicodeString Caption;
  UnicodeString Hint;
  TdxScreenTip* ScreenTip = nullptr;  // not owned (platform/devex/dxBar.h)
};

class TdxBarButton : public TdxBarItem {
 public:
  using TdxBarItem::TdxBarItem;
};

class TdxBarLargeButton : public TdxBarButton {
 public:
  using TdxBarButton::TdxBarButton;
};

class TdxBarSubItem : public TdxBarItem {
 public:
  using TdxBarItem::TdxBarItem;
};

class TdxBarSeparator : public TdxBarItem {
 public:
  using TdxBarItem::TdxBarItem;
};

class TdxBar {
 public:
  UnicodeString Caption;
};

class TdxBarManager : public TComponent {
 public:
  using TComponent::TComponent;
  int BarCount() const { return static_cast<int>(bars_.size()); }
  TdxBar* Bars(int index) { return bars_[static_cast<std::size_t>(index)].get(); }
  TdxBar* AddBar(const UnicodeString& caption);

 private:
  std::vector<std::unique_ptr<TdxBar>> bars_;
};
