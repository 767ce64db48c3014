// The input driver delivers the messages a user's actions cause, in the system's order.
#include "platform/vcl/TestDriver.h"

#include <new>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/control_messages.h"

namespace vcl_test {

namespace {

// The control under the pointer; forgotten when it is freed.
class HotControl : public TComponent {
 public:
  HotControl() : TComponent(nullptr) {}
  TControl* get() const { return control_; }
  void set(TControl* control) {
    // Asked first: when memory runs out there, the control under the pointer stays the
    // one it was, which tells when it goes.
    if (control != nullptr) control->FreeNotification(this);
    if (control_ != nullptr && control_ != control) control_->RemoveFreeNotification(this);
    control_ = control;
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == control_) control_ = nullptr;
  }

 private:
  TControl* control_ = nullptr;
};

// Made on first use and kept until release_at_unload.
HotControl*& hot_slot() {
  static HotControl* control = nullptr;
  return control;
}

HotControl& hot() {
  HotControl*& control = hot_slot();
  if (control == nullptr) control = new HotControl;
  return *control;
}

void hold(TShiftState shift, bool down) {
  if (shift & ssShift) win::set_key_down(VK_SHIFT, down);
  if (shift & ssCtrl) win::set_key_down(VK_CONTROL, down);
  if (shift & ssAlt) win::set_key_down(VK_MENU, down);
}

// Offers a dialog key to every control of the form, depth first, until one takes it.
bool dialog_key(TWinControl* parent, WORD key) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->Perform(CM_DIALOGKEY, key, 0) != 0) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && dialog_key(w, key)) return true;
  }
  return false;
}

UINT down_message(TMouseButton b) { return b == TMouseButton::mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN; }
UINT up_message(TMouseButton b) { return b == TMouseButton::mbRight ? WM_RBUTTONUP : WM_LBUTTONUP; }

}  // namespace

HDC render(TControl* control, bool frame) {
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    if (frame) return form->RenderWindow();
    form->PaintNow();
    HDC copy = CreateImageDC(std::max(form->ClientWidth(), 1), std::max(form->ClientHeight(), 1));
    BitBlt(copy, 0, 0, form->ClientWidth(), form->ClientHeight(), form->surface(), 0, 0, SRCCOPY);
    return copy;
  }
  HDC dc = CreateImageDC(std::max(control->Width(), 1), std::max(control->Height(), 1));
  PaintControlTo(control, dc, 0, 0);
  return dc;
}

bool save_png(TControl* control, const std::string& path, bool frame) {
  HDC dc = render(control, frame);
  // An image that memory kept from being made has no pixels (the drawing library's
  // stand-in for it).
  const bool made = dc_width(dc) > 0;
  const bool ok = made && dc_write_png(dc, path);
  DeleteDC(dc);
  if (!made) throw std::bad_alloc();
  return ok;
}

COLORREF pixel(TControl* control, int x, int y) {
  HDC dc = render(control);
  const COLORREF c = GetPixel(dc, x, y);
  DeleteDC(dc);
  return c;
}

void move(TControl* control, int x, int y) {
  const TPoint s = control->ClientToScreen(TPoint(x, y));
  SetCursorPos(s.x, s.y);
  if (hot().get() != control) {
    if (hot().get() != nullptr) hot().get()->Perform(CM_MOUSELEAVE, 0, 0);
    hot().set(control);
    control->Perform(CM_MOUSEENTER, 0, 0);
  }
  control->Perform(WM_MOUSEMOVE, 0, MakeMouseParam(x, y));
}

void leave() {
  if (hot().get() != nullptr) hot().get()->Perform(CM_MOUSELEAVE, 0, 0);
  hot().set(nullptr);
}

void mouse_down(TControl* control, int x, int y, TMouseButton button) {
  move(control, x, y);
  win::set_key_down(button == TMouseButton::mbRight ? VK_RBUTTON : VK_LBUTTON, true);
  control->Perform(down_message(button), 0, MakeMouseParam(x, y));
}

void mouse_up(TControl* control, int x, int y, TMouseButton button) {
  win::set_key_down(button == TMouseButton::mbRight ? VK_RBUTTON : VK_LBUTTON, false);
  control->Perform(up_message(button), 0, MakeMouseParam(x, y));
  ReleaseCapture();
}

void click(TControl* control, int x, int y, TMouseButton button) {
  mouse_down(control, x, y, button);
  mouse_up(control, x, y, button);
}

void click(TControl* control) { click(control, control->Width() / 2, control->Height() / 2); }

void double_click(TControl* control, int x, int y) {
  click(control, x, y);
  move(control, x, y);
  control->Perform(WM_LBUTTONDBLCLK, 0, MakeMouseParam(x, y));
  control->Perform(WM_LBUTTONUP, 0, MakeMouseParam(x, y));
}

void key(TCustomForm* form, WORD vk, TShiftState shift) {
  if (form == nullptr) return;
  hold(shift, true);
  WORD k = vk;
  if (form->KeyPreview()) form->KeyDown(k, KeyboardStateToShiftState());
  TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
  // Enter and Escape go to the dialog's buttons first, unless the control wants them.
  if ((k == VK_RETURN || k == VK_ESCAPE) && (target->Perform(WM_GETDLGCODE, k, 0) & DLGC_WANTALLKEYS) == 0 &&
      dialog_key(form, k))
    k = 0;
  if (k != 0) k = static_cast<WORD>(target->Perform((shift & ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, k, 0));
  if (k == VK_TAB) form->SelectNext(form->ActiveControl(), (shift & ssShift) == 0, true);
  // The character goes to the control that had the key, also when the key moved the
  // focus on; Ctrl gives a character only with Enter (a line feed).
  WORD ch = 0;
  BYTE state[256];
  GetKeyboardState(state);
  if (k != 0 && k != VK_TAB && (shift & ssAlt) == 0 && ((shift & ssCtrl) == 0 || vk == VK_RETURN) &&
      ToAscii(vk, 0, state, &ch, 0) == 1)
    target->Perform(WM_CHAR, ch, 0);
  TWinControl* now = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
  now->Perform((shift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
  hold(shift, false);
}

void type(TCustomForm* form, const UnicodeString& text) {
  if (form == nullptr) return;
  for (int i = 1; i <= text.Length(); ++i) {
    TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
    target->Perform(WM_CHAR, text[i], 0);
  }
}

void focus(TWinControl* control) {
  if (control != nullptr) control->SetFocus();
}

void pump() { Application->ProcessMessages(); }

void advance(DWORD milliseconds) {
  win::advance_clock(milliseconds);
  pump();
}

void reset() {
  hot().set(nullptr);
  Screen->SetCursor(TCursor::crDefault);
  win::reset_window_system();
  vcl_script::reset();
  vcl_script::reset_popups();
  vcl_script::reset_file_dialogs();
}

void release_at_unload() {
  delete hot_slot();
  hot_slot() = nullptr;
}

}  // namespace vcl_test

namespace vcl_test {

void drag_frame(TCustomForm* form, WPARAM edge, RECT proposed) {
  if (form == nullptr) return;
  form->Perform(WM_ENTERSIZEMOVE, 0, 0);
  form->Perform(WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
  form->SetBounds(proposed.left, proposed.top, proposed.right - proposed.left, proposed.bottom - proposed.top);
  form->Perform(WM_EXITSIZEMOVE, 0, 0);
}

void move_form(TCustomForm* form, int x, int y, const std::function<void()>& during) {
  if (form == nullptr) return;
  form->Perform(WM_ENTERSIZEMOVE, 0, 0);
  form->SetBounds(x, y, form->Width(), form->Height());
  if (during) during();
  form->Perform(WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace vcl_test

namespace vcl_test {

void close_box(TCustomForm* form) {
  if (form != nullptr) form->Perform(WM_CLOSE, 0, 0);
}

}  // namespace vcl_test

namespace vcl_test {

void wheel(TControl* control, int x, int y, int delta, TShiftState shift) {
  move(control, x, y);
  hold(shift, true);
  // The key flags in the low word (Ctrl 0x0008, Shift 0x0004), the signed delta in the high
  // word; the point in screen coordinates.
  const WPARAM keys = ((shift & ssCtrl) ? 0x0008u : 0u) | ((shift & ssShift) ? 0x0004u : 0u);
  const TPoint s = control->ClientToScreen(TPoint(x, y));
  control->Perform(WM_MOUSEWHEEL, keys | (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16),
                   MakeMouseParam(s.x, s.y));
  hold(shift, false);
}

}  // namespace vcl_test
