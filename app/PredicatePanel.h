// The editor of one predicate group of a selector (its include or its exclude tree) as a
// tree grid: a row per predicate with its type, operation, value and Active flag, combo
// boxes in the cells to change them, and commands to insert, remove and move predicates
// and to show or select the objects the group matches. The predicates are the data:
// every change of the tree is made on them and the grid's nodes are then rebuilt.
#pragma once

#include <set>
#include <memory>

#include "app/gui_panel.h"
#include "base/Smp_Node.h"

class QV_combo;
class QV_custom_button;
class QV_Panel;
class QV_tree_grid;
class TComboBox;
class TPopupMenu;
struct GridCellData;
struct GridSelectCell;

namespace gui {

class PredicatePanel : public ObjectCountPanel {
 public:
  enum Column : int { ColNone = 0, ColType = 1, ColOperation = 2, ColValue = 3, ColActive = 4, ColumnCount = 5 };

  // A row of the grid: a predicate (null on an add row), its type and its index in its
  // group (-1 for the root, the add rows and the parts of a property test).
  class Node : public Smp_Node {
   public:
    Node(predicate::Predicate* predicate, int index)
        : predicate(predicate), type(predicate != nullptr ? predicate->getType() : predicate::Type::Predicate),
          index(index) {}
    predicate::Predicate* predicate;
    predicate::Type type;
    int index;
  };

  explicit PredicatePanel(Plugin* plugin);
  ~PredicatePanel() override;

  // The grid, its editors and the two combos' items.
  void initControls();
  void setImages(TCustomImageList* images);
  // Binds the panel to the group (null: none) and shows it.
  void setGroup(predicate::Multi* group);
  predicate::Multi* getGroup() const { return group; }
  // Rebuilds the rows from the group; with `modified` reports a modification.
  void updateView(bool modified);
  void setButtonsState(int row);
  bool canMoveDown(Node* node) const;
  bool canMoveUp(Node* node) const;
  // Selects the row of the predicate; false when it has none.
  bool selectPredicate(const predicate::Predicate* predicate);
  // The grid becomes the form's active control, which ends an open edit.
  void forceEditorExit();
  void modelLoaded() override;

  // The operations' items: 0 to 4, and with `textOnly` false also 5 to 8.
  void fillComboOperation(bool textOnly);
  UnicodeString getPredicateTypeString(predicate::Type type) const;
  UnicodeString getOperationString(predicate::Operation operation) const;
  UnicodeString getPredicateWithValueString(const predicate::PredicateWithValue& p) const;
  UnicodeString getPredicateShortString(const predicate::Predicate& p) const;

  void buttonAddOnClick(TObject* sender);
  void buttonRemoveOnClick(TObject* sender);
  void buttonMoveUpOnClick(TObject* sender);
  void buttonMoveDownOnClick(TObject* sender);
  void buttonShowMatchedOnClick(TObject* sender);
  void buttonShowUnmatchedOnClick(TObject* sender);
  void buttonSelectOnClick(TObject* sender);

  // The node of a row (-1: the current row); null for a row without one.
  Node* nodeOfRow(int row) const;
  // Whether the predicate is remembered as collapsed.
  bool isCollapsed(const predicate::Predicate* predicate) const { return collapsed.count(predicate) != 0; }

  QV_Panel* panelMain = nullptr;
  QV_Panel* panelTools = nullptr;
  QV_Panel* panelAndOr = nullptr;
  TComboBox* comboAndOr = nullptr;
  QV_tree_grid* grid = nullptr;
  QV_combo* comboType = nullptr;
  QV_combo* comboOperation = nullptr;
  QV_combo* comboValue = nullptr;
  TPopupMenu* popup = nullptr;
  QV_custom_button* buttonAdd = nullptr;
  QV_custom_button* buttonRemove = nullptr;
  QV_custom_button* buttonMoveUp = nullptr;
  QV_custom_button* buttonMoveDown = nullptr;
  QV_custom_button* buttonShowMatched = nullptr;
  QV_custom_button* buttonShowUnmatched = nullptr;
  QV_custom_button* buttonSelect = nullptr;

 protected:
  void createControls() override;

 private:
  void createPredicateBranch(predicate::Predicate* p, int index, Node* parent);
  // The group that the node's parent shows; null when it shows none.
  predicate::Multi* parentGroup(const Node* node) const;
  // Whether the node and every predicate above it are active; `above` alone leaves the
  // node's own flag out.
  bool activeUpToGroup(const Node* node, bool above) const;
  // Forgets the remembered states of the predicate and of every predicate inside it.
  void forgetCollapsed(const predicate::Predicate* p);
  void showMatching(bool negate);
  // Room in the group for one member more, so that a member moved into it is not lost
  // half-way; false, after the box of "message.NotEnoughMemory", when memory runs out.
  bool makeRoom(predicate::Multi& target);

  void gridOnCellData(TObject* sender, GridCellData& cell);
  void gridOnSelectCell(TObject* sender, GridSelectCell& cell);
  void gridOnSelectNextCell(TObject* sender, int col, int row, int& newCol, int& newRow, char16_t key);
  bool gridOnExpandCollapse(TObject* sender, Smp_Node* node, bool expanded);
  void gridOnCheckboxClick(TObject* sender, GridCellData& cell);
  void gridOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void comboTypeOnEnter(TObject* sender);
  void comboTypeOnExit(TObject* sender);
  void comboOperationOnEnter(TObject* sender);
  void comboOperationOnExit(TObject* sender);
  void comboValueOnEnter(TObject* sender);
  void comboValueOnExit(TObject* sender);
  void comboOnCloseUp(TObject* sender);
  void comboAndOrOnChange(TObject* sender);

  predicate::Multi* group = nullptr;
  std::unique_ptr<Node> root;
  // The predicates whose branch the user collapsed; the rows are rebuilt expanded
  // otherwise.
  std::set<const predicate::Predicate*> collapsed;
  // Set by Escape, and once an entry's choice is applied; cleared when a combo is entered.
  bool typeEscaped = true;
  bool operationEscaped = true;
};

}  // namespace gui
