// The house list box: colours, Enter, the virtual mode's count, styles and text
// requests, and the top-index step shared by all list boxes.
#include "components/edits/QV_list_box.h"

#include <algorithm>

#include "platform/win/codepage.h"

namespace {

// Shared by every list box of the process: the first visible item last seen, and a
// flag set while the top-index step runs.
int g_last_top_index = 0;
bool g_top_index_busy = false;

}  // namespace

QV_list_box::QV_list_box(TComponent* owner) : TCustomListBox(owner) { RecreateWnd(); }

void QV_list_box::set_color(int index, TColor colour) {
  if (store_color(index, colour, 4)) Update();
}

void QV_list_box::Update() { edits_detail::apply_colours(this, colors_, has_focus_, false); }

void QV_list_box::DoEnter() {
  has_focus_ = true;
  Update();
  TCustomListBox::DoEnter();
}

void QV_list_box::DoExit() {
  has_focus_ = false;
  Update();
  TCustomListBox::DoExit();
}

void QV_list_box::KeyPress(char16_t& key) {
  TCustomListBox::KeyPress(key);
  if (key == u'\r') select_next();
}

int QV_list_box::get_count() { return virtual_ ? count_ : Items()->Count(); }

void QV_list_box::set_count(int count) {
  count_ = count;
  if (!(ComponentState() & csLoading)) Perform(LB_SETCOUNT, static_cast<WPARAM>(count), 0);
}

void QV_list_box::set_virtual(bool value) {
  if (virtual_ == value) return;
  virtual_ = value;
  if (!(ComponentState() & csLoading)) RecreateWnd();
}

int QV_list_box::get_col_widths(int column) const {
  if (column < 0 || column >= ColCount()) return 0;
  return col_widths_[static_cast<std::size_t>(column)];
}

void QV_list_box::CreateParams(TCreateParams& params) {
  TCustomListBox::CreateParams(params);
  if (virtual_) {
    params.Style &= ~(LBS_SORT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    params.Style |= LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
  } else {
    params.Style &= ~LBS_NODATA;
    params.Style |= LBS_HASSTRINGS;
  }
}

void QV_list_box::CreateWnd() {
  TCustomListBox::CreateWnd();
  if (virtual_) Perform(LB_SETCOUNT, static_cast<WPARAM>(count_), 0);
}

void QV_list_box::ResetContent() {
  if (!virtual_) TCustomListBox::ResetContent();
}

AnsiString QV_list_box::GetString(int index, int column, TColor* colour) {
  if (virtual_ && OnGetData) {
    AnsiString text;
    OnGetData(this, index, column, text, colour);
    return text;
  }
  if (index < 0 || index >= Items()->Count()) return AnsiString();
  return AnsiString((*Items())[index]);
}

void QV_list_box::top_index_step() {
  g_top_index_busy = true;
  const int old_index = g_last_top_index;
  g_last_top_index = TopIndex();
  if (OnTopIndexChanged) OnTopIndexChanged(this, old_index, g_last_top_index);
  g_top_index_busy = false;
}

LRESULT QV_list_box::text_request(UINT message, int index, LPARAM buffer) {
  if (!virtual_ || !OnGetData) return LB_ERR;
  if (TopIndex() != g_last_top_index) top_index_step();
  else if (g_top_index_busy) return LB_ERR;
  AnsiString text;
  OnGetData(this, index, 0, text, nullptr);
  const std::u16string wide = win::ansi_to_wide(text.str());
  const int length = static_cast<int>(wide.size());
  if (message == LB_GETTEXTLEN) {
    reported_index_ = index;
    reported_length_ = length;
    return length;
  }
  // The caller's buffer holds the length answered before for this item and the end; a
  // text that grew meanwhile is cut to it, and without an answer before nothing is
  // written.
  if (buffer == 0 || reported_index_ != index) return LB_ERR;
  const int copied = std::min(length, reported_length_);
  auto* out = reinterpret_cast<char16_t*>(buffer);
  std::copy_n(wide.data(), copied, out);
  out[copied] = 0;
  return copied;
}

LRESULT QV_list_box::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case LB_GETTEXT:
    case LB_GETTEXTLEN: return text_request(message, static_cast<int>(wparam), lparam);
    case CN_DRAWITEM:
      if (virtual_ && TopIndex() != g_last_top_index) top_index_step();
      break;
    default: break;
  }
  return TCustomListBox::WndProc(message, wparam, lparam);
}
