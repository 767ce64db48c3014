// Menus: menu items with their sub-items and events, and the pop-up menu whose modal
// loop runs the next step of the pop-up script (without one it closes unchosen).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TBasicAction;
class TCustomImageList;
class TMenuItem;

using TMenuDrawItemEvent = std::function<void(TObject*, TCanvas*, TRect, bool selected)>;
using TAdvancedMenuDrawItemEvent = std::function<void(TObject*, TCanvas*, TRect, unsigned state)>;
using TMenuMeasureItemEvent = std::function<void(TObject*, TCanvas*, int& width, int& height)>;
using TShortCut = WORD;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_[static_cast<std::size_t>(index)]; }
  TMenuItem* ParentItem() const { return parent_; }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  virtual void Click();

  UnicodeString Caption;
  UnicodeString Hint;
  TBasicAction* Action = nullptr;
  TShortCut ShortCut = 0;
  bool Checked = false;
  bool Default = false;
  bool Enabled = true;
  bool Visible = true;
  bool RadioItem = false;
  int GroupIndex = 0;
  int HelpContext = 0;
  int ImageIndex = -1;
  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

 private:
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  TMenuItem* Items() { return items_; }
  TComponent* PopupComponent() const { return popup_component_; }
  void SetPopupComponent(TComponent* component) { popup_component_ = component; }
  // Opens the menu at the screen point and waits until it closes.
  virtual void Popup(int x, int y);
  TNotifyEvent OnPopup;
  // The images of the items (their ImageIndex); not owned.
  TCustomImageList* Images = nullptr;

 private:
  TMenuItem* items_;
  TComponent* popup_component_ = nullptr;
};

namespace vcl_script {

// A step of a pop-up menu's loop: typically clicks one of its items.
using PopupStep = std::function<void(TPopupMenu& menu)>;
void queue_popup(PopupStep step);
struct PopupRecord {
  TPopupMenu* menu;
  int x;
  int y;
  int item_count;
};
std::vector<PopupRecord>& popup_log();
void reset_popups();
// Forgets the queued steps that no menu took; the log stays.
void drop_popup_steps();

}  // namespace vcl_script
