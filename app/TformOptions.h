// The options page of the main window: which collisions to look for and a tolerance of
// 0, 1, 10 or 50 cm for the storey check. The main window makes it, embeds it in its
// options tab (embedIn) and frees it; its captions stay text keys until the main window
// localises itself, the combos' items are the host's texts already.
#pragma once

#include "framework/Window.h"

class Plugin;
class QV_Panel;
class TComboBox;
class TLabel;

namespace gui {

class TformOptions : public vcl_qv::Window {
 public:
  // Builds the page over the plug-in object, with the first item of each combo chosen.
  explicit TformOptions(Plugin* plugin);

  // Fills both combos: "All" and "Near" from the host's texts, then the tolerances in
  // centimetres; the first item of each is chosen.
  void prepareCombos();
  // The chosen tolerance in metres: 0, 0.01, 0.1 or 0.5; 0 when none is chosen.
  double getEpsilonFromCombo() const;

  Plugin* pluginObject;
  QV_Panel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TComboBox* comboType = nullptr;
  TComboBox* comboEpsilon = nullptr;

 private:
  void buildControls();
};

}  // namespace gui
