// Sizeable forms: the minimum size while the frame is dragged, the sizing flag, the
// design hook and the insert mode of the edits.
#include "components/TSizeForm.h"

#include "base/window_utils.h"
#include "components/QV_Panel.h"

// Process-wide flag, set between the start and end of any form's frame drag or move.
bool is_window_sizing = false;

// These statics are defaults copied into each form by initialize; later changes to them do not
// reach existing forms.
bool TSizeForm::isDebugMode = false;
QV_font_table* TSizeForm::m_stat_fnt_scr = nullptr;
QV_text_elements* TSizeForm::m_stat_elem_scr = nullptr;
QV_font_table* TSizeForm::m_stat_fnt_prnt = nullptr;
QV_text_elements* TSizeForm::m_stat_elem_prnt = nullptr;
TSizeForm::UpdateDesignCallback TSizeForm::m_stat_update_design;

TSizeForm::TSizeForm() : TQVForm(nullptr) { initialize(); }

TSizeForm::TSizeForm(bool) : TQVForm(nullptr, true) { initialize(); }

void TSizeForm::initialize() {
  fnt_scr_ = m_stat_fnt_scr;
  elem_scr_ = m_stat_elem_scr;
  fnt_prnt_ = m_stat_fnt_prnt;
  elem_prnt_ = m_stat_elem_prnt;
  if (isDebugMode) createPanelName();
}

// An earlier panel is deleted first, so repeated calls leave one. Example: name "Main" gives
// caption "TMain", 5 characters, 40 pixels wide and 20 high at the bottom-left.
void TSizeForm::createPanelName() {
  delete panel_name_;
  panel_name_ = new QV_Panel(this);
  panel_name_->SetParent(this);
  panel_name_->SetCaption(u"T" + Name());
  // 20: the panel's height; 8: pixels per character of the name.
  panel_name_->SetBounds(0, ClientHeight() - 20, 8 * panel_name_->Caption().Length(), 20);
  panel_name_->SetAnchors(akLeft | akBottom);
  panel_name_->BringToFront();
  panel_name_->SetVisible(true);
}

// The minimum client size, and the current outer size as the first baseline for size_dxdy.
void TSizeForm::construct_form(int w, int h) {
  min_width_ = w;
  min_height_ = h;
  last_width_ = Width();
  last_height_ = Height();
}

// Any other type leaves both minimums unchanged.
void TSizeForm::set_min_dimentions(int value, MIN_VALUE_type type) {
  if (type == MV_HEIGHT) min_height_ = value;
  else if (type == MV_WIDTH) min_width_ = value;
}

int TSizeForm::get_min_dimentions(int type) const {
  if (type == MV_HEIGHT) return min_height_;
  if (type == MV_WIDTH) return min_width_;
  return 0;
}

void TSizeForm::reset_dimentions() {
  // The outer size is compared with the minimum client size, as the library always did.
  if (Width() < min_width_) SetWidth(min_width_);
  if (Height() < min_height_) SetHeight(min_height_);
}

// Clamping first makes the delta match the size actually kept. Example: 400 wide before and 430
// now gives dx = 30 and stores 430 for the next call.
void TSizeForm::size_dxdy(int& dx, int& dy) {
  reset_dimentions();
  dx = Width() - last_width_;
  dy = Height() - last_height_;
  last_width_ = Width();
  last_height_ = Height();
}

void TSizeForm::update_design() { update_design_control(this); }

// The hook gets this form's own tables, so set_elem_font changes what later calls pass.
void TSizeForm::update_design_control(TControl* control) {
  if (m_stat_update_design) m_stat_update_design(control, true, fnt_scr_, elem_scr_, fnt_prnt_, elem_prnt_);
}

void TSizeForm::set_insert_mode(bool insert) { ::set_insert_mode(this, insert); }

void TSizeForm::set_default_elem_font(UpdateDesignCallback callback, QV_font_table* screen_fonts,
                                      QV_text_elements* screen_elements, QV_font_table* printer_fonts,
                                      QV_text_elements* printer_elements) {
  m_stat_update_design = std::move(callback);
  m_stat_fnt_scr = screen_fonts;
  m_stat_elem_scr = screen_elements;
  m_stat_fnt_prnt = printer_fonts;
  m_stat_elem_prnt = printer_elements;
}

void TSizeForm::set_elem_font(QV_font_table* screen_fonts, QV_text_elements* screen_elements,
                              QV_font_table* printer_fonts, QV_text_elements* printer_elements) {
  fnt_scr_ = screen_fonts;
  elem_scr_ = screen_elements;
  fnt_prnt_ = printer_fonts;
  elem_prnt_ = printer_elements;
}

TWinControl* TSizeForm::get_active_control() const { return ActiveControl(); }

// A null control, one that is hidden or disabled itself or under a hidden or disabled parent up to
// this form, or one on another form, leaves the active control unchanged.
void TSizeForm::set_active_control(TWinControl* control) {
  if (control == nullptr) return;
  for (TControl* c = control; c != nullptr && c != this; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return;
  if (GetParentForm(control) != this) return;
  SetActiveControl(control);
}

// Tab stops are honoured; with no next control the answer is null and focus stays.
TWinControl* TSizeForm::SelectTabStopped(TWinControl* control, bool forward) {
  TWinControl* next = FindNextControl(control, forward, true);
  if (next != nullptr) next->SetFocus();
  return next;
}

// The query goes through Application->OnMessage with lParam 1; whatever the handler leaves in
// lParam decides insert mode, and without a handler insert stays on. This runs before the base
// AfterConstruction.
void TSizeForm::AfterConstruction() {
  MSG message;
  message.hwnd = Application->Handle();
  message.message = WM_QV_INSERT_MODE_QUERY;
  message.wParam = 0;
  message.lParam = 1;
  bool insert = true;
  if (Application->OnMessage) {
    bool handled = false;
    Application->OnMessage(message, handled);
    insert = message.lParam != 0;
  }
  set_insert_mode(insert);
  TQVForm::AfterConstruction();
}

// The minimum client size is turned into an outer size with the window's styles, then the dragged
// side is pushed back. Example: minimum 300 with 16 pixels of frame gives 316; dragging the left
// edge to 250 wide sets left = right - 316.
void TSizeForm::form_sizing(WPARAM edge, RECT* rect) {
  if (rect == nullptr) return;
  RECT minimum{0, 0, min_width_, min_height_};
  AdjustWindowRectEx(&minimum, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
  const int min_w = minimum.right - minimum.left, min_h = minimum.bottom - minimum.top;
  if (rect->right - rect->left < min_w) {
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) rect->left = rect->right - min_w;
    else rect->right = rect->left + min_w;
  }
  if (rect->bottom - rect->top < min_h) {
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) rect->top = rect->bottom - min_h;
    else rect->bottom = rect->top + min_h;
  }
}

LRESULT TSizeForm::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the form never erases its background
    case WM_SIZING:
      form_sizing(wparam, reinterpret_cast<RECT*>(lparam));
      // The rectangle is changed in place, and the answer 1 tells the system it was processed.
      return 1;
    case WM_ENTERSIZEMOVE:
      is_window_sizing = true;
      break;
    case WM_EXITSIZEMOVE:
      is_window_sizing = false;
      break;
    default:
      break;
  }
  return TQVForm::WndProc(message, wparam, lparam);
}

void TSizeForm::DoShow() {
  // The design is applied before the base DoShow, so the form already has its fonts when it is
  // shown.
  update_design();
  TQVForm::DoShow();
}
