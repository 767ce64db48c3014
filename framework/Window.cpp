// The window and dialog bases of the plug-in's forms.
#include "framework/Window.h"

#include <typeinfo>

#include "base/QV_windows_config.h"
#include "framework/viewer_functions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"

namespace vcl {

// Built with no owner component, so no owner frees the frame along with itself.
Frame::Frame() : TForm(nullptr) {}
Frame::Frame(int) : TForm(nullptr, 0) {}

// The frame is aligned to fill its parent's client area only after the parent is set, and it is
// shown last, once it is placed.
void Frame::embedIn(TWinControl* parent) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetParent(parent);
  SetAlign(TAlign::alClient);
  SetVisible(true);
}

// A null plugin leaves the main-window and host handles null, and every host call of this window
// then gets the null host.
Window::Window(PluginBase* plugin)
    : host_main_window_(plugin != nullptr ? plugin->host_main_window() : nullptr),
      host_(plugin != nullptr ? plugin->host() : nullptr),
      plugin_(plugin) {}

Window::Window(PluginBase* plugin, int dummy)
    : Frame(dummy),
      host_main_window_(plugin != nullptr ? plugin->host_main_window() : nullptr),
      host_(plugin != nullptr ? plugin->host() : nullptr),
      plugin_(plugin) {}

// The host's value is cast straight to a TColor, with no conversion.
void Window::onGuiColorsChange(bool) { SetColor(static_cast<TColor>(::get_gui_color(host_, 1))); }

void Window::localize() { localizeControl(this); }

namespace {

// The component's caption and hint, then, for a popup menu or a menu item, those of the
// items it owns: a menu built in code owns its items (and an item its sub-items), and
// they are the form's as much as the items that the form owns itself. Each component
// has one owner, so each item is translated once.
void localize_owned(Window& window, TComponent* component) {
  window.setComponentCaptionAndHint(component);
  // Only menus and menu items are walked into; the components that other components own are not.
  if (dynamic_cast<TPopupMenu*>(component) == nullptr && dynamic_cast<TMenuItem*>(component) == nullptr) return;
  for (int i = 0; i < component->ComponentCount(); ++i) localize_owned(window, component->Components(i));
}

}  // namespace

// Two passes. The first follows parentage, recursing into windowed controls. The second follows
// ownership, which reaches actions and menus that are no controls.
void Window::localizeControl(TWinControl* parent) {
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    setControlCaptionAndHint(child);
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) localizeControl(windowed);
  }
  for (int i = 0; i < parent->ComponentCount(); ++i) localize_owned(*this, parent->Components(i));
}

// Empty captions and hints are skipped, so they never go through the key rule.
void Window::setControlCaptionAndHint(TControlAccess* control) {
  if (control == nullptr) return;
  if (!control->Caption().IsEmpty()) control->SetCaption(getText(control->Caption()));
  if (!control->Hint().IsEmpty()) control->SetHint(getText(control->Hint()));
}

void Window::setComponentCaptionAndHint(TComponent* component) {
  if (component == nullptr) return;
  // By exact class: a subclass is left alone.
  if (typeid(*component) == typeid(TMenuItem)) {
    auto* item = static_cast<TMenuItem*>(component);
    if (!item->Caption.IsEmpty()) item->Caption = getText(item->Caption);
    if (!item->Hint.IsEmpty()) item->Hint = getText(item->Hint);
  } else if (typeid(*component) == typeid(TAction)) {
    auto* action = static_cast<TAction*>(component);
    if (!action->Caption().IsEmpty()) action->SetCaption(getText(action->Caption()));
    if (!action->Hint().IsEmpty()) action->SetHint(getText(action->Hint()));
  }
}

// A null answer from the host becomes the empty text.
UnicodeString Window::getText(const char* key) {
  if (key == nullptr) return UnicodeString();
  const char16_t* text = ::get_text(host_, key);
  return UnicodeString(text != nullptr ? text : u"");
}

UnicodeString Window::getText(const UnicodeString& text) { return vcl_qv::key_rule(host_, text); }

// The walk stops at the form, so the form's own state is not checked. A control that is in no form
// changes nothing.
void Window::setActiveControl(TWinControl* control) {
  if (control == nullptr) return;
  TCustomForm* form = GetParentForm(control);
  if (form == nullptr) return;
  for (TControl* c = control; c != nullptr && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return;
  form->SetActiveControl(control);
}

// Asked of the form that GetParentForm finds for this window. For a frame embedded in a page, that
// may be a form other than the frame.
TWinControl* Window::getActiveControl() {
  TCustomForm* form = GetParentForm(this);
  return form != nullptr ? form->ActiveControl() : nullptr;
}

// Reading the owner's Handle gives the owner's window as the parent window.
Dialog::Dialog(PluginBase* plugin, TForm* owner) : Window(plugin) {
  SetParentWindow(owner != nullptr ? owner->Handle() : host_main_window());
}

// This constructor sets no parent window.
Dialog::Dialog(PluginBase* plugin, int dummy) : Window(plugin, dummy) {}

void Dialog::localize() {
  SetCaption(getText(Caption()));
  localizeControl(this);
}

void Dialog::CreateParams(TCreateParams& params) {
  // The base fills the parameters first, so only WS_CHILD is taken out of them.
  Window::CreateParams(params);
  // A top-level window although it has a parent window: the parent owns it.
  params.Style &= ~static_cast<DWORD>(WS_CHILD);
}

void Dialog::setPosition(Position position) {
  // Starts at all zeros, so the rectangle has a value whatever the host fills in.
  RECT view{0, 0, 0, 0};
  ::get_view_rect(host(), &view);
  const int vw = view.right - view.left, vh = view.bottom - view.top;
  switch (position) {
    // For example, a view of {100, 50, 1100, 850} is 1000 x 800. A 400 x 300 dialog is then placed
    // at left 100 + 300 = 400 and top 50 + 250 = 300.
    case Centered: SetBounds(view.left + (vw - Width()) / 2, view.top + (vh - Height()) / 2, Width(), Height()); break;
    // Centred across the view, 20 pixels below its top.
    case TopCentered: SetBounds(view.left + (vw - Width()) / 2, view.top + 20, Width(), Height()); break;
    case TopLeft: SetBounds(view.left + 20, view.top + 20, Width(), Height()); break;
    // Any other value leaves the dialog where it is.
    default: break;
  }
}

}  // namespace vcl

namespace vcl_qv {

// All three start null. Each use checks for null, so forms work without them and simply get no
// look, no extra localizer or no stored place.
UpdateDesign* Window::updateDesign = nullptr;
Localizer* Window::localizer = nullptr;
QV_windows_config* Dialog::windowsConfig = nullptr;

namespace {

// Shared by Window and Dialog, because vcl_qv::Dialog does not derive from vcl_qv::Window.
void update_look(TForm* form) {
  if (Window::updateDesign != nullptr) Window::updateDesign->updateForm(form);
}

}  // namespace

Window::Window(vcl::PluginBase* plugin) : vcl::Window(plugin) {}

void Window::updateLook() { update_look(this); }
// Replaces the base's single colour with the whole look again, so the form's Tag rule and its
// children are applied once more.
void Window::onGuiColorsChange(bool) { updateLook(); }

// The localizer runs first. The base then sends whatever non-empty caption and hint remain through
// the key rule.
void Window::setControlCaptionAndHint(vcl::TControlAccess* control) {
  if (localizer != nullptr) localizer->setControlCaptionAndHint(control);
  vcl::Window::setControlCaptionAndHint(control);
}

void Window::setComponentCaptionAndHint(TComponent* component) {
  if (localizer != nullptr) localizer->setComponentCaptionAndHint(component);
  vcl::Window::setComponentCaptionAndHint(component);
}

// Runs after the constructor has finished, so the controls built by the derived form are there to
// be styled.
void Window::AfterConstruction() {
  vcl::Window::AfterConstruction();
  updateLook();
}

Dialog::Dialog(vcl::PluginBase* plugin, TForm* owner) : vcl::Dialog(plugin, owner) {}
Dialog::Dialog(vcl::PluginBase* plugin, int dummy) : vcl::Dialog(plugin, dummy) {}

Dialog::~Dialog() {
  if (!made_) return;
  try {
    saveGeometry();
  } catch (...) {
    // Memory ran out: the dialog goes without storing its place.
  }
}

void Dialog::updateLook() { update_look(this); }
void Dialog::onGuiColorsChange(bool) { updateLook(); }

// Dialogs use the same localizer as windows.
void Dialog::setControlCaptionAndHint(vcl::TControlAccess* control) {
  if (vcl_qv::Window::localizer != nullptr) vcl_qv::Window::localizer->setControlCaptionAndHint(control);
  vcl::Dialog::setControlCaptionAndHint(control);
}

void Dialog::setComponentCaptionAndHint(TComponent* component) {
  if (vcl_qv::Window::localizer != nullptr) vcl_qv::Window::localizer->setComponentCaptionAndHint(component);
  vcl::Dialog::setComponentCaptionAndHint(component);
}

namespace {

// A form as the saved window geometry sees it.
class FormGeometry : public QV_window_form {
 public:
  // Holds only a reference. It lives for the length of one load or save call, while the form
  // exists.
  explicit FormGeometry(TCustomForm& form) : form_(form) {}
  int Left() const override { return form_.Left(); }
  int Top() const override { return form_.Top(); }
  int Width() const override { return form_.Width(); }
  int Height() const override { return form_.Height(); }
  void SetLeft(int value) override { form_.SetLeft(value); }
  void SetTop(int value) override { form_.SetTop(value); }
  void SetWidth(int value) override { form_.SetWidth(value); }
  void SetHeight(int value) override { form_.SetHeight(value); }
  void SetWindowState(TWindowState state) override { form_.SetWindowState(state); }
  // The stand-in keeps no separate restored bounds: a form's bounds are its normal place.
  bool GetWindowPlacement(Placement& placement) const override {
    placement.show_cmd = form_.WindowState() == wsMaximized ? 3 : form_.WindowState() == wsMinimized ? 2 : 1;
    // Right and bottom come from the size: left 10 and width 300 give right 310.
    placement.normal_position = {form_.Left(), form_.Top(), form_.Left() + form_.Width(), form_.Top() + form_.Height()};
    return true;
  }
  Rect GetDesktopRect() const override {
    const TRect desk = Screen->DesktopRect();
    return {desk.left, desk.top, desk.right, desk.bottom};
  }

 private:
  TCustomForm& form_;
};

}  // namespace

// The form is wrapped first, but it is touched only when an entry for its name exists. A form with
// no entry keeps its own place.
void Dialog::loadGeometry() {
  if (windowsConfig == nullptr) return;
  FormGeometry geometry(*this);
  if (windowsConfig->find_item(Name()) == nullptr) return;
  windowsConfig->construct_form(Name(), geometry);
  SetPosition(TPosition::poDesigned);
}

// Writes the form's current place under its name.
void Dialog::saveGeometry() {
  if (windowsConfig == nullptr) return;
  FormGeometry geometry(*this);
  windowsConfig->destruct_form(Name(), geometry, UnicodeString());
}

void Dialog::AfterConstruction() {
  vcl::Dialog::AfterConstruction();
  loadGeometry();
  updateLook();
  // Set only after the geometry and the look were applied without throwing.
  made_ = true;
}

}  // namespace vcl_qv
