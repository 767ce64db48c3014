// The plug-in's main window: the current test's name and tolerance, its two groups each
// edited by a selector panel on a tab, the calculate commands, loading and saving the
// test from the library or a file, and the results view on its own tab.
#pragma once

#include <cstdint>
#include <vector>

#include "app/SelectorPanel.h"
#include "app/TformMain.h"

class QV_custom_button;
class QV_Panel;
class TcxPageControl;
class TcxSpinEdit;
class TcxTabSheet;
class TEdit;
class TImageList;
class TLabel;
class TMenuItem;
class TPopupMenu;

namespace gui {

class TformOptions;
class TformResults;

class TformMainWindow final : public TformMain {
 public:
  // Builds the window over the plug-in object, which has its settings.
  explicit TformMainWindow(Plugin* plugin);
  // Stores the auto-select switch, frees the results view and the panels.
  ~TformMainWindow() override;

  void onModelLoad() override;
  void onModelClear() override;
  void selectionChanged() override;
  // The captions in the host's language; the tolerance follows the calculate buttons,
  // which size themselves to their captions.
  void localize() override;
  void onPluginUnload() override;

  // Shows the test: both panels, the name, the tolerance in millimetres, the results
  // tab's caption and the calculate buttons' states. `modified`: the panels report
  // their content as modified.
  void updateView(bool modified);
  void updateTabResultsCaption();
  // Calculate enabled with a loaded model, calculate-selected also with a selection.
  void setButtonsState();
  // Calculates the pairs of the two groups; false (nothing done) when either is empty.
  bool doCalculations(const std::vector<viewer::ObjectId>& first, const std::vector<viewer::ObjectId>& second);
  // The tolerance edit's value in metres.
  double getEpsilonFromEdit() const;

  void buttonCalculateOnClick(TObject* sender);
  void buttonCalculateSelectedOnClick(TObject* sender);
  void itemCalculateSelWithRestOnClick(TObject* sender);
  // The Delete key on a group's tab; true when a panel removed something.
  bool actionRemoveOnExecute(TObject* sender);
  void actionLoadFromLibraryOnExecute(TObject* sender);
  void actionLoadFromFileOnExecute(TObject* sender);
  void actionSaveToLibraryOnExecute(TObject* sender);
  void actionSaveToFileOnExecute(TObject* sender);
  void actionResetOnExecute(TObject* sender);
  void pageControlOnChange(TObject* sender);
  // The storey check of both groups with the options page's tolerance (a developer's
  // command: its button is never shown).
  void buttonStoreyOnClick(TObject* sender);

  Plugin* pluginObject;
  SelectorPanel firstPanel;
  SelectorPanel secondPanel;
  TformResults* results = nullptr;
  TformOptions* options = nullptr;

  TImageList* imagesMain = nullptr;
  TImageList* imagesSelector = nullptr;
  TImageList* imagesPredicate = nullptr;
  QV_Panel* panelMain = nullptr;
  QV_custom_button* buttonCalculate = nullptr;
  QV_custom_button* buttonCalculateSelected = nullptr;
  TPopupMenu* popupCalculate = nullptr;
  QV_custom_button* separatorEpsilon = nullptr;
  TLabel* labelEpsilon = nullptr;
  TcxSpinEdit* editEpsilon = nullptr;
  TLabel* labelCm = nullptr;
  QV_custom_button* buttonStorey = nullptr;
  QV_Panel* panelLine = nullptr;
  QV_Panel* panelTop = nullptr;
  TLabel* labelRule = nullptr;
  TEdit* editName = nullptr;
  QV_custom_button* buttonLoad = nullptr;
  QV_custom_button* buttonSave = nullptr;
  QV_custom_button* buttonReset = nullptr;
  TPopupMenu* popupLoad = nullptr;
  TPopupMenu* popupSave = nullptr;
  TcxPageControl* pageControl = nullptr;
  TcxTabSheet* tabFirst = nullptr;
  TcxTabSheet* tabSecond = nullptr;
  TcxTabSheet* tabOptions = nullptr;
  TcxTabSheet* tabResults = nullptr;

 private:
  // Set while the window shows the test (updateView): the name edit then writes nothing
  // back into it. The tolerance edit's change event runs, so that the test holds the
  // tolerance the edit shows.
  bool showingTest = false;

  void buildControls();
  // "Tolerance: [edit] mm" placed after the calculate buttons' separator.
  void placeTolerance();
  void formOnShow(TObject* sender);
  void formOnClose(TObject* sender, TCloseAction& action);
  void formOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
  // Ends an open in-place edit of either group's panel.
  void forceEditorExit();
  // The objects that the test's two groups choose; false, after telling the user, when a
  // rule's pattern cannot be matched or memory runs out.
  bool getGroups(std::vector<viewer::ObjectId>& first, std::vector<viewer::ObjectId>& second);
  // The results view rebuilt from the test's result set, the caption renewed.
  void rebuildResults();
  // After a calculation: the results view rebuilt and shown.
  void showResults();
  // The host's current result dropped and its view restored.
  void clearShownResult();
  SelectorPanel* activePanel();
};

}  // namespace gui
