// The tree grid: counting the rows from the visible nodes, the tree column's indent,
// lines and sign, expanding and collapsing by mouse, keys and menu, selecting a node,
// the nodes' checked flags and sorting siblings.
#include "components/grids/QV_tree_grid.h"

#include "base/QV_Colors.h"
#include "base/TextId.h"
#include "components/QV_guarded.h"
#include "platform/vcl/Menus.h"

namespace {

// The band before a node's text in which a press toggles its sign.
constexpr int kSignBand = 18;
// The sign's images in the grid menu's image list.
constexpr int kExpandAllImage = 4;
constexpr int kCollapseAllImage = 5;

}  // namespace

// Three items are added to the grid menu: a separator, expand all and collapse all. Both action
// items share one handler, which tells them apart by sender.
QV_tree_grid::QV_tree_grid(TComponent* owner) : QV_common_grid(owner) {
  TPopupMenu* menu = GridMenu();
  separator_ = new TMenuItem(menu);
  separator_->Caption = u"-";
  expand_all_ = new TMenuItem(menu);
  expand_all_->Caption = GetLocalizationText(TXT_GRID_EXPAND_ALL);
  expand_all_->ImageIndex = kExpandAllImage;
  collapse_all_ = new TMenuItem(menu);
  collapse_all_->Caption = GetLocalizationText(TXT_GRID_COLLAPSE_ALL);
  collapse_all_->ImageIndex = kCollapseAllImage;
  for (TMenuItem* item : {separator_, expand_all_, collapse_all_}) menu->Items()->Add(item);
  expand_all_->OnClick = qv::guarded([this](TObject* sender) { expandCollapseOnClick(sender); });
  collapse_all_->OnClick = qv::guarded([this](TObject* sender) { expandCollapseOnClick(sender); });
}

QV_tree_grid::~QV_tree_grid() {
  // The nodes are the owner's; only the grid's own lists go.
  internalClearRoots();
  node_rows_.clear();
}

// ---- Properties ----------------------------------------------------------------------------

void QV_tree_grid::setRootCount(int count) {
  // The root count limits how many top-level nodes get rows, so the grid is redrawn with its rows
  // recounted. Tree lines need only a repaint.
  if (root_count_ == count) return;
  root_count_ = count;
  ForceRedraw(true);
}

void QV_tree_grid::setTreeLines(TreeLinesType lines) {
  if (tree_lines_ == lines) return;
  tree_lines_ = lines;
  Invalidate();
}

// ---- Initialisation and the tree --------------------------------------------------------------

void QV_tree_grid::init_grid(const INIT_GRID* grid, const GRID_COLUMN* columns, Smp_Node* root, bool clickToggle) {
  // The base sets up the columns first, so the real tree column can be resolved afterwards. A null
  // description keeps the old tree column. The menu items show only when there is a root.
  QV_column_grid::init_grid(grid, columns);
  if (grid != nullptr) tree_col_id_ = grid->TreeCol;
  updateRealTreeColId();
  setRoot(root);
  for (TMenuItem* item : {separator_, expand_all_, collapse_all_}) item->Visible = root != nullptr;
  setClickToggleMode(clickToggle);
}

void QV_tree_grid::internalAddRoot(Smp_Node* root) { roots_.push_back(root); }

void QV_tree_grid::internalClearRoots() { roots_.clear(); }

// At most one root is kept, and ForceRedraw(true) rebuilds the node rows; select_node relies on
// this.
void QV_tree_grid::setRoot(Smp_Node* root) {
  internalClearRoots();
  if (root != nullptr) internalAddRoot(root);
  ForceRedraw(true);
}

// If the recount throws, the lists are emptied directly, so no row refers to a node.
void QV_tree_grid::forgetRoot() noexcept {
  try {
    setRoot(nullptr);
  } catch (...) {
    // The rows could not be counted anew: the grid keeps no node of theirs.
    internalClearRoots();
    items_.clear();
    node_rows_.clear();
  }
}

// The visible row passes through AdjustRowNumber; get_current_node uses getRow() unadjusted.
Smp_Node* QV_tree_grid::getNode(int row) const { return static_cast<Smp_Node*>(getItem(AdjustRowNumber(row))); }

Smp_Node* QV_tree_grid::get_current_node() const { return static_cast<Smp_Node*>(getItem(getRow())); }

// Returns -1 for nodes without a row: collapsed, hidden, beyond root_count_ or dropped by
// OnNodeCount.
int QV_tree_grid::getRowFromNodesMap(Smp_Node* node) const {
  auto found = node_rows_.find(node);
  return found != node_rows_.end() ? found->second : -1;
}

// Indent relative to the root's level; 0 without a node or root.
int QV_tree_grid::GetNodeOffset(Smp_Node* node, bool withGap) const {
  const Smp_Node* root = getRoot();
  if (node == nullptr || root == nullptr) return 0;
  return ::GetNodeOffset(node, root->level, withGap);
}

// ---- Counting the rows -----------------------------------------------------------------------

int QV_tree_grid::countGridRows() {
  // items_ starts with null slots for the fixed rows and any additional rows on top, then the
  // nodes follow. Extra rows at the bottom get null slots too. FixedRows 1, two rows on top and 5
  // nodes give 8 rows, with the nodes at rows 3 to 7.
  const int base = FixedRows() + (additional_rows_on_top_ ? AdditionalsRows() : 0);
  items_.assign(static_cast<std::size_t>(base), nullptr);
  node_rows_.clear();
  int top_count = 0;
  int rows = base + (getRoot() != nullptr ? countGridRowsForRoot(getRoot(), top_count) : 0);
  if (!additional_rows_on_top_ && AdditionalsRows() != 0) {
    rows += AdditionalsRows();
    items_.resize(static_cast<std::size_t>(rows), nullptr);
  }
  return rows;
}

Smp_Node* QV_tree_grid::getFirstVisibleNode(Smp_Node* root) {
  Smp_Node* p = root;
  while (p != nullptr && (p->flags & Smp_Node::HIDDEN) != 0) p = p->next;
  return p;
}

int QV_tree_grid::countGridRowsForRoot(Smp_Node* root, int& topCount) {
  const int base = static_cast<int>(items_.size());
  const int top_level = root->level;
  int n = 0;
  // The walk ends on leaving the subtree, when a node's level drops below the root's. With
  // root_count_ 2, it stops at the third top-level node shown.
  for (Smp_Node* p = getFirstVisibleNode(root); p != nullptr && p->level >= top_level; p = p->get_next_visible()) {
    if (root_count_ != 0 && p->level == top_level && topCount >= root_count_) break;
    bool show = true;
    // OnNodeCount can drop a node; dropped top-level nodes do not count toward root_count_, and
    // the walk still visits their visible children.
    if (OnNodeCount) OnNodeCount(this, p, show);
    if (!show) continue;
    if (p->level == top_level) ++topCount;
    node_rows_[p] = base + n;
    items_.push_back(p);
    ++n;
  }
  return n;
}

// ---- The tree column ---------------------------------------------------------------------------

void QV_tree_grid::updateRealTreeColId() {
  // While the tree column is hidden, the tree is drawn in the column GetFirstVisibleColId gives.
  real_tree_col_id_ = getColHidden(tree_col_id_) ? GetFirstVisibleColId(tree_col_id_) : tree_col_id_;
}

void QV_tree_grid::ColWidthsChanged() {
  QV_common_grid::ColWidthsChanged();
  // Hiding a column sets its width to -1: the tree may have to move.
  updateRealTreeColId();
}

bool QV_tree_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) {
  if (!QV_common_grid::initCellDrawing(col, row, rect, state)) return false;
  // GSF_TREE marks tree cells for the text indent, line drawing, editor offset and sign clicks.
  if (cell_data_.ColId == real_tree_col_id_) cell_data_.AddStateFlag(GSF_TREE);
  return true;
}

void QV_tree_grid::invokeCellDataEvent() {
  QV_common_grid::invokeCellDataEvent();
  // The indent is applied after the cell data event, on the rectangle that event left.
  offsetTextRect();
}

void QV_tree_grid::offsetTextRect() {
  if (!cell_data_.IsStateFlag(GSF_TREE) || cell_data_.Item == nullptr) return;
  text_rect_.left += GetNodeOffset(static_cast<Smp_Node*>(cell_data_.Item), true);
}

void QV_tree_grid::drawCellBackground() {
  QV_common_grid::drawCellBackground();
  if (cell_data_.IsStateFlag(GSF_TREE)) drawTreeStructure();
}

void QV_tree_grid::drawTreeStructure() {
  // The lines take this row's node and the next row's node; gray lines are drawn for tlGray.
  HDC dc = canvas_->Handle();
  // The cell's font sets the lines' height.
  SelectObject(dc, canvas_->Font()->Handle());
  DrawTreeStructure(dc, cell_rect_, getNode(cell_data_.Row), getNode(cell_data_.Row + 1), getRoot(), root_count_ == 1,
                    0, tree_lines_ == tlGray);
}

void QV_tree_grid::setEditorRect(TRect rect) {
  if ((SavedEditorState() & GSF_TREE) != 0)
    if (Smp_Node* node = get_current_node()) rect.left += GetNodeOffset(node, true) - 2;
  QV_common_grid::setEditorRect(rect);
}

// ---- Expanding and collapsing ---------------------------------------------------------------------

void QV_tree_grid::expandWithEvent(Smp_Node* node, bool expanded) {
  if (node == nullptr) return;
  // The handler's return value replaces the requested state.
  if (OnExpandCollapse) expanded = OnExpandCollapse(this, node, expanded);
  node->set_expanded(expanded);
}

void QV_tree_grid::expandCollapseOnClick(TObject* sender) { change_all_state(sender == expand_all_); }

void QV_tree_grid::change_all_state(bool expanded) {
  // Each top-level sibling's subtree is changed, then rows are recounted once.
  for (Smp_Node* n = getRoot(); n != nullptr; n = n->next) ChangeNodeState(n, expanded);
  ForceRedraw(true);
}

void QV_tree_grid::ChangeNodeState(Smp_Node* node, bool expanded) {
  if (node == nullptr) return;
  Smp_Node_Iterator<Smp_Node> walk(node);
  // Only nodes with children and without CHILDLESS get the event.
  for (Smp_Node* n = walk.curr(); n != nullptr; n = walk.next())
    if (n->first_child != nullptr && (n->flags & Smp_Node::CHILDLESS) == 0) expandWithEvent(n, expanded);
}

bool QV_tree_grid::expandParentNodes(Smp_Node* node, bool expandSelf) {
  if (node == nullptr) return false;
  bool changed = false;
  // Every collapsed ancestor up to the top is expanded, and the node too with expandSelf. The
  // result says whether any changed.
  for (Smp_Node* p = expandSelf ? node : node->parent; p != nullptr; p = p->parent) {
    if (p->get_expanded()) continue;
    expandWithEvent(p, true);
    changed = true;
  }
  return changed;
}

bool QV_tree_grid::select_node(Smp_Node* node, bool expandSelf, bool addToChecks) {
  if (node == nullptr) return false;
  int row = getRowFromNodesMap(node);
  bool result = false;
  // A node with no row needs its ancestors expanded and a recount. It fails if nothing expanded or
  // the node is still not shown.
  if (row == -1) {
    const bool changed = expandParentNodes(node, expandSelf);
    // Painting stays blocked until the row is selected, so scrolling and redraw happen together.
    setPaintBlocked(true);
    if (changed) {
      ForceRedraw(true);
      row = getRowFromNodesMap(node);
    }
    if (!changed || row == -1) {
      setPaintBlocked(false);
      return false;
    }
    result = true;
  } else if (expandSelf && !node->get_expanded()) {
    expandWithEvent(node, true);
    setPaintBlocked(true);
    ForceRedraw(true);
    result = true;
  } else {
    setPaintBlocked(true);
  }
  // addToChecks toggles the row's check rather than setting it.
  if (addToChecks) SetCheckAdd(row);
  else SelectRow(row);
  setPaintBlocked(false);
  return result;
}

// ---- Mouse and keys -------------------------------------------------------------------------------

void QV_tree_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    // Only a left press on a tree cell of a node with children can hit the sign.
    Smp_Node* node = col != -1 && row != -1 && (GetCellState(col, row) & GSF_TREE) != 0 ? getNode(row) : nullptr;
    if (node != nullptr && node->first_child != nullptr) {
      const int offset = GetNodeOffset(node, true);
      const int left = CellRect(col, row).left;
      // The band ends where the text starts and covers the sign.
      if (left + offset - kSignBand < x && x < left + offset) {
        // A CHILDLESS node is not toggled here, but OnTreeSignClick can still set its state.
        if ((node->flags & Smp_Node::CHILDLESS) == 0) expandWithEvent(node, !node->get_expanded());
        if (OnTreeSignClick) node->set_expanded(OnTreeSignClick(this, node, node->get_expanded()));
        // The base press runs only when moving to another cell. A press on the current cell skips
        // it, so sign clicks trigger no check or select handling.
        if (col != Col() || row != getRow()) QV_common_grid::MouseDown(TMouseButton::mbLeft, shift, x, y);
        setRow(row);
        ForceRedraw(true);
        return;
      }
    }
  }
  QV_common_grid::MouseDown(button, shift, x, y);
}

LRESULT QV_tree_grid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A negative GetKeyState means Shift is down. Shift+Right expands, Shift+Left collapses and
  // Shift+Space toggles the current node; each is consumed.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (message == WM_KEYDOWN && shift) {
    if (Smp_Node* node = get_current_node()) {
      const WPARAM key = wparam;
      if (key == VK_RIGHT || key == VK_LEFT || key == VK_SPACE) {
        // A leaf takes the flag all the same; nothing changes on screen.
        const bool expanded = key == VK_RIGHT ? true : key == VK_LEFT ? false : !node->get_expanded();
        expandWithEvent(node, expanded);
        ForceRedraw(true);
        return 0;
      }
    }
  } else if (message == WM_CHAR && shift && wparam == u' ') {
    // Shift+Space's character message is swallowed, so it never reaches KeyPress's check-box
    // handling.
    return 0;
  }
  return QV_common_grid::WndProc(message, wparam, lparam);
}

// ---- Checks and sorting --------------------------------------------------------------------------------

bool QV_tree_grid::checkRow(int row, bool checked) {
  const bool changed = QV_common_grid::checkRow(row, checked);
  // The node behind the row mirrors the check.
  if (auto* node = static_cast<Smp_Node*>(getItem(row))) node->set_checked(checked);
  return changed;
}

bool QV_tree_grid::get_checks(int row) {
  if (!UseChecks()) return false;
  // The node's CHECKED flag wins; rows without a node use the grid's own check. Both give false
  // while checks are off.
  if (const auto* node = static_cast<const Smp_Node*>(getItem(row))) return (node->flags & Smp_Node::CHECKED) != 0;
  return getChecks(row);
}

void QV_tree_grid::sort() {
  QV_common_grid::sort();
  Smp_Node* root = getRoot();
  if (root == nullptr) return;
  // After the base sort, the whole tree is sorted when the root belongs to one; otherwise only the
  // root's branch is.
  if (root->tree != nullptr) root->tree->sort(sort_col_proc);
  else root->sort_branch(sort_col_proc, true);
}
