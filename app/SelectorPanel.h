// The editors of one group of a collision test: the selector panel with its mode, its
// name and its library, show and select commands, which holds a predicate panel for the
// include and for the exclude group and the object-list panel for the explicit ids. The
// panels are plain objects that build their controls on a parent control they are given;
// they edit the selector in place and never own it.
#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

#include "app/PredicatePanel.h"
#include "app/gui_panel.h"

class QV_common_grid;
class QV_custom_button;
class QV_Panel;
class TcxPageControl;
class TcxTabSheet;
class TEdit;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TRadioButton;
struct GridCellData;
struct GridSelectCell;

namespace gui {

// Enables or disables every child control, at any depth; a house button with a menu item
// (its action) gets the item enabled or disabled instead, and a separator stays as it is.
void setEnabled(TWinControl* control, bool enabled);

// Copies of the host's texts for one object of the list, taken when the list is read, so
// that nothing keeps the host's pointers from one call to the next.
struct ListTexts {
  UnicodeString entity;
  UnicodeString name;
  UnicodeString description;
  UnicodeString guid;
};

// One row of the object list: the id, and the index of its texts among the list's texts;
// an object for which the host gives no text (one that is not in the model) has none, so
// that a long list of such ids takes a few bytes a row.
struct ListRow {
  static constexpr std::uint32_t kNoTexts = UINT32_MAX;
  predicate::ObjectId id = 0;
  std::uint32_t texts = kNoTexts;
  // The host describes the object (an entity name, or its valid word set).
  bool known = false;
};

// The texts of the row among the texts; empty texts for a row without any.
const ListTexts& textsOf(const ListRow& row, const std::vector<ListTexts>& texts);

// Sorts the rows of the object list by a column: 1 entity, 2 name (an unknown object
// sorts as the text of its "invalid object" caption), 3 description, 4 GUID; texts
// compare without letter case.
class Sorter {
 public:
  explicit Sorter(UnicodeString invalidName) : invalidName_(std::move(invalidName)) {}
  void sort(std::vector<ListRow>& rows, const std::vector<ListTexts>& texts, int columnId, bool ascending) const;

 private:
  UnicodeString invalidName_;
};

class ListPanel : public ObjectCountPanel {
 public:
  enum Column : int { ColNone = 0, ColEntity = 1, ColName = 2, ColDescription = 3, ColGuid = 4, ColumnCount = 5 };

  explicit ListPanel(Plugin* plugin);
  ~ListPanel() override;

  // The grid's columns and look; the list sorted by entity, ascending.
  void initControls();
  void setupGrid();
  void setImages(TCustomImageList* images);
  // Rereads the rows of the list, sorts them and shows them; with `modified` reports a
  // modification.
  void updateView(bool modified);
  void updateObjectsVectors();
  void sortObjectVector();
  // Remove needs a row with an id (-1: the current row), add-selected a host selection.
  void setButtonsState(int row);
  // The ids of the checked rows, or of the row when none is checked, become the host's
  // selection.
  void selectObjects(int row);

  void buttonAddSelectedOnClick(TObject* sender);
  void buttonRemoveOnClick(TObject* sender);
  void buttonSelectAllOnClick(TObject* sender);
  void buttonAutoSelectOnClick(TObject* sender);

  // Shared by every list panel: selecting rows selects their objects in the host.
  static bool autoSelect;

  predicate::List* list = nullptr;
  std::vector<ListRow> rows;
  // The texts of the rows that have any.
  std::vector<ListTexts> texts;

  QV_Panel* panelMain = nullptr;
  QV_Panel* panelTools = nullptr;
  QV_common_grid* grid = nullptr;
  TPopupMenu* popup = nullptr;
  QV_custom_button* buttonAddSelected = nullptr;
  QV_custom_button* buttonRemove = nullptr;
  QV_custom_button* buttonSelectAll = nullptr;
  QV_custom_button* separator = nullptr;
  QV_custom_button* buttonAutoSelect = nullptr;

 protected:
  void createControls() override;

 private:
  void gridOnCellData(TObject* sender, GridCellData& cell);
  void gridOnSelectCell(TObject* sender, GridSelectCell& cell);
  void gridOnCheckChanged(TObject* sender);
  void gridOnClickHead(TObject* sender, int col, int row);
  void gridOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
  // The row's id; 0 for a row without one.
  predicate::ObjectId idOfRow(int row) const;
};

class SelectorPanel : public ObjectCountPanel {
 public:
  explicit SelectorPanel(Plugin* plugin);
  ~SelectorPanel() override;

  // As the base, then each member panel fills its tab.
  void setParentControl(TWinControl* parent, TAlign align = TAlign::alClient) override;
  void initControls();
  // Binds the panel and its members to the selector and its parts; null unbinds.
  void setSelector(predicate::Selector* selector);
  predicate::Selector* getSelector() const { return selector; }
  void setImages(TCustomImageList* selectorImages, TCustomImageList* predicateImages);
  void updateView(bool modified);
  // The form that holds the panel keeps no active control, so that an open in-place
  // editor loses the focus and commits its value.
  void forceEditorExit();
  // The Delete shortcut of the main window: the remove of the page shown, when its
  // command is enabled and its grid has the focus; true when it ran.
  bool actionRemoveOnExecute(TObject* sender);
  void modelLoaded() override;

  void radioOnClick(TObject* sender);
  void buttonLoadOnClick(TObject* sender);
  void buttonSaveOnClick(TObject* sender);
  void buttonResetOnClick(TObject* sender);
  void buttonShowMatchedOnClick(TObject* sender);
  void buttonShowUnmatchedOnClick(TObject* sender);
  void buttonSelectOnClick(TObject* sender);
  void predicatePanelOnObjectCountChanged(ObjectCountPanel* panel, int count);
  void predicatePanelOnModified(ObjectCountPanel* panel, bool modified);

  PredicatePanel includePanel;
  PredicatePanel excludePanel;
  ListPanel listPanel;

  QV_Panel* panelMain = nullptr;
  QV_Panel* panelMode = nullptr;
  QV_Panel* panelName = nullptr;
  TRadioButton* radios[5] = {};
  // Set while the panel shows the selector (updateView): the mode's buttons then write
  // nothing back into it.
  bool showingSelector = false;
  TLabel* labelName = nullptr;
  TEdit* editName = nullptr;
  QV_custom_button* buttonLoad = nullptr;
  QV_custom_button* buttonSave = nullptr;
  QV_custom_button* buttonReset = nullptr;
  QV_custom_button* buttonShowMatched = nullptr;
  QV_custom_button* buttonShowUnmatched = nullptr;
  QV_custom_button* buttonSelect = nullptr;
  TcxPageControl* pageControl = nullptr;
  TcxTabSheet* tabInclude = nullptr;
  TcxTabSheet* tabExclude = nullptr;
  TcxTabSheet* tabList = nullptr;

 protected:
  void createControls() override;

 private:
  void positionRadioButtons();
  // The tab's caption: the text, with the count in parentheses unless it is unknown.
  void setTabCaption(TcxTabSheet* tab, const char* key, int count);

  predicate::Selector* selector = nullptr;
};

}  // namespace gui
