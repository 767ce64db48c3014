// Speed buttons: pressed while the left button is held over them; a click on release
// inside; in a group the button stays down.
#include "platform/vcl/Buttons.h"

// Tracks a left press from MouseDown, which shows the button pressed and sets dragging_, to
// MouseUp, which ends it and, on a release inside, toggles the down state of a grouped button or
// lets a group-0 button spring up, then calls Click. SetDown keeps at most one button of a group
// down among the parent's controls. Paint draws from state_, flat_ and whether the mouse is over
// the button.
TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
  ControlStyle = csCaptureMouse | csDoubleClicks;
}

void TSpeedButton::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetDown(bool value) {
  // Group 0 means no group, so such a button can never be down.
  if (group_index_ == 0) value = false;
  if (down_ == value) return;
  // A down button refuses to go up unless AllowAllUp; a sibling of its group going down lifts it
  // directly instead.
  if (down_ && !allow_all_up_) return;
  down_ = value;
  state_ = value ? TButtonState::bsExclusive : TButtonState::bsUp;
  if (value && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->group_index_ == group_index_ && other->down_) {
        other->down_ = false;
        other->state_ = TButtonState::bsUp;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft && Enabled()) {
    if (!down_) {
      state_ = TButtonState::bsDown;
      Invalidate();
    }
    dragging_ = true;
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  // Inside is the half-open client rectangle: with the 23-pixel default width, x = 22 is inside
  // and x = 23 is not.
  const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
  if (group_index_ == 0) {
    state_ = TButtonState::bsUp;
  } else if (inside) {
    SetDown(!down_);
    // SetDown has already repainted, so the button clicks and returns without the Invalidate
    // below.
    if (down_) return Click();
  } else {
    state_ = down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
  }
  Invalidate();
  if (inside) Click();
}

LRESULT TSpeedButton::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = TGraphicControl::WndProc(message, wparam, lparam);
  // The flat look raises its edge only while the mouse is over it, so entering and leaving need a
  // repaint.
  if (message == CM_MOUSEENTER || message == CM_MOUSELEAVE) Invalidate();
  return result;
}

void TSpeedButton::Paint() {
  HDC dc = Canvas()->Handle();
  RECT r{0, 0, Width(), Height()};
  const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
  if (!flat_) DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : (BDR_RAISEDOUTER | BDR_RAISEDINNER), BF_RECT | BF_MIDDLE);
  else if (pressed) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  else if (MouseInControl() && Enabled()) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  int x = 0;
  if (!glyph_.Empty()) {
    glyph_.DrawTo(dc, (Width() - glyph_.Width()) / 2, (Height() - glyph_.Height()) / 2);
    x = glyph_.Width();
  }
  static_cast<void>(x);
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  if (!Enabled()) Canvas()->Font()->SetColor(clGrayText);
  TRect text = ClientRect();
  Canvas()->TextRect(text, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
