// DevExpress controls and bar items as the plug-in's caption object sees them: tab
// controls with tab texts, the ribbon with its tabs, contexts and application button,
// the colour combo box, bar buttons, sub-items, separators and the bar manager; and as
// the common look sees them: look-and-feel skins, page controls and the ribbon's scheme.
#pragma once

#include <memory>
#include <vector>

#include "platform/devex/dxSkins.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

// How a control is painted: natively by the system, or by the named skin.
class TcxLookAndFeel {
 public:
  bool NativeStyle = true;
  UnicodeString SkinName;
};

class TcxTabControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TStrings* Tabs() { return &tabs_; }
  TcxLookAndFeel* LookAndFeel() { return &look_and_feel_; }

 private:
  TStringList tabs_;
  TcxLookAndFeel look_and_feel_;
};

class TcxPageControl;

// A page of a page control: a plain container whose parent is the page control.
class TcxTabSheet : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Puts the page into the page control (as its child control), after its pages.
  void SetPageControl(TcxPageControl* control);
};

// Pages with tabs: the pages are its child controls of the page class, in order.
class TcxPageControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int PageCount() const;
  // The page at the index, or null out of range.
  TcxTabSheet* Pages(int index) const;
  TcxLookAndFeel* LookAndFeel() { return &look_and_feel_; }

 private:
  TcxLookAndFeel look_and_feel_;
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

  // The skin the ribbon is painted with, or null; the ribbon owns the skin it is given
  // and frees the one it replaces.
  TdxCustomRibbonSkin* ColorScheme() const { return color_scheme_.get(); }
  void SetColorScheme(TdxCustomRibbonSkin* skin) { color_scheme_.reset(skin); }

 private:
  std::unique_ptr<TdxCustomRibbonSkin> color_scheme_;
};

class TcxColorComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

class TdxScreenTip;
class TdxBarManager;
class TdxBarCustomPopupMenu;

class TdxBarItem : public TComponent {
 public:
  using TComponent::TComponent;
  UnicodeString Caption;
  UnicodeString Hint;
  TdxScreenTip* ScreenTip = nullptr;  // not owned (platform/devex/dxBar.h)
  // The manager whose images the item shows (ImageIndex; -1 none); not owned.
  TdxBarManager* BarManager = nullptr;
  int ImageIndex = -1;
  bool Enabled = true;
  TNotifyEvent OnClick;

  // A click of the user on the item: OnClick, while the item is enabled.
  virtual void Click();
};

enum class TdxBarButtonStyle { bsDefault, bsChecked, bsDropDown, bsCheckedDropDown };

// A bar button. A checked button (bsChecked, bsCheckedDropDown) stays down or up; the
// checked buttons of one group (a GroupIndex other than 0, the same owner and bar
// manager) are radio buttons, of which none need be down when AllowAllUp is set.
class TdxBarButton : public TdxBarItem {
 public:
  using TdxBarItem::TdxBarItem;
  TdxBarButtonStyle ButtonStyle = TdxBarButtonStyle::bsDefault;
  int GroupIndex = 0;
  bool AllowAllUp = false;
  // Whether a click closes the menu the button is in.
  bool CloseSubMenuOnClick = true;
  // The menu that the drop-down styles open beside the button; not owned.
  TdxBarCustomPopupMenu* DropDownMenu = nullptr;

  bool Down() const { return down_; }
  // Puts a checked button down or up (other styles stay up); a button put down raises
  // the other buttons of its group. Fires no event.
  void SetDown(bool down);
  // A checked button changes its state first: up goes down; down goes up unless it is
  // the down button of a group that must keep one down. Then OnClick.
  void Click() override;

 private:
  bool checked_style() const;
  bool down_ = false;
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
  // The images of the items (ImageIndex); not owned.
  TCustomImageList* Images = nullptr;
  int BarCount() const { return static_cast<int>(bars_.size()); }
  TdxBar* Bars(int index) { return bars_[static_cast<std::size_t>(index)].get(); }
  TdxBar* AddBar(const UnicodeString& caption);
  TcxLookAndFeel* LookAndFeel() { return &look_and_feel_; }

 private:
  std::vector<std::unique_ptr<TdxBar>> bars_;
  TcxLookAndFeel look_and_feel_;
};
