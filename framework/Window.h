// The bases of every form of the plug-in: vcl::Frame (a form with an overridable look),
// vcl::Window (bound to the plug-in object, translates its captions and hints from text
// keys), vcl::Dialog (an owned top-level window), and vcl_qv::Window and vcl_qv::Dialog
// with the house look, the DevExpress captions and, for dialogs, the size and place
// remembered from one run to the next.
#pragma once

#include "framework/Localizer.h"
#include "framework/UpdateDesign.h"
#include "framework/vcl_PluginBase.h"
#include "platform/vcl/Forms.h"

class QV_windows_config;

namespace vcl {

// The platform keeps a control's caption protected; here it is public already.
using TControlAccess = TControl;

class Frame : public TForm {
 public:
  // The form from its design (built in code by the derived form).
  Frame();
  // The create-new form without a design.
  explicit Frame(int);
  virtual void updateLook() {}
  // Shows the form as a page inside `parent` (a tab sheet): without a border, as the
  // parent's child, filling it.
  void embedIn(TWinControl* parent);
};

class Window : public Frame {
 public:
  explicit Window(PluginBase* plugin);
  Window(PluginBase* plugin, int);

  // Sets the form's colour to the host's interface colour 1; the argument is not used.
  virtual void onGuiColorsChange(bool touch_mode);
  // Translates the captions and hints of all child controls and owned components.
  virtual void localize();
  virtual void setControlCaptionAndHint(TControlAccess* control);
  virtual void setComponentCaptionAndHint(TComponent* component);
  void localizeControl(TWinControl* parent);

  // The host's text for the key; the empty text for a null key.
  UnicodeString getText(const char* key);
  // The key rule with the window's host handle.
  UnicodeString getText(const UnicodeString& text);
  // Makes the control the form's active control when it and every parent up to the
  // form are visible and enabled; otherwise nothing happens.
  void setActiveControl(TWinControl* control);
  TWinControl* getActiveControl();

  HWND host_main_window() const { return host_main_window_; }
  void* host() const { return host_; }
  PluginBase* plugin() const { return plugin_; }

 private:
  HWND host_main_window_;
  void* host_;
  PluginBase* plugin_;
};

class Dialog : public Window {
 public:
  enum Position { Centered = 0, TopCentered = 1, TopLeft = 2 };
  // Owned by the owner form's window, or by the host's main window when owner is null.
  Dialog(PluginBase* plugin, TForm* owner);
  Dialog(PluginBase* plugin, int);

  // Translates the dialog's own caption too, also when empty.
  void localize() override;
  void CreateParams(TCreateParams& params) override;
  // Places the dialog against the screen rectangle of the host's 3D view.
  void setPosition(Position position);
};

}  // namespace vcl

namespace vcl_qv {

class Window : public vcl::Window {
 public:
  explicit Window(vcl::PluginBase* plugin);

  void updateLook() override;
  void onGuiColorsChange(bool touch_mode) override;
  void setControlCaptionAndHint(vcl::TControlAccess* control) override;
  void setComponentCaptionAndHint(TComponent* component) override;
  void AfterConstruction() override;

  static UpdateDesign* updateDesign;
  static Localizer* localizer;
};

class Dialog : public vcl::Dialog {
 public:
  Dialog(vcl::PluginBase* plugin, TForm* owner);
  Dialog(vcl::PluginBase* plugin, int);
  // Stores the geometry first, once the dialog was made whole (its after-construction
  // step ran to its end): a dialog whose making failed leaves the stored place as it was.
  // Lets nothing out: a place that cannot be stored (memory runs out) is not stored.
  ~Dialog() override;

  void updateLook() override;
  void onGuiColorsChange(bool touch_mode) override;
  void setControlCaptionAndHint(vcl::TControlAccess* control) override;
  void setComponentCaptionAndHint(TComponent* component) override;
  // The saved geometry under the form's name, when there is one; the form then keeps
  // that place when shown.
  virtual void loadGeometry();
  virtual void saveGeometry();
  void AfterConstruction() override;

  static QV_windows_config* windowsConfig;

 private:
  // Set when AfterConstruction has run to its end.
  bool made_ = false;
};

}  // namespace vcl_qv
