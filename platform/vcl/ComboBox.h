// The combo box: a selection field (an edit field, or with the list style a field that
// only shows the chosen item) with a drop-down button and a list that drops out below
// it (above when the screen ends) in a pop-up window. The list opens by the button, F4
// or Alt+Down; it follows the keys and the mouse, Enter or a click picks, Escape goes
// back, and it closes when the combo box loses the focus or the mouse is pressed on
// another control. Owner-drawn styles draw the items (and the list style's field)
// through DrawItem with the canvas prepared: the highlight colours for a selected item.
// OnChange fires for the user's changes only (typing, picking), not for the program's.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/EditField.h"
#include "platform/vcl/Forms.h"

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// The state of an owner-drawn item.
enum TOwnerDrawStateFlag : unsigned {
  odSelected = 0x1,
  odGrayed = 0x2,
  odDisabled = 0x4,
  odChecked = 0x8,
  odFocused = 0x10,
  odDefault = 0x20,
  odComboBoxEdit = 0x1000,
};
using TOwnerDrawState = unsigned;
using TDrawItemEvent = std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TStrings* Items() { return &items_; }
  int ItemIndex() const { return item_index_; }
  // Selects the item (-1 none) and shows its text; no change event. Nothing when the
  // item is already selected.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  // The most items the dropped list shows at once.
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int count) { drop_down_count_ = count < 1 ? 1 : count; }
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);
  // Typing opens the list.
  bool AutoDropDown() const { return auto_drop_down_; }
  void SetAutoDropDown(bool value) { auto_drop_down_ = value; }
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool value) { auto_select_ = value; }
  // The height of the list's items.
  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);
  // The height of the selection field; the combo box is 6 pixels higher.
  int FieldHeight() const { return field_height_; }
  TCanvas* Canvas() { return &canvas_; }

  // The edit field's caret and selection (the list style has none to edit).
  int SelStart() const { return selection_.Start; }
  void SetSelStart(int start);
  int SelLength() const { return selection_.Length; }
  void SetSelLength(int length);
  UnicodeString SelText() const { return Text().SubString(selection_.Start + 1, selection_.Length); }
  void SelectAll();
  // The style has an edit field the user types into.
  bool HasEditField() const;

  // The height stays the field's height plus the frame.
  void SetBounds(int left, int top, int width, int height) override;
  // The field, the list's first item and the shown item count; the list's rectangle
  // in screen coordinates (empty while closed).
  TRect FieldRect() const;
  TRect ButtonRect() const;
  int TopIndex() const { return top_index_; }
  TRect ListRect() const;
  // The list's item under a screen point; -1 for none.
  int ListItemAt(TPoint screen) const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  // The window's styles: the field kind (CBS_DROPDOWN or CBS_DROPDOWNLIST) and the
  // owner-draw kinds, from Style; subclasses may add to them.
  virtual void CreateParams(TCreateParams& params);
  // Draws an item into the rectangle; the base fills it with the brush and writes the
  // item's text, or leaves it to OnDrawItem.
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  // The height of an item of a variable owner-drawn list: OnMeasureItem may set it.
  virtual void MeasureItem(int index, int& height);
  virtual void Change();
  // A pick from the list or the keys: OnSelect, or without it the change handling.
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void TextChanged() override;
  void FontChanged() override;
  void PaintMessage(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // Leaving the combo box closes its list.
  void DoExit() override;
  DWORD WindowStyle();

 private:
  class ListWindow;
  friend class ListWindow;
  bool owner_drawn();
  bool variable_height();
  int item_height(int index);
  int visible_count() const;
  // Draws an item with the canvas prepared as the owner-draw notice does.
  void draw_item(HDC dc, int index, const TRect& rect, TOwnerDrawState state);
  void set_typed_text(const UnicodeString& text, const TEditSelection& selection);
  // Moves the selection by a key (Up, Down, PageUp, PageDown, Home, End); false for
  // other keys.
  bool move_selection(WORD key);
  void pick(int index);
  void scroll_into_view(int index);
  void edit_key(WORD key, TShiftState shift);
  void edit_char(char16_t key);

  TStringList items_;
  int item_index_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int drop_down_count_ = 8;
  bool auto_drop_down_ = false;
  bool auto_select_ = true;
  int item_height_ = 13;
  int field_height_ = 15;
  int top_index_ = 0;
  int index_at_drop_ = -1;
  // The list's highlighted item: the mouse moves it, a click or Enter picks it.
  int hot_ = -1;
  bool typing_ = false;
  bool syncing_ = false;
  int scroll_x_ = 0;
  TEditSelection selection_;
  TCanvas canvas_;
  std::unique_ptr<ListWindow> list_;
};
