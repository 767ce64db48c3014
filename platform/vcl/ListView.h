// The VCL's list view in its report style, as the grids' column chooser uses it: a
// header over columns, one row per item with a state image from an image list in the
// first column and the item's caption in the second, whole-row selection of one item
// (the arrow keys move it), hit tests on the state image, and a custom-draw event that
// may change an item's text colour. All rows fit: the view does not scroll.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// What lies under a point of the view.
enum THitTest : unsigned { htNowhere = 1, htOnItem = 2, htOnStateIcon = 4, htOnLabel = 8, htAbove = 16, htBelow = 32 };
using THitTests = unsigned;

class TListView;

class TListItem {
 public:
  UnicodeString Caption;
  // The state image's index; -1 none.
  int StateIndex = -1;
  // The owner's value of the row.
  int Data = 0;
  int Index() const;

 private:
  friend class TListView;
  explicit TListItem(TListView* view) : view_(view) {}
  TListView* view_;
};

struct TListColumn {
  UnicodeString Caption;
  int Width = 50;
  // The column takes the width the others leave.
  bool AutoSize = false;
};

// Before an item is drawn: the handler may change the canvas's font colour; default
// drawing stays on unless it clears the flag.
using TLVCustomDrawItemEvent = std::function<void(TObject* sender, TListItem* item, TCanvas* canvas, bool& default_draw)>;

class TListView : public TCustomControl {
 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  TViewStyle ViewStyle = TViewStyle::vsReport;
  bool ColumnClick = true;
  bool ReadOnly = false;
  bool RowSelect = false;
  bool DoubleBuffered = false;
  TCustomImageList* StateImages = nullptr;

  TListColumn* AddColumn();
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TListColumn* Column(int index) const { return columns_[static_cast<std::size_t>(index)].get(); }
  // The column's width as laid out now (an auto-size column takes the rest).
  int ColumnWidth(int index) const;

  TListItem* AddItem();
  void ClearItems();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  // The selected item's index, -1 for none; setting one outside the items selects none.
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  TListItem* Selected() const { return Item(item_index_); }

  int HeaderHeight() const;
  int RowHeight() const;
  // The row's rectangle in client coordinates, and its state image's.
  TRect ItemRect(int index) const;
  TRect StateIconRect(int index) const;
  TListItem* GetItemAt(int x, int y) const;
  THitTests GetHitTestInfoAt(int x, int y) const;

  TLVCustomDrawItemEvent OnCustomDrawItem;
  TNotifyEvent OnSelectItem;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  friend class TListItem;
  std::vector<std::unique_ptr<TListColumn>> columns_;
  std::vector<std::unique_ptr<TListItem>> items_;
  int item_index_ = -1;
};
