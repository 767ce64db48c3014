// Controls: geometry with alignment and anchors, painting through the erase and paint
// messages, mouse messages turned into events in the VCL's order, and focus moves that
// the form carries out with enter and exit events.
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <new>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/control_messages.h"

// A key or button counts as down when GetKeyState's result is negative, that is, when its high bit
// is set.
TShiftState KeyboardStateToShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

// Each coordinate is cut to 16 bits, with x in the low word and y in the high word. Negative
// values survive as two's complement, so (-1, 20) packs to 0x0014FFFF.
LPARAM MakeMouseParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}

POINT MouseParamPoint(LPARAM lparam) {
  // Each word is read back as a signed 16-bit value, so 0xFFFF in the low word gives x = -1 again.
  // Points left of or above the control stay negative, which the click test in DefaultHandler
  // depends on.
  return {static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
}

// ---- TControl ----------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Any font change made from outside ends the inheriting of the parent's font. ParentChanged
  // takes this handler off while it copies the parent's font, so that copy keeps the link.
  font_.OnChange = [this](TObject*) {
    parent_font_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // A control that was never parented has nothing to leave. For a windowed control ~TWinControl
  // has already run, so its own children are gone or detached by now.
  if (parent_ == nullptr) return;
  try {
    parent_->RemoveControl(this);
  } catch (const std::bad_alloc&) {
    // Memory ran out as the parent laid out the controls that stay: this one is out of
    // its list all the same (it goes first), and their layout waits for the next change.
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  // Leaving the old parent clears parent_ and entering the new one sets it. With a null parent it
  // stays null, and ParentChanged then does nothing.
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
  ParentChanged();
}

void TControl::ParentChanged() {
  if (parent_ == nullptr) return;
  if (parent_font_) {
    // The change handler is taken off for the copy; otherwise Assign would fire it and clear
    // parent_font_. FontChanged is called once by hand instead.
    auto saved = font_.OnChange;
    font_.OnChange = nullptr;
    font_.Assign(parent_->Font());
    font_.OnChange = saved;
    FontChanged();
  }
  if (parent_color_) {
    // The field is written directly because SetColor would clear parent_color_.
    color_ = parent_->Color();
    ColorChanged();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Minimums apply before maximums, so when they clash the maximum wins: MinWidth 50 and MaxWidth
  // 40 turn a width of 30 into 50, then 40. A zero limit means no limit, and sizes below zero
  // become zero.
  if (constraints_.MinWidth > 0) width = std::max(width, constraints_.MinWidth);
  if (constraints_.MinHeight > 0) height = std::max(height, constraints_.MinHeight);
  if (constraints_.MaxWidth > 0) width = std::min(width, constraints_.MaxWidth);
  if (constraints_.MaxHeight > 0) height = std::min(height, constraints_.MaxHeight);
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Nothing fires when the bounds stay the same. So setting the same bounds again, as each Realign
  // does for children already in place, costs no events or repaint.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // The old client size is read before the fields change because ClientWidth and ClientHeight are
  // virtual and may derive from width_ and height_. Their difference drives the anchors.
  const int old_client_w = ClientWidth(), old_client_h = ClientHeight();
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (dynamic_cast<TWinControl*>(this) != nullptr) Perform(WM_WINDOWPOSCHANGED, 0, 0);
  if (resized) {
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
      // Anchored children move first, and aligned ones are placed afterwards on the new client
      // size. Example: the client width grows from 200 to 250; a child anchored right only moves
      // from left 150 to 200, and one anchored left and right widens by 50.
      self->AnchorChildren(ClientWidth() - old_client_w, ClientHeight() - old_client_h);
      self->Realign();
    }
    // WM_SIZE carries the new client size packed like a mouse point, with width in the low word.
    if (dynamic_cast<TWinControl*>(this) != nullptr) Perform(WM_SIZE, 0, MakeMouseParam(ClientWidth(), ClientHeight()));
    Resize();
  }
  // An aligned control that moved or resized asks its parent to lay out its siblings again. The
  // check skips this while the parent's AlignControls is the one placing it.
  if (parent_ != nullptr && align_ != TAlign::alNone && !parent_->aligning_) parent_->Realign();
  Invalidate();
}

void TControl::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

// The offsets add up through every parent's client origin. A control with no parent takes its own
// left and top as the origin.
TPoint TControl::ClientOrigin() const {
  if (parent_ == nullptr) return TPoint(left_, top_);
  const TPoint p = parent_->ClientOrigin();
  return TPoint(p.x + left_, p.y + top_);
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TPoint o = ClientOrigin();
  return TPoint(p.x + o.x, p.y + o.y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint o = ClientOrigin();
  return TPoint(p.x - o.x, p.y - o.y);
}

void TControl::SetAlign(TAlign align) {
  if (align_ == align) return;
  align_ = align;
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetAutoSize(bool value) {
  if (auto_size_ == value) return;
  auto_size_ = value;
  // Only switching AutoSize on sizes the control at once; switching it off leaves the current
  // size.
  if (value) AdjustSize();
}

void TControl::AdjustSize() {}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  VisibleChanged();
  if (parent_ != nullptr) {
    // Showing or hiding an aligned control frees or takes space, so its siblings are laid out
    // again.
    if (align_ != TAlign::alNone) parent_->Realign();
    parent_->Invalidate();
  }
  Invalidate();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  EnabledChanged();
}

bool TControl::Showing() const {
  // The walk stops at the top control, so a form with no parent counts as showing when it is
  // itself visible.
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetCaption(const UnicodeString& text) {
  if (text_ == text) return;
  text_ = text;
  TextChanged();
  if (auto_size_) AdjustSize();
  Invalidate();
}

void TControl::SetColor(TColor colour) {
  // Any call, even with the colour already in place, stops the control following its parent's
  // colour.
  parent_color_ = false;
  if (color_ == colour) return;
  color_ = colour;
  ColorChanged();
  Invalidate();
}

void TControl::SetParentColor(bool value) {
  parent_color_ = value;
  // Turning the link on copies the parent's value at once; turning it off keeps the current value.
  if (value) ParentChanged();
}

void TControl::SetParentFont(bool value) {
  parent_font_ = value;
  if (value) ParentChanged();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  popup_menu_ = menu;
  // FreeNotification makes the menu report its own destruction, which Notification below turns
  // into a null popup_menu_.
  if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

void TControl::Invalidate() {
  // Invalidation marks the whole surface of the control's form, not only the control's rectangle.
  // A control outside any form has nothing to mark.
  if (TCustomForm* form = GetParentForm(this)) form->invalidate_surface();
}

void TControl::Repaint() {
  if (TCustomForm* form = GetParentForm(this)) form->PaintNow();
}

// Perform goes through the virtual WndProc, so a TWinControl's key, erase and focus handling runs
// before this base handler.
LRESULT TControl::Perform(UINT message, WPARAM wparam, LPARAM lparam) { return WndProc(message, wparam, lparam); }

LRESULT TControl::WndProc(UINT message, WPARAM wparam, LPARAM lparam) { return DefaultHandler(message, wparam, lparam); }

LRESULT TControl::DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam) {
  // The point is decoded for every message, but only the mouse cases use it. For WM_CONTEXTMENU it
  // is a screen point.
  const POINT p = MouseParamPoint(lparam);
  const TShiftState shift = KeyboardStateToShiftState();
  switch (message) {
    case WM_PAINT:
      ++paint_count_;
      PaintMessage(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A windowed control sends the notice in its own window procedure, before it takes
      // the focus.
      if (dynamic_cast<TWinControl*>(this) == nullptr) SendCancelMode(this);
      // With double clicks enabled, DblClick fires before MouseDown and the shift state carries
      // ssDouble. Without them a double click is handled as a plain press.
      if (message == WM_LBUTTONDBLCLK && (ControlStyle & csDoubleClicks)) {
        DblClick();
      }
      // csClicked marks a press that may become a Click; only controls with csClickEvents set it.
      if (ControlStyle & csClickEvents) ControlState |= csClicked;
      ControlState |= csLButtonDown;
      MouseDown(TMouseButton::mbLeft, shift | ssLeft | (message == WM_LBUTTONDBLCLK ? ssDouble : 0u), p.x, p.y);
      return 0;
    case WM_LBUTTONUP:
      ControlState &= ~static_cast<unsigned>(csLButtonDown);
      if (ControlState & csClicked) {
        ControlState &= ~static_cast<unsigned>(csClicked);
        // Click fires only when the release falls inside the control: with width_ 80, a release at
        // x 79 clicks, and one at x 80 or -1 does not. Click runs before MouseUp.
        if (p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_) Click();
      }
      MouseUp(TMouseButton::mbLeft, shift, p.x, p.y);
      return 0;
    case WM_RBUTTONDOWN:
      SendCancelMode(this);
      MouseDown(TMouseButton::mbRight, shift | ssRight, p.x, p.y);
      return 0;
    case WM_RBUTTONUP: {
      MouseUp(TMouseButton::mbRight, shift, p.x, p.y);
      // The release point is turned into screen coordinates, since WM_CONTEXTMENU carries a screen
      // point that Popup uses as it stands.
      const TPoint s = ClientToScreen(TPoint(p.x, p.y));
      Perform(WM_CONTEXTMENU, 0, MakeMouseParam(s.x, s.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (popup_menu_ != nullptr) {
        popup_menu_->SetPopupComponent(this);
        popup_menu_->Popup(p.x, p.y);
      }
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(shift, p.x, p.y);
      return 0;
    case WM_CTLCOLORSTATIC:
      // The stand-in passes the control's own brush in lParam: the default answer.
      return lparam;
    case CM_MOUSEENTER:
      // mouse_in_ changes before the event fires, so handlers already see MouseInControl updated.
      mouse_in_ = true;
      if (OnMouseEnter) OnMouseEnter(this);
      return 0;
    case CM_MOUSELEAVE:
      mouse_in_ = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return 0;
    default:
      return 0;
  }
}

void TControl::BringToFront() {
  if (parent_ == nullptr) return;
  // The end of the parent's list is the top of the z-order: PaintControls paints in list order and
  // child_at searches from the end. For a windowed control this also makes it last in tab order.
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.push_back(this);
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::FontChanged() {
  if (auto_size_) AdjustSize();
  Invalidate();
}

void TControl::PaintMessage(HDC) {}

// ---- TWinControl -------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children that no component owns go with their parent, as windows do.
  while (!controls_.empty()) {
    // Deleting a child runs ~TControl, which removes it from controls_ through RemoveControl, so
    // the loop shrinks either way. Owned children are only detached and are left for their owner
    // to free.
    TControl* child = controls_.back();
    if (child->Owner() == nullptr) {
      delete child;
    } else {
      controls_.pop_back();
      child->parent_ = nullptr;
    }
  }
  // The form hears of this control before the window handle goes.
  if (TCustomForm* form = GetParentForm(this)) form->control_destroyed(this);
  if (handle_ != nullptr) DestroyWindowHandle(handle_);
}

HWND TWinControl::Handle() {
  // The window is created on first use and kept until the destructor.
  if (handle_ == nullptr) handle_ = CreateWindowHandle(this);
  return handle_;
}

void TWinControl::InsertControl(TControl* control) {
  if (control == nullptr) return;
  controls_.push_back(control);
  control->parent_ = this;
  // Only an aligned child changes the layout of its siblings, so other children skip the Realign.
  if (control->align_ != TAlign::alNone) Realign();
  Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  // Removing a control that is not in the list does nothing.
  if (it == controls_.end()) return;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // Only a windowed child's leaving is reported to the form; non-windowed children leave
    // silently.
    if (TCustomForm* form = GetParentForm(this)) form->control_destroyed(win);
  }
  controls_.erase(it);
  control->parent_ = nullptr;
  if (control->align_ != TAlign::alNone) Realign();
  Invalidate();
}

std::vector<TWinControl*> TWinControl::GetTabOrderList() const {
  std::vector<TWinControl*> list;
  // Tab order is simply list order among windowed children, so it moves together with the z-order
  // and BringToFront.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
  return list;
}

void TWinControl::GetTabOrderListDeep(std::vector<TWinControl*>& list) const {
  // Each control comes before the controls inside it: a form holding A (with child A1) and then B
  // yields A, A1, B.
  for (TWinControl* w : GetTabOrderList()) {
    list.push_back(w);
    w->GetTabOrderListDeep(list);
  }
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto list = Parent()->GetTabOrderList();
  const auto it = std::find(list.begin(), list.end(), this);
  // The index counts only windowed siblings; a control with no parent gives -1.
  return static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  // The tab order is the order of the windowed children in the parent's list.
  auto& all = Parent()->controls_;
  // The control is taken out, then put back before the order-th windowed sibling, or at the end
  // when there are fewer. Example: [W0, G, W1] with W0 set to 1 gives [G, W1, W0]; set to 0 it
  // gives [G, W0, W1]. The z-order changes with it.
  std::erase(all, static_cast<TControl*>(this));
  int seen = 0;
  auto it = all.begin();
  for (; it != all.end(); ++it) {
    if (dynamic_cast<TWinControl*>(*it) != nullptr) {
      if (seen == order) break;
      ++seen;
    }
  }
  all.insert(it, this);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // The chain includes the form, so a hidden or disabled form blocks focus for everything on it.
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  // Focusing the form itself clears its focused control rather than making the form its own active
  // control.
  if (form == this) {
    form->SetFocusedControl(nullptr);
    return;
  }
  form->SetActiveControl(this);
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form != nullptr && form->ActiveControl() == this;
}

void TWinControl::Realign() {
  // A Realign asked for during alignment is dropped rather than nested.
  if (aligning_) return;
  TRect rect = ClientRect();
  // Subclasses can shrink the rectangle here, for borders or bars that aligned children must leave
  // free.
  AdjustClientRect(rect);
  AlignControls(rect);
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TRect rect) {
  aligning_ = true;
  ControlState |= csAligning;
  // Aligning again stays possible whatever stops this one (memory running out).
  struct Done {
    TWinControl& control;
    ~Done() {
      control.ControlState &= ~static_cast<unsigned>(csAligning);
      control.aligning_ = false;
    }
  } done{*this};
  // Hidden controls take no space. The sort is stable, so controls at the same position keep their
  // list order.
  auto take = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == align && c->visible_) list.push_back(c);
    // Controls of one alignment stack in the order of their places (the VCL's order).
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
      switch (align) {
        case TAlign::alTop: return a->top_ < b->top_;
        // Bottom-aligned controls sort by bottom edge, lowest first, so the lowest goes against
        // the bottom edge and the others stack above it. Right-aligned controls sort the same way
        // from the right.
        case TAlign::alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case TAlign::alLeft: return a->left_ < b->left_;
        case TAlign::alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    return list;
  };
  // Top and bottom controls span the full width, left and right ones get only the height left
  // between them, and alClient fills the rest. Example: a 300x200 client with a top control 30
  // high and a left one 50 wide gives rectangles top (0,0,300,30), left (0,30,50,200) and client
  // (50,30,300,200).
  for (TControl* c : take(TAlign::alTop)) {
    c->SetBounds(rect.left, rect.top, rect.Width(), c->height_);
    // The rectangle advances by the height after SetBounds, so the next control sees a constrained
    // height.
    rect.top += c->height_;
  }
  for (TControl* c : take(TAlign::alBottom)) {
    c->SetBounds(rect.left, rect.bottom - c->height_, rect.Width(), c->height_);
    rect.bottom -= c->height_;
  }
  for (TControl* c : take(TAlign::alLeft)) {
    c->SetBounds(rect.left, rect.top, c->width_, rect.Height());
    rect.left += c->width_;
  }
  for (TControl* c : take(TAlign::alRight)) {
    c->SetBounds(rect.right - c->width_, rect.top, c->width_, rect.Height());
    rect.right -= c->width_;
  }
  // alCustom controls are never placed by this pass.
  for (TControl* c : take(TAlign::alClient)) c->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
}

void TWinControl::AnchorChildren(int dw, int dh) {
  if (dw == 0 && dh == 0) return;
  for (TControl* c : controls_) {
    // Aligned children are skipped because AlignControls places them.
    if (c->align_ != TAlign::alNone) continue;
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    // Horizontally, right with left stretches, right alone moves, and no right leaves the child as
    // it is. Vertically, bottom and top work the same way.
    if (c->anchors_ & akRight) {
      if (c->anchors_ & akLeft) w += dw;
      else l += dw;
    }
    if (c->anchors_ & akBottom) {
      if (c->anchors_ & akTop) h += dh;
      else t += dh;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  // With no first control, painting starts at the beginning of the list; otherwise the controls
  // before first are skipped.
  bool started = first == nullptr;
  POINT origin, window_org;
  GetViewportOrgEx(dc, &origin);
  GetWindowOrgEx(dc, &window_org);
  for (TControl* c : controls_) {
    if (c == first) started = true;
    if (!started || dynamic_cast<TWinControl*>(c) != nullptr || !c->visible_) continue;
    // The device origin is the viewport origin less the window origin plus the child's place:
    // viewport 10, window origin 0 and left 5 give x 15. PaintControlTo then resets the window
    // origin, so this offset is the whole translation.
    PaintControlTo(c, dc, origin.x - window_org.x + c->left_, origin.y - window_org.y + c->top_);
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wparam));
      // A nonzero result tells the caller the background was erased.
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(wparam);
      KeyDown(key, KeyboardStateToShiftState());
      // The key comes back as the handlers left it, so the caller sees a key a handler changed or
      // cleared.
      return key;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(wparam);
      KeyUp(key, KeyboardStateToShiftState());
      return key;
    }
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wparam);
      KeyPress(c);
      return c;
    }
    case WM_LBUTTONDOWN:
      // For windowed controls the cancel notice goes out here, before the focus moves, and the
      // focus moves before DefaultHandler fires OnMouseDown. Forms and controls without TabStop do
      // not take the focus on a click.
      SendCancelMode(this);
      if (dynamic_cast<TCustomForm*>(this) == nullptr && tab_stop_ && CanFocus()) SetFocus();
      return TControl::WndProc(message, wparam, lparam);
    default:
      return TControl::WndProc(message, wparam, lparam);
  }
}

void TWinControl::EraseBackground(HDC dc) {
  // A brush is made for each erase and freed right after.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  RECT r{0, 0, ClientWidth(), ClientHeight()};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // The new font passes to each child that follows it, and through each child's own FontChanged
  // further down.
  for (TControl* c : controls_)
    if (c->parent_font_) c->ParentChanged();
}

void TWinControl::ColorChanged() {
  // No repaint happens here; SetColor invalidates after this runs.
  for (TControl* c : controls_)
    if (c->parent_color_) c->ParentChanged();
}

// ---- TCustomControl, TGraphicControl ---------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  // The canvas holds the device context only while Paint runs. The control's font and colour are
  // copied in each time, and the context is cleared afterwards.
  canvas_.SetHandle(dc);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetColor(Color());
  Paint();
  canvas_.SetHandle(nullptr);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  // The same steps as TCustomControl::PaintMessage, on a control that has no window of its own.
  canvas_.SetHandle(dc);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetColor(Color());
  Paint();
  canvas_.SetHandle(nullptr);
}

void SendCancelMode(TControl* sender) {
  const TCustomForm* form = GetParentForm(sender);
  // An inactive form, or a sender outside any form, sends nothing.
  if (form == nullptr || !form->Active()) return;
  TWinControl* focused = form->ActiveControl();
  if (focused != nullptr && focused != sender) focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

TCustomForm* GetParentForm(const TControl* control) {
  // The walk climbs to the top control, and only a top control that is a form counts; a chain
  // ending at a plain panel gives null.
  const TControl* top = control;
  while (top != nullptr && top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

void PaintControlTo(TControl* control, HDC dc, int x, int y) {
  if (control == nullptr || dc == nullptr) return;
  // The outer save lets the final RestoreDC give the caller back its origins and clip region. The
  // window origin is zeroed so the control draws from its own (0,0) at device (x, y).
  SaveDC(dc);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, x, y, nullptr);
  IntersectClipRect(dc, 0, 0, control->Width(), control->Height());
  auto* win = dynamic_cast<TWinControl*>(control);
  if (win != nullptr) control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // The inner save undoes whatever the paint handler leaves in the context before the children are
  // drawn.
  SaveDC(dc);
  control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, -1);
  if (win != nullptr) {
    // Children lie in the client area, which a non-client border moves off the corner.
    const TPoint client = control->ClientOrigin();
    TPoint corner(control->Left(), control->Top());
    if (control->Parent() != nullptr) {
      const TPoint p = control->Parent()->ClientOrigin();
      corner = TPoint(p.x + control->Left(), p.y + control->Top());
    }
    // dx and dy are the gap between the control's client origin and its outer corner, both
    // measured on screen. Example: a control at parent client point (100,100) whose ClientOrigin
    // is (104,126) gives dx 4 and dy 26; with the base ClientOrigin both are 0.
    const int dx = client.x - corner.x, dy = client.y - corner.y;
    SetViewportOrgEx(dc, x + dx, y + dy, nullptr);
    win->PaintControls(dc, nullptr);
    SetViewportOrgEx(dc, x, y, nullptr);
    // Windowed children come after the non-windowed ones, so they paint over them. They are drawn
    // in list order, each recursing through this function.
    for (int i = 0; i < win->ControlCount(); ++i) {
      TControl* child = win->Controls(i);
      if (dynamic_cast<TWinControl*>(child) == nullptr || !child->Visible()) continue;
      PaintControlTo(child, dc, x + dx + child->Left(), y + dy + child->Top());
    }
  }
  RestoreDC(dc, -1);
}

namespace {

// The test is half-open, so the right and bottom edges lie outside, matching the click test in
// DefaultHandler.
bool rect_holds(const RECT& r, TPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The child of `parent` at the client point, topmost first; null when none is there.
TControl* child_at(const TWinControl* parent, TPoint p, bool allow_disabled) {
  const auto hit = [&](const TControl* c) {
    return c->Visible() && (allow_disabled || c->Enabled()) && rect_holds(c->BoundsRect(), p);
  };
  // Windowed children are tried first, and each pass runs from the end of the list, so a windowed
  // child wins over a graphic one that overlaps it.
  for (int pass = 0; pass < 2; ++pass) {
    const bool windowed = pass == 0;
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = parent->Controls(i);
      // Without allow_disabled a disabled child is never hit, so an enabled control beneath it is
      // found instead, or none.
      if ((dynamic_cast<TWinControl*>(c) != nullptr) == windowed && hit(c)) return c;
    }
  }
  return nullptr;
}

}  // namespace

TControl* FindDragTarget(TPoint screen_point, bool allow_disabled) {
  // Forms are tried in Screen's list order, and the first shown top-level form holding the point
  // ends the search.
  for (TCustomForm* form : Screen->forms) {
    if (form->Parent() != nullptr || !form->Showing() || !rect_holds(form->BoundsRect(), screen_point)) continue;
    TControl* found = form;
    for (;;) {
      auto* parent = dynamic_cast<TWinControl*>(found);
      if (parent == nullptr) break;
      const TPoint p = parent->ScreenToClient(screen_point);
      // A point in the parent's frame, outside its client area, stops the descent at the parent.
      if (!rect_holds(parent->ClientRect(), p)) break;
      TControl* child = child_at(parent, p, allow_disabled);
      // The descent ends at a non-windowed control, which has no children, or when no child holds
      // the point.
      if (child == nullptr) break;
      found = child;
    }
    return found;
  }
  return nullptr;
}
