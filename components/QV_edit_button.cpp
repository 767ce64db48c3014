// The edit button: theme handles opened by the first button and closed by the last.
#include "components/QV_edit_button.h"

#include "base/TextId.h"
#include "platform/vcl/Forms.h"

namespace {

// Every edit button shares this state: instances counts live buttons, and the library and both
// theme handles are filled by the first button and cleared by the last.
struct ThemeState {
  int instances = 0;
  bool loaded = false;
  QV_theme_library library;
  void* combo = nullptr;
  void* button = nullptr;
};

ThemeState& theme() {
  static ThemeState state;
  return state;
}

// Theme parts and states of the drop-down button and the push button.
constexpr int kPart = 1;
// Disabled overrides every other state, and pressed overrides hot.
constexpr int kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4;

}  // namespace

std::function<bool(QV_theme_library& library)> QV_edit_button::theme_loader;

int QV_edit_button::instance_count() { return theme().instances; }

QV_edit_button::QV_edit_button(TWinControl* edit) : TSpeedButton(edit) {
  ThemeState& t = theme();
  // Post-increment means only the button that finds the count at 0 loads. A missing loader, a
  // failed load or a missing OpenThemeData leaves both handles null, which turns visual styles
  // off.
  if (t.instances++ == 0) {
    t.loaded = theme_loader && theme_loader(t.library);
    if (t.loaded && t.library.OpenThemeData) {
      t.combo = t.library.OpenThemeData(Application->Handle(), u"combobox");
      t.button = t.library.OpenThemeData(Application->Handle(), u"button");
    }
  }
  SetCursor(TCursor::crArrow);
  // The button is as wide as the system's vertical scroll bar.
  SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  SetParent(edit);
  // set_type comes last so a combo button also gets its hint.
  set_type(EBT_COMBO);
}

QV_edit_button::~QV_edit_button() {
  ThemeState& t = theme();
  // The last button closes the handles and resets the library, so a later first button loads
  // everything again.
  if (--t.instances == 0) {
    if (t.library.CloseThemeData) {
      if (t.combo != nullptr) t.library.CloseThemeData(t.combo);
      if (t.button != nullptr) t.library.CloseThemeData(t.button);
    }
    t.combo = t.button = nullptr;
    t.library = QV_theme_library{};
    t.loaded = false;
  }
}

void QV_edit_button::set_combo_hint() {
  SetHint(UnicodeString(GetLocalizationText(TXT_COMBO_SHOW_MENU)) + UnicodeString(u" (F4)"));
}

void QV_edit_button::set_type(EDIT_BUTTON_type type) {
  type_ = type;
  if (type == EBT_COMBO) set_combo_hint();
  Invalidate();
}

void QV_edit_button::set_images(TCustomImageList* images) {
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images != nullptr) images->FreeNotification(this);
  Invalidate();
}

void QV_edit_button::set_image_index(int index) {
  image_index_ = index;
  Repaint();
}

// Visual styles count as on only when both handles opened.
bool QV_edit_button::get_visual_styles_enabled() const { return theme().combo != nullptr && theme().button != nullptr; }

void QV_edit_button::Notification(TComponent* component, TOperation operation) {
  TSpeedButton::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

void QV_edit_button::drawThemedButton(bool pressed) {
  HDC dc = Canvas()->Handle();
  RECT r{0, 0, Width(), Height()};
  if (get_visual_styles_enabled()) {
    int state = pressed ? kPressed : MouseInControl() ? kHot : kNormal;
    if (!Enabled()) state = kDisabled;
    if (type_ == EBT_COMBO) {
      theme().library.DrawThemeBackground(theme().combo, dc, kPart, state, &r);
    } else {
      // The push-button rectangle reaches one pixel past the left, top and bottom of the button.
      RECT push{-1, -1, Width(), Height() + 1};
      theme().library.DrawThemeBackground(theme().button, dc, kPart, state, &push);
    }
    return;
  }
  // The classic frame drawing: a raised face, flat and sunken while pressed.
  DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : (BDR_RAISEDOUTER | BDR_RAISEDINNER), BF_RECT | BF_MIDDLE);
  if (type_ != EBT_COMBO) return;
  // The classic arrow is four rows 7, 5, 3 and 1 pixels wide, a down-pointing triangle; pressed
  // moves it one pixel right and down.
  const int shift = pressed ? 1 : 0;
  const int cx = Width() / 2 + shift, cy = Height() / 2 + shift;
  auto arrow = [&](int dx, int dy, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    for (int i = 0; i < 4; ++i) {
      RECT line{cx - 4 + i + dx, cy - 2 + i + dy, cx + 3 - i + dx, cy - 1 + i + dy};
      FillRect(dc, &line, brush);
    }
    DeleteObject(brush);
  };
  if (Enabled()) {
    arrow(0, 0, 0);
  } else {
    // A disabled arrow is a highlight copy one pixel down-right under the shadow copy.
    arrow(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    arrow(0, 0, GetSysColor(COLOR_BTNSHADOW));
  }
}

void QV_edit_button::Paint() {
  // bsExclusive counts as pressed too.
  const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
  if (Flat()) TSpeedButton::Paint();
  else drawThemedButton(pressed);
  if (type_ == EBT_IMAGE && images_ != nullptr) {
    const int p = pressed ? 1 : 0;
    images_->Draw(Canvas(), (Width() - images_->Width()) / 2 + p, (Height() - images_->Height()) / 2 + p, image_index_,
                  Enabled());
  }
}
