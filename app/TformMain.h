// The plug-in's main window as the plug-in object drives it: made on the first click of
// the ribbon button, shown again on later clicks, told of model loads, model clears,
// selection changes and new host colours, and deleted with the plug-in object. The window
// itself, with its controls and their work, is gui::TformMainWindow (app/MainWindow.h),
// which createMainWindow makes, so that the plug-in's core compiles without its header.
#pragma once

#include "framework/Window.h"

class Plugin;

class TformMain : public vcl_qv::Dialog {
 public:
  using vcl_qv::Dialog::Dialog;

  // The results view rebuilds itself from the now empty result set; the other pages and
  // the calculate buttons are refreshed.
  virtual void onModelLoad() = 0;
  // The results view rebuilds itself from the emptied result set.
  virtual void onModelClear() = 0;
  // The host's selection changed: the page shown and the calculate buttons follow it.
  virtual void selectionChanged() = 0;
  // The plug-in is being unloaded: the results view stops its worker and frees its host
  // solids while the host still serves (gui::TformResults::onPluginUnload), so that
  // nothing calls the host once it has unloaded the plug-in.
  virtual void onPluginUnload() = 0;
};

// Makes the main window over the plug-in object (a gui::TformMainWindow), owned by the
// caller.
TformMain* createMainWindow(Plugin* plugin);
