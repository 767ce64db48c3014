// The common look: the host's theme (light, blue or dark) and interface colours turned
// into DevExpress skins, form and panel colours, splitter styles and the background
// painting of the house tool buttons. Forms apply it when they are built and whenever the
// host's colours change; panels built in code apply it to themselves.
#pragma once

#include "platform/vcl/Graphics.h"
#include "platform/vcl/UnicodeString.h"

class QV_Panel;
class QV_custom_button;
class QV_splitter;
class QV_tree_grid;
class TCanvas;
class TcxLookAndFeel;
class TcxPageControl;
class TcxTabControl;
class TdxBarManager;
class TdxCustomRibbonSkin;
class TdxRibbon;
class TForm;
class TWinControl;

namespace vcl_qv {

// A colour rule travels in a form's or panel's Tag: 1, 2 or 3 pick that interface
// colour of the host, -1 (panels) the parent's colour, -2 (panels) keeps the panel's own
// colour, anything else the interface colour 0.
class UpdateDesign {
 public:
  // Keeps the host handle, points the custom buttons' three background hooks at this
  // object, and holds the ribbon skin of the host's current theme.
  explicit UpdateDesign(void* host);
  // Frees the held skin; the button hooks are cleared when they still point here.
  ~UpdateDesign();
  UpdateDesign(const UpdateDesign&) = delete;
  UpdateDesign& operator=(const UpdateDesign&) = delete;

  // Replaces the held skin by a new one of the host's current theme, also when the
  // theme did not change.
  void skinChanged();
  // A new ribbon skin of the current theme's class; the caller owns it.
  TdxCustomRibbonSkin* getCurrentRibbonSkin();
  // The skin names of the current theme for controls' look and feel and for bar managers.
  UnicodeString getCurrentSkinName();
  UnicodeString getCurrentSkinNameForManager();

  // The form's colour by its Tag, then its child controls.
  void updateForm(TForm* form);
  // The panel's colour by its Tag, its border colours, then its child controls.
  void updatePanel(QV_Panel* panel);
  void updateSplitter(QV_splitter* splitter);
  // The tree grid's colours from the interface colours, the backgrounds of its
  // unavailable and basic fields and its header's text colour in the text-element table
  // it uses (which other grids may share), then its frame.
  void updateGrid(QV_tree_grid* grid);
  // Native style off, the theme's skin name on.
  void updateLookAndFeel(TcxLookAndFeel* look_and_feel);
  void updateManager(TdxBarManager* manager);
  // Every child control by its exact class (panels, splitters, tree grids, page and tab
  // controls, ribbons and custom buttons; a form derived from vcl_qv::Window, or any
  // other windowed control, is walked into), then the bar managers the parent owns.
  void updateChildControls(TWinControl* parent);
  void updatePageControl(TcxPageControl* control);
  void updateTabControl(TcxTabControl* control);
  // Gives the ribbon a new skin of the current theme, which the ribbon owns.
  void updateRibbon(TdxRibbon* ribbon);
  void updateCustomButton(QV_custom_button* button);

  // The custom buttons' backgrounds, painted with the held skin on the canvas.
  void customButtonOnDrawNormal(QV_custom_button* button, TCanvas* canvas);
  void customButtonOnDrawHover(QV_custom_button* button, TCanvas* canvas);
  void customButtonOnDrawDown(QV_custom_button* button, TCanvas* canvas);
  // The drop-down arrow, 5 x 4 pixels, centred in the drop-down zone across the button.
  void customButtonDrawArrow(QV_custom_button* button, TCanvas* canvas);

  void* host() const { return host_; }
  TdxCustomRibbonSkin* ribbonSkin() const { return ribbon_skin_; }

 private:
  // The host's interface colour of the index (0 without the host function).
  TColor gui_colour(int index) const;
  // The host's theme (0 without the host function).
  int theme() const;

  void* host_;
  TdxCustomRibbonSkin* ribbon_skin_ = nullptr;
};

}  // namespace vcl_qv
