// DevExpress bar item links and popup menus: the links through which a bar or menu shows
// bar items, the screen tips of items, and the popup menus (the plain one and the ribbon's)
// whose opening is logged and runs the next step of the popup script.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/devex/devex.h"

class TdxBarItemControl;
class TdxBarItemLinks;

// The tip shown over a bar item: a header and a description.
class TdxScreenTip : public TObject {
 public:
  UnicodeString Header;
  UnicodeString Description;
};

// One place of an item in a bar or menu. The links own their links: deleting a link
// removes it from its links.
class TdxBarItemLink {
 public:
  ~TdxBarItemLink();
  TdxBarItemLinks* Collection() const { return collection_; }
  int Index() const;
  TdxBarItem* Item() const { return item_; }
  // Links the item here; the link goes away when the item is freed.
  void SetItem(TdxBarItem* item);

  bool BeginGroup = false;
  bool Visible = true;

 private:
  friend class TdxBarItemLinks;
  explicit TdxBarItemLink(TdxBarItemLinks* collection) : collection_(collection) {}
  TdxBarItemLinks* collection_;
  TdxBarItem* item_ = nullptr;
};

// The ordered links of a bar or menu, which is their owner. Freeing an item deletes its
// links; deleting a link leaves its item.
class TdxBarItemLinks {
 public:
  explicit TdxBarItemLinks(TComponent* owner);
  ~TdxBarItemLinks();
  TdxBarItemLinks(const TdxBarItemLinks&) = delete;
  TdxBarItemLinks& operator=(const TdxBarItemLinks&) = delete;

  // The bar or menu that shows the links.
  TComponent* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(links_.size()); }
  // The link at the index; the index must lie in [0, Count()).
  TdxBarItemLink* Items(int index) const;
  // A new link without an item, at the end.
  TdxBarItemLink* Add();
  // A new link of the item, at the end.
  TdxBarItemLink* AddItem(TdxBarItem* item);
  // The index of the link, or -1.
  int IndexOf(const TdxBarItemLink* link) const;
  // The first link of the item, or null.
  TdxBarItemLink* FindByItem(const TdxBarItem* item) const;
  // Deletes the link at the index; the index must lie in [0, Count()).
  void Delete(int index);
  // Deletes every link.
  void Clear();

 private:
  friend class TdxBarItemLink;
  class Watcher;
  void detach(TdxBarItemLink* link);
  void item_changed(TdxBarItem* old_item, TdxBarItem* new_item);
  void item_freed(TComponent* item);
  TComponent* owner_;
  std::vector<TdxBarItemLink*> links_;
  std::unique_ptr<Watcher> watcher_;
};

// A popup menu of bar items. Popping it up is logged and runs the next step of the
// DevExpress popup script (see devex_script); without one it closes unchosen.
class TdxBarCustomPopupMenu : public TComponent {
 public:
  explicit TdxBarCustomPopupMenu(TComponent* owner);
  ~TdxBarCustomPopupMenu() override;
  TdxBarItemLinks* ItemLinks() { return &item_links_; }

  // Opens the menu at the screen point (x, y). owner_width and owner_height give the
  // extent of the owner control from that point (a negative width: the owner lies to
  // the left), so that a menu that does not fit can open on the owner's other side;
  // adjust_owner_pos moves the menu to the owner, owner_bounds (may be null) limits it,
  // animated slides it in, parent_item_control (may be null) is the item that opened it.
  virtual void PopupEx(int x, int y, int owner_width, int owner_height, bool adjust_owner_pos,
                       const TRect* owner_bounds, bool animated, TdxBarItemControl* parent_item_control);
  // Opens the menu at the mouse cursor, with no owner extent.
  void PopupFromCursorPos();

  TdxBarManager* BarManager = nullptr;
  TNotifyEvent OnPopup;

 private:
  TdxBarItemLinks item_links_;
};

class TdxBarPopupMenu : public TdxBarCustomPopupMenu {
 public:
  using TdxBarCustomPopupMenu::TdxBarCustomPopupMenu;
};

// The popup menu drawn in the look of a ribbon.
class TdxRibbonPopupMenu : public TdxBarCustomPopupMenu {
 public:
  using TdxBarCustomPopupMenu::TdxBarCustomPopupMenu;
  TdxRibbon* Ribbon() const { return ribbon_; }
  // The ribbon whose look the menu takes; forgotten when the ribbon is freed.
  void SetRibbon(TdxRibbon* ribbon);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TdxRibbon* ribbon_ = nullptr;
};

namespace devex_script {

// One opening of a popup menu, with what it was given.
struct PopupRecord {
  TdxBarCustomPopupMenu* menu;
  int x;
  int y;
  int owner_width;
  int owner_height;
  bool adjust_owner_pos;
  bool has_owner_bounds;
  bool animated;
  bool has_parent_item_control;
  int link_count;
};
std::vector<PopupRecord>& popup_log();
// A step of a popup menu's loop: acts on the open menu as a user would.
using PopupStep = std::function<void(TdxBarCustomPopupMenu& menu)>;
void queue_popup(PopupStep step);
// Forgets the queued steps and the log.
void reset_popups();
// Forgets the queued steps that no menu took; the log stays.
void drop_popup_steps();

}  // namespace devex_script
