// The top layer of the house grids: a tree of Smp_Node objects shown as rows, one per
// visible node in display order, with an indent, dotted connector lines and an
// expand/collapse sign in the tree column. The user opens and closes branches with the
// sign, with Shift and the arrow keys or Space, and from the grid menu; the owner selects
// a node by pointer (the grid opens the path to it), filters nodes while the rows are
// counted, and sorts siblings by a header click. The grid never owns the nodes: the
// owner builds and frees the tree, and recounts (setRoot or ForceRedraw) after changing
// it and before freeing nodes that the grid shows.
//
// The owner's calling order: construct; set the events; init_grid with the tree's root;
// after a change of the tree setRoot (a new root) or ForceRedraw(true) (the same root);
// getNode to find the node of a row in every cell and selection event; select_node to
// move the selection to a node.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "base/Smp_Node.h"
#include "components/grids/QV_common_grid.h"

// The colour of the dotted connector lines: silver (0xC0C0C0) or grey (0x808080).
enum TreeLinesType { tlSilver = 0, tlGray = 1 };

// Asked for every visible node while the rows are counted; a node left with `show`
// false gets no row (its expanded children still do, in its place).
using TTreeNodeCountEvent = std::function<void(TObject* sender, Smp_Node* node, bool& show)>;
// With the node's wanted (or new) expanded state; the answer is the state that is set.
using TNodeExpandCollapseEvent = std::function<bool(TObject* sender, Smp_Node* node, bool expanded)>;

class QV_tree_grid : public QV_common_grid {
 public:
  explicit QV_tree_grid(TComponent* owner);
  ~QV_tree_grid() override;

  // ---- Published properties and events -------------------------------------------------
  // At most this many top-level nodes get rows; 0 all. Recounts when it changes.
  int RootCount() const { return root_count_; }
  void setRootCount(int count);
  TreeLinesType TreeLines() const { return tree_lines_; }
  void setTreeLines(TreeLinesType lines);
  // The additional empty rows go directly below the fixed rows instead of after the
  // last node.
  bool AdditionalRowsOnTop() const { return additional_rows_on_top_; }
  void setAdditionalRowsOnTop(bool value) { additional_rows_on_top_ = value; }
  TTreeNodeCountEvent OnNodeCount;
  // After a click on a node's sign, with its new state; the answer becomes its state.
  TNodeExpandCollapseEvent OnTreeSignClick;
  // Before every expand or collapse the grid makes, with the wanted state; the answer is
  // the state that is set (the owner may refuse or force).
  TNodeExpandCollapseEvent OnExpandCollapse;

  // ---- Initialisation and the tree ----------------------------------------------------------
  // The column grid's init_grid, then the tree column from the record's TreeCol, the root
  // (null allowed), the expand-all and collapse-all menu entries shown exactly with a
  // root, and click-toggle checks (a plain click toggles a row's check) as asked.
  void init_grid(const INIT_GRID* grid, const GRID_COLUMN* columns, Smp_Node* root, bool clickToggle);
  using QV_common_grid::init_grid;
  // The only root becomes `root` (null: none); the rows are recounted and redrawn. The
  // rows show the root, its following siblings and their visible descendants.
  void setRoot(Smp_Node* root);
  // setRoot(nullptr) for an owner that is going, before it frees the nodes: lets nothing
  // out. The grid drops its root before it counts its rows anew, so that when memory runs
  // out in the count it refers to no node either.
  void forgetRoot() noexcept;
  Smp_Node* getRoot() const { return roots_.empty() ? nullptr : roots_.front(); }

  // The node of a row (BlockFirstRow applied); null for fixed and additional rows and
  // beyond the rows.
  Smp_Node* getNode(int row) const;
  // The node of the current row.
  Smp_Node* get_current_node() const;
  // The node's row; -1 when it has none.
  int getRowFromNodesMap(Smp_Node* node) const;
  // Moves the selection to the node (or checks its row with addToChecks), opening the
  // path to it, and the node itself with expandSelf. True when something was expanded
  // and the node then selected. False, with nothing selected, for null, and for a node
  // that still has no row (hidden, refused by OnNodeCount or OnExpandCollapse, or
  // beyond RootCount); false too when the node already had a row and nothing opened.
  bool select_node(Smp_Node* node, bool expandSelf, bool addToChecks);

  // Expands or collapses the node through OnExpandCollapse; does not redraw.
  void expandWithEvent(Smp_Node* node, bool expanded);
  // Every branch under the root and its following siblings, then a redraw.
  void change_all_state(bool expanded);
  // Every node of the subtree that has children (collapsed branches and hidden nodes
  // included), the node first; does not redraw.
  void ChangeNodeState(Smp_Node* node, bool expanded);
  // Expands the node (with expandSelf) and every collapsed ancestor; true when any was.
  bool expandParentNodes(Smp_Node* node, bool expandSelf);
  // The node's indent in the tree column, with the gap after the sign when asked; 0 for
  // null or without a root. Owners place their own drawing after it.
  int GetNodeOffset(Smp_Node* node, bool withGap) const;

  // The id of the column that carries the tree, and the column that carries it now (the
  // first shown column after it while it is hidden).
  int TreeColId() const { return tree_col_id_; }
  int RealTreeColId() const { return real_tree_col_id_; }
  TMenuItem* ExpandAllItem() const { return expand_all_; }
  TMenuItem* CollapseAllItem() const { return collapse_all_; }

  // False without checks; the node's checked flag for a row with a node; otherwise the
  // row's check.
  virtual bool get_checks(int row);

  // ---- Hooks of the layers below ------------------------------------------------------------
  int countGridRows() override;
  using QV_common_grid::sort;
  // Sorts the children of every node below the root (the top level keeps its order).
  void sort() override;
  bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) override;
  void invokeCellDataEvent() override;
  void drawCellBackground() override;
  // The standard check, then the row's node takes the same checked flag.
  bool checkRow(int row, bool checked) override;
  void setEditorRect(TRect rect) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void ColWidthsChanged() override;

  // The rows of the root's walk, appended to the item list; answers their number.
  int countGridRowsForRoot(Smp_Node* root, int& topCount);
  // The root, or the first of its following siblings that is not hidden.
  static Smp_Node* getFirstVisibleNode(Smp_Node* root);
  void updateRealTreeColId();
  // The text of a tree cell starts after the node's indent and sign.
  void offsetTextRect();
  void drawTreeStructure();
  void expandCollapseOnClick(TObject* sender);
  void internalAddRoot(Smp_Node* root);
  void internalClearRoots();

 private:
  std::vector<Smp_Node*> roots_;
  std::unordered_map<Smp_Node*, int> node_rows_;
  int tree_col_id_ = 1;
  int real_tree_col_id_ = 1;
  int root_count_ = 0;
  TreeLinesType tree_lines_ = tlSilver;
  bool additional_rows_on_top_ = false;
  TMenuItem* separator_ = nullptr;
  TMenuItem* expand_all_ = nullptr;
  TMenuItem* collapse_all_ = nullptr;
};
