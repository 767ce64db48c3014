// The panel button: bevels in its colour set, a gradient face, image, icon, check icon
// and caption; radio behaviour among its siblings.
#include "components/QV_Button.h"

#include "components/TSizeForm.h"

QV_Button::QV_Button(TComponent* owner) : TPanel(owner) {
  // Any change to the colour set repaints the button.
  colors_.OnChange = [this](TObject* sender) { change_colors(sender); };
}

void QV_Button::set_checked(bool value) {
  // The early return ends the recursion: each sibling that is already unchecked returns at once
  // from set_checked(false).
  if (checked_ == value) return;
  checked_ = value;
  // Only checking spreads to other buttons; every other QV_Button of the parent is unchecked,
  // whatever its Type, while controls of other classes are skipped.
  if (value && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<QV_Button*>(Parent()->Controls(i));
      if (other != nullptr && other != this) other->set_checked(false);
    }
  }
  Invalidate();
}

void QV_Button::set_img_list(TCustomImageList* list) {
  // The old list's free notification is removed and the new list registers one, so Notification
  // can clear the pointer when the list is destroyed.
  if (image_list_ != nullptr) RemoveFreeNotification(image_list_);
  image_list_ = list;
  if (list != nullptr) list->FreeNotification(this);
  Invalidate();
}

void QV_Button::set_icon_list(TCustomImageList* list) {
  if (icon_list_ != nullptr) RemoveFreeNotification(icon_list_);
  icon_list_ = list;
  if (list != nullptr) list->FreeNotification(this);
  Invalidate();
}

void QV_Button::set_img_i(int index) {
  image_index_ = index;
  Invalidate();
}

void QV_Button::set_check_i(int index) {
  image_check_index_ = index;
  Invalidate();
}

void QV_Button::set_icon_i(int index) {
  icon_index_ = index;
  Invalidate();
}

void QV_Button::set_enabled(bool value) {
  SetEnabled(value);
  Invalidate();
}

void QV_Button::Notification(TComponent* component, TOperation operation) {
  TPanel::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Both pointers are tested separately, because one list may serve as both the image list and the
  // icon list.
  if (component == image_list_) image_list_ = nullptr;
  if (component == icon_list_) icon_list_ = nullptr;
}

LRESULT QV_Button::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // At design time hovering is ignored and the message is not passed to the base class.
      if (ComponentState() & csDesigning) return 0;
      over_ = message == CM_MOUSEENTER;
      return TPanel::WndProc(message, wparam, lparam);
    case WM_ERASEBKGND:
      // Erasing is replaced by a full paint, except while a window is being sized; returning 1
      // reports the background as erased.
      if (!is_window_sizing) Perform(WM_PAINT, wparam, 0);
      return 1;
    default:
      return TPanel::WndProc(message, wparam, lparam);
  }
}

void QV_Button::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseDown(button, shift, x, y);
  pressed_ = true;
  // Pressing an unchecked button checks it, and set_checked repaints; a checked one only repaints,
  // so a click never unchecks a button.
  if (!checked_) set_checked(true);
  else Repaint();
}

void QV_Button::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // pressed_ is cleared before the base call, so whatever that call runs already sees the button
  // released.
  pressed_ = false;
  TPanel::MouseUp(button, shift, x, y);
  Repaint();
}

void QV_Button::bevel(TRect& rect, TBevelCut cut) {
  // Frame3D shrinks rect by the bevel width, so the following frames nest inside; a lowered bevel
  // draws the low colour on the top-left edges.
  if (cut == TBevelCut::bvLowered) Frame3D(Canvas(), rect, colors_.BorderLo(), colors_.BorderHi(), BevelWidth());
  else if (cut == TBevelCut::bvRaised) Frame3D(Canvas(), rect, colors_.BorderHi(), colors_.BorderLo(), BevelWidth());
}

void QV_Button::Paint() {
  TRect c = ClientRect();
  TRect frame = c;
  bevel(frame, BevelOuter());
  Frame3D(Canvas(), frame, Color(), Color(), BorderWidth());
  bevel(frame, BevelInner());
  // The face is always inset by 2 pixels, whatever the bevel and border widths.
  TRect face(c.left + 2, c.top + 2, c.right - 2, c.bottom - 2);
  DrawGradient(Canvas()->Handle(), face, colors_.GradientHi(), colors_.GradientLo());
  if (image_list_ != nullptr && Enabled() && image_index_ >= 0) {
    // The image is centred horizontally, e.g. 32 pixels wide on a 100-pixel button gives x 34; at
    // the bottom of a 60-pixel button, a 32-pixel image is drawn at y 23.
    const int x = (Width() - image_list_->Width()) / 2;
    const int y = image_align_ == at_TOP      ? 0
                  : image_align_ == at_CENTER ? (Height() - image_list_->Height()) / 2
                                              : Height() - image_list_->Height() - 5;
    image_list_->Draw(Canvas(), x, y, image_index_, true);
  }
  // The icon sits 15 pixels from the left and 15 pixels above the bottom edge.
  if (icon_list_ != nullptr && icon_index_ != -1)
    icon_list_->Draw(Canvas(), 15, Height() - icon_list_->Height() - 15, icon_index_, true);
  // The check mark is taken from the icon list and is drawn only for radio-type buttons.
  if (type_ == bt_RADIO_BUTTON && icon_list_ != nullptr && checked_ && image_check_index_ >= 0)
    icon_list_->Draw(Canvas(), 10, 10, image_check_index_, true);
  if (!Caption().IsEmpty()) {
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    // The caption occupies a single text line at the top of the face, centred horizontally;
    // DT_NOCLIP lets longer text spill past it.
    face.bottom = face.top + Canvas()->TextHeight(Caption());
    Canvas()->TextRect(face, Caption(), DT_CENTER | DT_NOCLIP);
  }
}
