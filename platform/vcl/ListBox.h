// The list box: items drawn from the top index down, each through the reflected
// draw-item notice (CN_DRAWITEM) so that a subclass sees every item before it is drawn.
// Plain items are written from their text as the window asks for it (LB_GETTEXTLEN, then
// LB_GETTEXT into a buffer of that size); owner-drawn ones go to DrawItem with the canvas
// prepared. The no-data style keeps only a count (LB_SETCOUNT) and no strings. The keys
// and the mouse choose the item (OnClick), the wheel scrolls by three items. The window's
// styles come from CreateParams whenever the window is made again (RecreateWnd), after
// which CreateWnd runs.
#pragma once

#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/control_messages.h"

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

// What the reflected draw-item notice carries (its lParam); wParam is the item.
struct TDrawItemNotice {
  int index;
  TRect rect;
  TOwnerDrawState state;
  HDC dc;
};

class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(TComponent* owner);

  TStrings* Items() { return &items_; }
  // The items the window holds: its strings, or with the no-data style its count.
  int ItemCount();
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  int TopIndex() const { return top_index_; }
  void SetTopIndex(int index);
  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool value);
  bool BorderSingle() const { return border_single_; }
  void SetBorderSingle(bool value);
  TCanvas* Canvas() { return &canvas_; }
  // The item at a client point; -1 for none (with `existing`, also below the last).
  int ItemAtPos(TPoint point, bool existing);
  // The item's rectangle in client coordinates; empty when it is not shown.
  TRect ItemRect(int index);
  // The window's styles as CreateParams last gave them.
  DWORD WindowStyle() const { return window_style_; }
  // Makes the window again: its styles from CreateParams, then CreateWnd.
  void RecreateWnd();
  void Loaded() override;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  virtual void CreateParams(TCreateParams& params);
  // After the window was made; the base does nothing.
  virtual void CreateWnd() {}
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  // Empties the list (LB_RESETCONTENT).
  virtual void ResetContent();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PaintMessage(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void FontChanged() override;

 private:
  bool owner_drawn() const { return (window_style_ & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool no_data() const { return (window_style_ & LBS_NODATA) != 0; }
  int item_height(int index);
  // The items that fit from the top index down.
  int visible_count();
  void choose(int index);
  // The text of an item as the window asks for it.
  UnicodeString window_text(int index);
  TRect list_rect() const;

  TStringList items_;
  int count_ = 0;
  int item_index_ = -1;
  int top_index_ = 0;
  int item_height_ = 13;
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  bool ctl3d_ = true;
  bool border_single_ = true;
  DWORD window_style_ = 0;
  TCanvas canvas_;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};
