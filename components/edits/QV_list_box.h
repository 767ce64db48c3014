// The house list box: the platform's list box with the house colour pairs, Enter to the
// next control, and a virtual mode in which the list holds no strings, only a count, and
// asks an event for the text (and colour) of each item and column. It also keeps a
// column layout (a list of column widths) for its owner.
#pragma once

#include <vector>

#include "components/edits/QV_standard_edit.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/ListBox.h"

class QV_list_box;

// Supplies an item's text for a column as 8-bit text in the system's code page, and
// optionally its colour (`colour` is null when the caller wants none).
using TGetDataEvent = std::function<void(QV_list_box* list, int index, int column, AnsiString& text, TColor* colour)>;
// The first visible item changed from `old_index` to `new_index`.
using TTopIndexChanged = std::function<void(TObject* sender, int old_index, int new_index)>;

class QV_list_box : public TCustomListBox, public QV_edit_colors {
 public:
  explicit QV_list_box(TComponent* owner);

  // Stores the colour of that index (0 to 3) and shows the colours again.
  void set_color(int index, TColor colour);
  // In virtual mode the stored count, otherwise the number of strings.
  int get_count();
  // Stores the count and, unless the list box is being read, gives it to the window.
  void set_count(int count);
  bool Virtual() const { return virtual_; }
  // Stores a changed mode and, unless the list box is being read, makes the window again.
  void set_virtual(bool value);
  // The width of the column; 0 for a column outside the layout.
  int get_col_widths(int column) const;
  int ColCount() const { return static_cast<int>(col_widths_.size()); }
  // Sets the column layout (one width per column).
  void set_col_widths(const std::vector<int>& widths) { col_widths_ = widths; }
  // The text of an item in a column: OnGetData's in virtual mode (which may set the
  // colour), otherwise the item's string whatever the column.
  AnsiString GetString(int index, int column, TColor* colour);
  void select_next() { edits_detail::select_next(this); }
  void Update();

  TGetDataEvent OnGetData;
  TTopIndexChanged OnTopIndexChanged;

  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char16_t& key) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void ResetContent() override;
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The first visible item changed: the shared index follows and the event is told.
  void top_index_step();
  LRESULT text_request(UINT message, int index, LPARAM buffer);

  int count_ = 0;
  bool virtual_ = false;
  bool has_focus_ = false;
  std::vector<int> col_widths_{50};
  // The answer of the last length request, in UTF-16 units, for that item.
  int reported_index_ = -1;
  int reported_length_ = 0;
};
