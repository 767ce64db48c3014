// The tool button: layout of image and caption, the drawing hooks, the drop-down menu
// and the size that follows the content.
#include "components/QV_custom_button.h"

#include "platform/vcl/WindowDriver.h"

// The three background hooks are shared by every button of the class. An empty hook is skipped, so
// that state draws no background of its own.
QV_custom_button::DrawHook QV_custom_button::m_draw_hover;
QV_custom_button::DrawHook QV_custom_button::m_draw_down;
QV_custom_button::DrawHook QV_custom_button::m_draw_normal;

namespace {

// A session's window steps open a button's drop-down menu as a user does: a press in
// the drop-down zone at its edge, or anywhere on a button that drops down whole.
void offerDropDownToWindowSteps() {
  // The static's initializer runs on the first call only, so the opener is registered once per
  // process however many buttons are constructed.
  static const bool offered = [] {
    // The opener answers an empty function unless the control is one of these buttons and the menu
    // is that button's popup menu.
    vcl_driver::add_menu_opener([](TControl* control, TComponent* menu) -> std::function<void()> {
      auto* button = dynamic_cast<QV_custom_button*>(control);
      if (button == nullptr || menu == nullptr || button->PopupMenu() != menu) return {};
      return [button] {
        // The zone's middle, a pixel inside the edge.
        const int inset = button->DropDownWidth() / 2 + 1;
        const bool whole = button->WholeBtnDropDown();
        // Example: a horizontal button 60 wide with drop-down width 10 gives inset 6 and a click
        // at x 54, y at half the height, which is inside the zone since 60 - 54 <= 10. A vertical
        // button keeps x in the middle and clicks at height minus inset; a whole-button drop-down
        // clicks the centre.
        const int x = whole || button->Vertical() ? button->Width() / 2 : button->Width() - inset;
        const int y = whole || !button->Vertical() ? button->Height() / 2 : button->Height() - inset;
        vcl_driver::click(button, x, y);
      };
    });
    return true;
  }();
  (void)offered;
}

}  // namespace

QV_custom_button::QV_custom_button(TComponent* owner) : TSpeedButton(owner) { offerDropDownToWindowSteps(); }

// The width feeds both AdjustSize's extra width and in_zone, so a change resizes and repaints; an
// equal value returns early.
void QV_custom_button::SetDropDownWidth(int width) {
  if (drop_down_width_ == width) return;
  drop_down_width_ = width;
  AdjustSize();
  Invalidate();
}

// AdjustSize adds the drop-down width for a whole-button drop-down even without a popup menu, so
// only the size needs redoing.
void QV_custom_button::SetWholeBtnDropDown(bool value) {
  if (whole_drop_down_ == value) return;
  whole_drop_down_ = value;
  AdjustSize();
}

// The removal notice moves from the old list to the new one, so Notification clears the pointer
// when the current list is destroyed.
void QV_custom_button::setImageList(TCustomImageList* list) {
  if (image_list_ == list) return;
  if (image_list_ != nullptr) RemoveFreeNotification(image_list_);
  image_list_ = list;
  if (list != nullptr) list->FreeNotification(this);
  AdjustSize();
  Invalidate();
}

// Only a switch between no image (-1) and an image changes the width; 3 to 5 just repaints, -1 to
// 2 also resizes.
void QV_custom_button::setImageIndex(int index) {
  if (image_index_ == index) return;
  const bool to_or_from_none = (image_index_ == -1) != (index == -1);
  image_index_ = index;
  if (to_or_from_none) AdjustSize();
  Invalidate();
}

// No early return: setting the same item again removes its notice and registers it again.
void QV_custom_button::setMenuItem(TMenuItem* item) {
  if (menu_item_ != nullptr) RemoveFreeNotification(menu_item_);
  menu_item_ = item;
  if (item != nullptr) item->FreeNotification(this);
}

// Leaving separator mode hands the width back to AdjustSize, which changes it only when AutoSize
// is on.
void QV_custom_button::setSeparator(bool value) {
  if (separator_ == value) return;
  separator_ = value;
  // 8: the width of a separator.
  if (value) SetWidth(8);
  else AdjustSize();
  Invalidate();
}

void QV_custom_button::setShowCaption(bool value) {
  if (show_caption_ == value) return;
  show_caption_ = value;
  if (AutoSize()) AdjustSize();
  Invalidate();
}

// A selected button gets the hover background even without the pointer over it.
void QV_custom_button::set_selected(bool value) {
  if (selected_ == value) return;
  selected_ = value;
  Invalidate();
}

// On removal each pointer is cleared so later paints and menu openings never reach a destroyed
// component; losing the list also resizes to the glyph or no-image width.
void QV_custom_button::Notification(TComponent* component, TOperation operation) {
  TSpeedButton::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == image_list_) {
    image_list_ = nullptr;
    AdjustSize();
    Invalidate();
  }
  if (component == menu_item_) menu_item_ = nullptr;
}

// A new caption changes the text width that AdjustSize measures.
void QV_custom_button::TextChanged() { AdjustSize(); }

bool QV_custom_button::canDrawCaption() const { return show_caption_ && !Caption().IsEmpty(); }

// The list image counts only with an index of 0 or more; otherwise the glyph decides.
bool QV_custom_button::hasAnyImage() const {
  if (image_list_ != nullptr && image_index_ >= 0) return true;
  // An empty glyph is no image: the caption then takes the whole button.
  return !const_cast<QV_custom_button*>(this)->Glyph()->Empty();
}

// With a caption the image takes a square at the left whose width is the rectangle's bottom, e.g.
// 24 x 24 in an 80 x 24 button; without one it takes the whole client area less the drop-down
// strip.
TRect QV_custom_button::getImageRect() const {
  TRect r = ClientRect();
  if (canDrawCaption()) {
    r.right = r.bottom;
  } else if (PopupMenu() != nullptr) {
    if (vertical_) r.bottom -= drop_down_width_;
    else r.right -= drop_down_width_;
  }
  return r;
}

TRect QV_custom_button::getCaptionRect() const {
  TRect r = ClientRect();
  if (hasAnyImage()) r.left = ClientHeight();
  if (PopupMenu() != nullptr) {
    if (vertical_) r.bottom -= drop_down_width_;
    else r.right -= drop_down_width_;
  }
  return r;
}

// Nothing happens while loading or with AutoSize off. Example: height 24, image 16 and caption 40
// give 40 + 16 + 8 * 3 / 2 = 68, plus 10 + 2 for a drop-down, 80 pixels.
void QV_custom_button::AdjustSize() {
  if (!AutoSize() || (ComponentState() & csLoading)) return;
  if (separator_) {
    SetWidth(8);
    return;
  }
  const int h = ClientHeight();
  int width = 0;
  // The text is measured on a 1 x 1 scratch bitmap given the button's font, so no painting canvas
  // is needed.
  if (canDrawCaption()) {
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas()->Font()->Assign(Font());
    width += scratch.Canvas()->TextWidth(Caption());
  }
  if (!hasAnyImage()) {
    width += 12;
  } else {
    const int iw = image_list_ != nullptr && image_index_ >= 0 ? image_list_->Width()
                                                               : const_cast<QV_custom_button*>(this)->Glyph()->Width();
    width += iw + (h - iw) * 3 / 2;
  }
  if (PopupMenu() != nullptr || whole_drop_down_) width += drop_down_width_ + 2;
  SetWidth(width);
}

// The first matching state wins: pressed, then hover or selected, then normal. A disabled button
// gets the normal hook here only when it is down and down_when_disabled_ is set; in the designer a
// grey or white fill covers whatever the hook drew.
void QV_custom_button::drawBackground() {
  if (state_ == TButtonState::bsDown && Enabled()) {
    if (m_draw_down) m_draw_down(this, Canvas());
  } else if ((MouseInControl() || selected_) && Enabled()) {
    if (m_draw_hover) m_draw_hover(this, Canvas());
  } else if (Enabled() || (Down() && down_when_disabled_)) {
    if (m_draw_normal) m_draw_normal(this, Canvas());
  }
  if (ComponentState() & csDesigning) {
    Canvas()->Brush()->SetColor(separator_ ? 0x808080 : clWhite);
    Canvas()->FillRect(ClientRect());
  }
}

void QV_custom_button::drawImage() {
  const TRect a = getImageRect();
  if (image_list_ != nullptr && image_index_ >= 0) {
    // Example: an image rectangle 24 wide and a 16-pixel image give (24 - 16 + 1) / 2 = 4; the
    // last argument passes the enabled state to the list's drawing.
    image_list_->Draw(Canvas(), (a.right - a.left - image_list_->Width() + 1) / 2,
                      (a.bottom - a.top - image_list_->Height() + 1) / 2, image_index_, Enabled());
  } else if (!Glyph()->Empty()) {
    Canvas()->Draw(a.left + (a.Width() - Glyph()->Width()) / 2, a.top + (a.Height() - Glyph()->Height()) / 2, Glyph());
  }
}

void QV_custom_button::drawCaption() {
  if (!canDrawCaption()) return;
  TRect r = getCaptionRect();
  Canvas()->Font()->Assign(Font());
  if (!Enabled()) Canvas()->Font()->SetColor(clGray);
  // The clear brush keeps the background drawn by the hook behind the text.
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  // Left-aligned beside an image, centred when the caption has the whole button.
  Canvas()->TextRect(r, Caption(), DT_SINGLELINE | DT_VCENTER | (hasAnyImage() ? DT_LEFT : DT_CENTER));
}

void QV_custom_button::Paint() {
  drawBackground();
  if (!separator_) {
    drawImage();
    drawCaption();
  }
  // With drawBackground this gives a disabled button the normal hook once: before the content when
  // down with down_when_disabled_ set, otherwise after image and caption, over them.
  if (!Enabled() && m_draw_normal && !(down_when_disabled_ && Down())) m_draw_normal(this, Canvas());
}

// The popup's items are rebuilt from the direct children of menu_item_ each time the menu opens;
// clearing first keeps copies from piling up, and each copy is created with the popup menu as
// owner.
void QV_custom_button::copy_menu_items() {
  TMenuItem* items = PopupMenu()->Items();
  items->Clear();
  for (int i = 0; i < menu_item_->Count(); ++i) {
    const TMenuItem* source = menu_item_->Items(i);
    auto* copy = new TMenuItem(PopupMenu());
    copy->Caption = source->Caption;
    copy->Action = source->Action;
    copy->ShortCut = source->ShortCut;
    copy->Checked = source->Checked;
    copy->Default = source->Default;
    copy->GroupIndex = source->GroupIndex;
    copy->HelpContext = source->HelpContext;
    copy->Enabled = source->Enabled;
    copy->Hint = source->Hint;
    copy->SetTag(source->Tag());
    copy->ImageIndex = source->ImageIndex;
    copy->RadioItem = source->RadioItem;
    copy->Visible = source->Visible;
    copy->OnClick = source->OnClick;
    copy->OnDrawItem = source->OnDrawItem;
    copy->OnAdvancedDrawItem = source->OnAdvancedDrawItem;
    copy->OnMeasureItem = source->OnMeasureItem;
    items->Add(copy);
  }
}

void QV_custom_button::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Every press but a left one on a button with a popup menu, in the zone or on a whole-button
  // drop-down, goes only to the base handler.
  if (button != TMouseButton::mbLeft || PopupMenu() == nullptr || !(in_zone(x, y) || whole_drop_down_)) {
    TSpeedButton::MouseDown(button, shift, x, y);
    return;
  }
  // The menu opens at the button's bottom-left corner in screen coordinates.
  const TPoint corner = ClientToScreen(TPoint(0, Height()));
  TSpeedButton::MouseDown(button, shift, x, y);
  if (menu_item_ != nullptr) copy_menu_items();
  if (Parent() != nullptr) SetCapture(Parent()->Handle());
  // The hint is switched off around the popup and restored afterwards.
  const bool show_hint = ShowHint();
  SetShowHint(false);
  PopupMenu()->SetPopupComponent(this);
  PopupMenu()->Popup(corner.x, corner.y);
  // The state is set back to up so the repaint shows the button unpressed.
  state_ = TButtonState::bsUp;
  Invalidate();
  // A release far outside: the speed button ends its press without a click.
  TSpeedButton::MouseUp(TMouseButton::mbLeft, shift, -100, -100);
  SetShowHint(show_hint);
}

void QV_custom_button::MouseMove(TShiftState shift, int x, int y) {
  // The zone flag changes, and the button repaints, only when the pointer crosses the zone's edge;
  // a whole-button drop-down has no separate zone.
  if (PopupMenu() != nullptr && !whole_drop_down_) {
    const bool inside = in_zone(x, y);
    if (inside != in_zone_) {
      in_zone_ = inside;
      Repaint();
    }
  }
  TSpeedButton::MouseMove(shift, x, y);
}

void QV_custom_button::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TSpeedButton::MouseUp(button, shift, x, y);
}
