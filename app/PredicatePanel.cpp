// The predicate panel: the tree of one predicate group in a tree grid, its in-place
// combo boxes and its commands.
#include "app/PredicatePanel.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/edits/QV_combo.h"
#include "components/grids/GridCellData.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "selection/objects_info.h"

namespace gui {

namespace {

using predicate::Type;

// The text colour of inactive rows, of add rows and of values whose operation is Any.
constexpr TColor kInactiveText = 0xC0C0C0;
// The size of the AND/OR join label drawn in the fixed first column.
constexpr int kJoinFontSize = 7;
// A summary of a collapsed branch: one line, cut with an ellipsis.
constexpr std::uint32_t kSummaryTextFlags = 0x8020;

const GRID_COLUMN kColumns[PredicatePanel::ColumnCount] = {
    {"None", nullptr, nullptr, 25, 0},
    // Wide enough for the longest type text below two levels of indent.
    {"Type", u"column.Type", u"8888888888888888888888888", 0, 0},
    {"Operation", u"column.Operation", u"888888888", 70, 0},
    {"Value", u"column.Value", u"88888888888888888", 0, 0},
    {"Active", u"column.Active", u"888", 50, 0},
};

// The types the type combo offers, in its order.
const Type kComboTypes[] = {Type::Entity, Type::Property, Type::StyleProperty, Type::Name,
                            Type::Description, Type::Material, Type::BoolOr, Type::BoolAnd};

// These keys are indexed by the Operation value, so their order must follow the enum. For example,
// Operation::Match, value 3, reads "operation.Match". The item index of the operation combo relies
// on the same order.
const char* const kOperationKeys[] = {"operation.Any",     "operation.Equal",        "operation.NotEqual",
                                      "operation.Match",   "operation.NotMatch",     "operation.Greater",
                                      "operation.GreaterEqual", "operation.Lower",   "operation.LowerEqual"};

// Part types belong to a property or a style property. Their type cell gets no editor, since a
// part's type cannot change.
bool isPart(Type type) {
  return type == Type::PropertyName || type == Type::PropertyValue || type == Type::StylePropertyName ||
         type == Type::StylePropertyValue || type == Type::StylePropertySet;
}

// This gives null for a null predicate or for one that carries no value.
predicate::PredicateWithValue* withValue(predicate::Predicate* p) {
  return dynamic_cast<predicate::PredicateWithValue*>(p);
}

// The enum value is stored in the combo item's object pointer. comboTypeOnEnter compares against
// it and comboTypeOnExit casts it back.
TObject* typeTag(Type type) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(type)); }

}  // namespace

PredicatePanel::PredicatePanel(Plugin* plugin) : ObjectCountPanel(plugin) {}

PredicatePanel::~PredicatePanel() {
  // The grid forgets the rows before their nodes go.
  if (grid != nullptr) grid->forgetRoot();
}

void PredicatePanel::createControls() {
  panelMain = makePanel(parentControl, align, 0, 0);
  panelTools = makePanel(panelMain, TAlign::alTop, 38, 3);
  panelTools->SetTag(1);
  panelAndOr = makePanel(panelTools, TAlign::alLeft, 0, 0);
  panelAndOr->SetTag(1);
  panelAndOr->SetWidth(68);
  comboAndOr = new TComboBox(panelAndOr);
  comboAndOr->SetParent(panelAndOr);
  comboAndOr->SetStyle(TComboBoxStyle::csDropDownList);
  comboAndOr->SetBounds(5, 5, 56, 21);
  comboAndOr->OnChange = guarded([this](TObject* sender) { comboAndOrOnChange(sender); });

  // The tool strip starts one pixel right of the AND/OR panel.
  ToolStrip tools(panelTools, TAlign::alLeft, panelAndOr->Width() + 1);
  buttonAdd = tools.button(u"text.Insert", u"text.Insert", 0, [this](TObject* sender) { buttonAddOnClick(sender); });
  buttonRemove = tools.button(u"text.Remove", u"text.Remove", 1, [this](TObject* sender) { buttonRemoveOnClick(sender); });
  tools.separator();
  buttonMoveUp = tools.button(u"text.MoveUp", u"text.MoveUp", 2, [this](TObject* sender) { buttonMoveUpOnClick(sender); });
  buttonMoveDown =
      tools.button(u"text.MoveDown", u"text.MoveDown", 3, [this](TObject* sender) { buttonMoveDownOnClick(sender); });
  tools.separator();
  buttonShowMatched = tools.button(UnicodeString(), u"text.ShowMatchingObjects", 4,
                                   [this](TObject* sender) { buttonShowMatchedOnClick(sender); }, 29);
  buttonShowUnmatched = tools.button(UnicodeString(), u"text.ShowNonMatchingObjects", 5,
                                     [this](TObject* sender) { buttonShowUnmatchedOnClick(sender); }, 29);
  buttonSelect = tools.button(UnicodeString(), u"text.SelectMatchingObjects", 6,
                              [this](TObject* sender) { buttonSelectOnClick(sender); }, 29);

  popup = new TPopupMenu(panelMain);
  // The popup mirrors the toolbar item for item, and each null entry becomes a separator.
  // setButtonsState enables the items by position, so this order of nine entries must match its
  // enabled array.
  for (QV_custom_button* button : {buttonAdd, buttonRemove, static_cast<QV_custom_button*>(nullptr), buttonMoveUp,
                                   buttonMoveDown, static_cast<QV_custom_button*>(nullptr), buttonShowMatched,
                                   buttonShowUnmatched, buttonSelect}) {
    if (button == nullptr)
      addMenuItem(popup, u"-", -1, nullptr);
    else
      addMenuItem(popup, button->Hint(), button->ImageIndex(), button->OnClick);
  }

  grid = new QV_tree_grid(panelMain);
  grid->SetParent(panelMain);
  grid->SetAlign(TAlign::alClient);
  grid->setPopupMenu(0, popup);
  grid->OnCellData = guarded([this](TObject* sender, GridCellData& cell) { gridOnCellData(sender, cell); });
  grid->OnSelectCellEx = guarded([this](TObject* sender, GridSelectCell& cell) { gridOnSelectCell(sender, cell); });
  grid->OnSelectNextCell = guarded([this](TObject* sender, int col, int row, int& newCol, int& newRow, char16_t key) {
    gridOnSelectNextCell(sender, col, row, newCol, newRow, key);
  });
  grid->OnExpandCollapse = guarded([this](TObject* sender, Smp_Node* node, bool expanded) {
    return gridOnExpandCollapse(sender, node, expanded);
  });
  grid->OnCheckboxClick = guarded([this](TObject* sender, GridCellData& cell) { gridOnCheckboxClick(sender, cell); });
  grid->OnKeyDown = guarded([this](TObject* sender, WORD& key, TShiftState shift) { gridOnKeyDown(sender, key, shift); });

  // Each combo is made hidden; the grid shows it only as a column editor.
  const auto combo = [this](TComboBoxStyle style, int lines) {
    auto* made = new QV_combo(panelMain);
    made->SetStyle(style);
    made->SetDropDownCount(lines);
    made->SetVisible(false);
    return made;
  };
  comboType = combo(TComboBoxStyle::csDropDownList, 8);
  comboType->OnEnter = guarded([this](TObject* sender) { comboTypeOnEnter(sender); });
  comboType->OnExit = guarded([this](TObject* sender) { comboTypeOnExit(sender); });
  // The Escape flag stays set until the next OnEnter, so comboTypeOnExit can tell a cancelled edit
  // from a chosen item.
  comboType->OnKeyDown =
      guarded([this](TObject*, WORD& key, TShiftState) { typeEscaped = typeEscaped || key == VK_ESCAPE; });
  comboType->OnCloseUp = guarded([this](TObject* sender) { comboOnCloseUp(sender); });
  comboOperation = combo(TComboBoxStyle::csDropDownList, 20);
  comboOperation->OnEnter = guarded([this](TObject* sender) { comboOperationOnEnter(sender); });
  comboOperation->OnExit = guarded([this](TObject* sender) { comboOperationOnExit(sender); });
  comboOperation->OnKeyDown = guarded([this](TObject*, WORD& key, TShiftState) {
    operationEscaped = operationEscaped || key == VK_ESCAPE;
  });
  comboOperation->OnCloseUp = guarded([this](TObject* sender) { comboOnCloseUp(sender); });
  // Only the value combo accepts free text; the type and operation combos only pick from their
  // lists.
  comboValue = combo(TComboBoxStyle::csDropDown, 16);
  comboValue->OnEnter = guarded([this](TObject* sender) { comboValueOnEnter(sender); });
  comboValue->OnExit = guarded([this](TObject* sender) { comboValueOnExit(sender); });
}

void PredicatePanel::initControls() {
  INIT_GRID init{};
  init.ColCount = ColumnCount;
  init.RowCount = 2;
  init.AlignCol = ColValue;
  init.FixedCols = 1;
  init.FixedRows = 1;
  // The id is copied with truncation to the size of the Id field.
  std::snprintf(init.Id, sizeof init.Id, "%s", "GridObjectSelector");
  init.TreeCol = ColType;
  grid->init_grid(&init, kColumns, nullptr, false);
  grid->setShowButtonAndMenu(false);
  grid->setDblClickActivateEditor(true);
  grid->setUseChecks(false);
  // Only the type column gets an editor here. gridOnSelectCell sets the operation and value
  // editors per row.
  grid->setColEditors(ColType, comboType);

  comboType->Items()->Clear();
  // Each type text is tagged with its type, so the combo's order need not match the enum.
  for (Type type : kComboTypes) comboType->Items()->AddObject(getPredicateTypeString(type), typeTag(type));
  comboAndOr->Items()->Clear();
  comboAndOr->Items()->Add(text("text.OR"));
  comboAndOr->Items()->Add(text("text.AND"));
  // OR is the default; updateView sets the index from the group's combination.
  comboAndOr->SetItemIndex(0);
}

void PredicatePanel::setImages(TCustomImageList* images) {
  popup->Images = images;
  for (QV_custom_button* button :
       {buttonAdd, buttonRemove, buttonMoveUp, buttonMoveDown, buttonShowMatched, buttonShowUnmatched, buttonSelect})
    button->setImageList(images);
}

void PredicatePanel::setGroup(predicate::Multi* edited) {
  // Setting the same group again keeps the remembered collapsed states.
  if (edited == group) return;
  group = edited;
  // The remembered states belong to the predicates of the group shown before.
  collapsed.clear();
}

// --- The tree ------------------------------------------------------------------------------

void PredicatePanel::updateView(bool isModified) {
  // The grid is detached before the old nodes are freed, so it holds no row pointing into a
  // deleted tree.
  grid->setRoot(nullptr);
  root.reset();
  if (group != nullptr) {
    // States of predicates that left the group since (deleted elsewhere) are forgotten.
    std::set<const predicate::Predicate*> present;
    // A depth-first walk with an explicit stack collects every predicate still in the group,
    // nested members included.
    std::vector<const predicate::Predicate*> pending{group};
    while (!pending.empty()) {
      const predicate::Predicate* p = pending.back();
      pending.pop_back();
      present.insert(p);
      if (const auto* multi = dynamic_cast<const predicate::Multi*>(p))
        for (const auto& child : multi->children) pending.push_back(child.get());
    }
    std::erase_if(collapsed, [&present](const predicate::Predicate* p) { return present.count(p) == 0; });
    createPredicateBranch(group, -1, nullptr);
    // The top group's own node is not a row: its members and its add row become the grid's
    // top-level rows.
    grid->setRoot(root->first_child);
    // A nonzero combination selects item 1, AND.
    if (const auto* kind = dynamic_cast<const predicate::Bool*>(group)) comboAndOr->SetItemIndex(kind->combination != 0);
  }
  // Row -1 sets the buttons for the grid's current node.
  setButtonsState(-1);
  if (isModified) reportModification();
}

void PredicatePanel::createPredicateBranch(predicate::Predicate* p, int index, Node* parent) {
  // The index is the predicate's position in its parent group; the top group, part rows and add
  // rows use -1.
  auto* node = new Node(p, index);
  // The top node becomes the owned root; every other node hangs under its parent's node.
  if (parent != nullptr)
    parent->add_last_child(node);
  else
    root.reset(node);
  if (auto* multi = dynamic_cast<predicate::Multi*>(p)) {
    for (unsigned i = 0; i < multi->count(); ++i) createPredicateBranch(multi->children[i].get(), static_cast<int>(i), node);
    // A nested group of two or more members shows no add row; the top group always does.
    if (parent == nullptr || multi->count() < 2) node->add_last_child(new Node(nullptr, -1));
  } else if (auto* property = dynamic_cast<predicate::Property*>(p)) {
    // A property gets two part rows, name then value. A style property gets three: set, name and
    // value.
    node->add_last_child(new Node(&property->namePart, -1));
    node->add_last_child(new Node(&property->valuePart, -1));
  } else if (auto* style = dynamic_cast<predicate::StyleProperty*>(p)) {
    node->add_last_child(new Node(&style->setPart, -1));
    node->add_last_child(new Node(&style->namePart, -1));
    node->add_last_child(new Node(&style->valuePart, -1));
  }
  // Each node opens expanded unless its predicate was remembered as collapsed.
  node->set_expanded(!isCollapsed(p));
}

PredicatePanel::Node* PredicatePanel::nodeOfRow(int row) const {
  if (grid == nullptr) return nullptr;
  // Row -1 means the grid's current node.
  return static_cast<Node*>(row == -1 ? grid->get_current_node() : grid->getNode(row));
}

predicate::Multi* PredicatePanel::parentGroup(const Node* node) const {
  if (node == nullptr || node->parent == nullptr) return nullptr;
  // For a top-level row this is the group itself. For a part row the parent is a property, not a
  // group, so the result is null.
  return dynamic_cast<predicate::Multi*>(static_cast<const Node*>(node->parent)->predicate);
}

bool PredicatePanel::activeUpToGroup(const Node* node, bool above) const {
  // The walk stops below the root, so the top group's own Active never counts. With above set, it
  // starts at the parent, which asks only whether the ancestors let the row be active. Add rows,
  // having no predicate, are skipped.
  for (const Smp_Node* n = above ? node->parent : node; n != nullptr && n != root.get(); n = n->parent) {
    const predicate::Predicate* p = static_cast<const Node*>(n)->predicate;
    if (p != nullptr && !p->Active) return false;
  }
  return true;
}

void PredicatePanel::forgetCollapsed(const predicate::Predicate* p) {
  collapsed.erase(p);
  if (const auto* multi = dynamic_cast<const predicate::Multi*>(p))
    for (const auto& child : multi->children) forgetCollapsed(child.get());
}

bool PredicatePanel::selectPredicate(const predicate::Predicate* p) {
  // The nodes are searched in tree order from the first row, and the search ends at the first node
  // holding the predicate.
  for (Smp_Node* n = root != nullptr ? root->first_child : nullptr; n != nullptr; n = n->get_next()) {
    if (static_cast<Node*>(n)->predicate != p) continue;
    const int row = grid->getRowFromNodesMap(n);
    // False is returned when the grid has no row for the node.
    if (row < 0) return false;
    grid->SelectRow(row);
    setButtonsState(row);
    return true;
  }
  return false;
}

void PredicatePanel::forceEditorExit() {
  // Focus moves to the grid, so an open combo editor loses focus and its OnExit commits the edit.
  // Each command calls this first, so a pending edit lands before the tree is rebuilt.
  if (TCustomForm* form = GetParentForm(grid); form != nullptr && grid->CanFocus()) form->SetActiveControl(grid);
}

void PredicatePanel::modelLoaded() {
  // A count of -1 tells listeners that no count is known for the new model.
  objectCount = -1;
  if (OnObjectCountChanged) OnObjectCountChanged(this, -1);
}

// --- Buttons ------------------------------------------------------------------------------------

bool PredicatePanel::canMoveUp(Node* node) const {
  // Only members can move; add rows and part rows have index -1 or no predicate.
  if (node == nullptr || node->predicate == nullptr || node->index < 0) return false;
  const Smp_Node* before = node->get_prev();
  // A first top-level row has the root before it, which has no parent, so it cannot move up. The
  // first member of a nested group has the group's row before it, so it can move up, out of that
  // group.
  return before != nullptr && before->parent != nullptr && parentGroup(node) != nullptr;
}

bool PredicatePanel::canMoveDown(Node* node) const {
  if (node == nullptr || node->predicate == nullptr || node->index < 0) return false;
  if (node->get_next() == nullptr || parentGroup(node) == nullptr) return false;
  // Never below the top group's add row.
  return node->parent != root.get() || (node->next != nullptr && node->next->next != nullptr);
}

void PredicatePanel::setButtonsState(int row) {
  Node* node = nodeOfRow(row);
  // Only members can be added before or removed; the add row and part rows cannot.
  const bool member = node != nullptr && node->index >= 0;
  buttonAdd->SetEnabled(member);
  buttonRemove->SetEnabled(member);
  buttonMoveUp->SetEnabled(canMoveUp(node));
  buttonMoveDown->SetEnabled(canMoveDown(node));
  // This follows the popup order built in createControls. Separators stay disabled, and the three
  // matching commands are always enabled.
  const bool enabled[] = {member, member, false, buttonMoveUp->Enabled(), buttonMoveDown->Enabled(), false,
                          true,   true,   true};
  for (int i = 0; i < popup->Items()->Count(); ++i) popup->Items()->Items(i)->Enabled = enabled[i];
}

void PredicatePanel::buttonAddOnClick(TObject*) {
  forceEditorExit();
  Node* node = nodeOfRow(-1);
  predicate::Multi* g = parentGroup(node);
  // Nothing is added on the add row, a part row or the top group's node, which all have no usable
  // group or index.
  if (g == nullptr || node->index < 0) return;
  // The group takes the new member whole or, when memory runs out, stays as it was.
  if (!runCommand(parentControl, [&] {
        // The new predicate goes in at the current member's index, so it lands above the current
        // row.
        g->insert(static_cast<unsigned>(node->index), predicate::create(Type::Predicate).release());
      }))
    return;
  updateView(true);
}

void PredicatePanel::buttonRemoveOnClick(TObject*) {
  forceEditorExit();
  Node* node = nodeOfRow(-1);
  predicate::Multi* g = parentGroup(node);
  if (g == nullptr || node->index < 0) return;
  // The remembered states of the removed subtree go first, so a later predicate at the same
  // address does not start collapsed.
  forgetCollapsed(node->predicate);
  g->remove(static_cast<unsigned>(node->index));
  updateView(true);
}

void PredicatePanel::buttonMoveUpOnClick(TObject*) {
  forceEditorExit();
  Node* node = nodeOfRow(-1);
  if (!canMoveUp(node)) return;
  predicate::Multi* g = parentGroup(node);
  predicate::Predicate* moved = node->predicate;
  const auto index = static_cast<unsigned>(node->index);
  // With a previous sibling that is an expanded group, the member joins that group as its last
  // member. Otherwise it trades places with the sibling: in A, B, C, moving C (index 2) up gives
  // A, C, B.
  if (index > 0) {
    auto* sibling = static_cast<Node*>(node->prev);
    auto* into = dynamic_cast<predicate::Multi*>(sibling->predicate);
    const bool intoSibling = into != nullptr && sibling->get_expanded();
    // Room is reserved before the member is taken out, so the insert cannot fail for lack of
    // memory while the predicate belongs to no group.
    if (intoSibling && !makeRoom(*into)) return;
    std::unique_ptr<predicate::Predicate> taken = g->take(index);
    if (intoSibling)
      into->insert(into->count(), taken.release());
    else
      g->insert(index - 1, taken.release());
  } else {
    // The first member of a nested group leaves it, going into the outer group at the group's own
    // index, just above the group.
    auto* groupNode = static_cast<Node*>(node->parent);
    predicate::Multi* outer = parentGroup(groupNode);
    if (outer == nullptr || !makeRoom(*outer)) return;
    outer->insert(static_cast<unsigned>(groupNode->index), g->take(index).release());
  }
  updateView(true);
  // The rows were rebuilt, so the moved predicate is found again and selected.
  selectPredicate(moved);
}

void PredicatePanel::buttonMoveDownOnClick(TObject*) {
  forceEditorExit();
  Node* node = nodeOfRow(-1);
  if (!canMoveDown(node)) return;
  predicate::Multi* g = parentGroup(node);
  predicate::Predicate* moved = node->predicate;
  const auto index = static_cast<unsigned>(node->index);
  auto* sibling = static_cast<Node*>(node->next);
  // With a next sibling that is an expanded group, the member becomes that group's first member.
  // Otherwise it trades places: in A, B, C, moving A (index 0) takes it out to give B, C, then
  // inserts it at 1 to give A after B.
  if (sibling != nullptr && sibling->predicate != nullptr) {
    auto* into = dynamic_cast<predicate::Multi*>(sibling->predicate);
    const bool intoSibling = into != nullptr && sibling->get_expanded();
    if (intoSibling && !makeRoom(*into)) return;
    std::unique_ptr<predicate::Predicate> taken = g->take(index);
    if (intoSibling)
      into->insert(0, taken.release());
    else
      g->insert(index + 1, taken.release());
  } else {
    // With no next sibling, or only the add row after it, the member leaves its group, going into
    // the outer group just after the group (the group's index + 1).
    auto* groupNode = static_cast<Node*>(node->parent);
    predicate::Multi* outer = parentGroup(groupNode);
    if (outer == nullptr || !makeRoom(*outer)) return;
    outer->insert(static_cast<unsigned>(groupNode->index) + 1, g->take(index).release());
  }
  updateView(true);
  selectPredicate(moved);
}

bool PredicatePanel::makeRoom(predicate::Multi& target) {
  // This returns false when the reservation fails inside runCommand; the group is then left
  // unchanged.
  return runCommand(parentControl, [&target] { target.children.reserve(target.children.size() + 1); });
}

void PredicatePanel::showMatching(bool negate) {
  if (group == nullptr) return;
  runCommand(parentControl, [&] {
    std::vector<predicate::ObjectId> ids;
    const bool matched = runMatching(parentControl->Handle(), {group}, [&] {
      if (negate) {
        InvertedFlag negated(group->Negation);
        ids = matchingObjects(*group);
      } else {
        ids = matchingObjects(*group);
      }
    });
    // When matching fails, visibility and the count are left as they were.
    if (!matched) return;
    objectsInfo.showObjectsAndResetRest(ids, true, false, false, false);
    // The count is reported only for matching objects, never for the non-matching ones.
    if (!negate) reportCount(static_cast<int>(ids.size()));
  });
}

void PredicatePanel::buttonShowMatchedOnClick(TObject*) {
  forceEditorExit();
  showMatching(false);
}

void PredicatePanel::buttonShowUnmatchedOnClick(TObject*) {
  forceEditorExit();
  showMatching(true);
}

void PredicatePanel::buttonSelectOnClick(TObject*) {
  forceEditorExit();
  if (group == nullptr) return;
  runCommand(parentControl, [this] {
    std::vector<predicate::ObjectId> ids;
    // The matching objects are selected only when matching succeeds.
    if (runMatching(parentControl->Handle(), {group}, [&] { ids = matchingObjects(*group); }))
      objectsInfo.selectObjects(ids, true);
  });
}

// --- Texts ------------------------------------------------------------------------------------------

UnicodeString PredicatePanel::getPredicateTypeString(Type type) const {
  switch (type) {
    case Type::Entity: return text("text.Entity");
    case Type::Property: return text("text.Property");
    case Type::Name:
    // A name predicate and a property's name part share one text.
    case Type::PropertyName: return text("text.Name");
    case Type::Description: return text("text.Description");
    case Type::PropertyValue: return text("text.Value");
    case Type::Material: return text("text.Material");
    case Type::Include: return text("text.Include");
    case Type::Exclude: return text("text.Exclude");
    case Type::BoolAnd: return text("text.AND");
    case Type::BoolOr: return text("text.OR");
    case Type::StyleProperty: return text("text.StyleProperty");
    case Type::StylePropertyName: return text("text.StyleName");
    case Type::StylePropertyValue: return text("text.StyleValue");
    case Type::StylePropertySet: return text("text.StyleSet");
    default: return UnicodeString();
  }
}

UnicodeString PredicatePanel::getOperationString(predicate::Operation operation) const {
  const auto index = static_cast<std::size_t>(operation);
  // An operation outside the key table gives an empty text.
  return index < std::size(kOperationKeys) ? text(kOperationKeys[index]) : UnicodeString();
}

UnicodeString PredicatePanel::getPredicateWithValueString(const predicate::PredicateWithValue& p) const {
  // This gives the type, the operation and the value in quotes; for example, a Name predicate with
  // Equal and value abc reads as the name text, the Equal text and "abc".
  return getPredicateTypeString(p.getType()) + u" " + getOperationString(p.Operation) + u" \"" + p.value + u"\"";
}

UnicodeString PredicatePanel::getPredicateShortString(const predicate::Predicate& p) const {
  switch (p.getType()) {
    case Type::Entity:
    case Type::Name:
    case Type::Description:
    case Type::PropertyName:
    case Type::PropertyValue:
    case Type::Material: return getPredicateWithValueString(static_cast<const predicate::PredicateWithValue&>(p));
    case Type::Property: {
      const auto& property = static_cast<const predicate::Property&>(p);
      UnicodeString out;
      // Inactive parts are left out. Two active parts are joined by ", ", and a property with
      // neither part active gives an empty text.
      if (property.namePart.Active) out = getPredicateWithValueString(property.namePart);
      if (property.valuePart.Active) {
        if (!out.IsEmpty()) out += u", ";
        out += getPredicateWithValueString(property.valuePart);
      }
      return out;
    }
    case Type::StyleProperty: {
      const auto& style = static_cast<const predicate::StyleProperty&>(p);
      UnicodeString out;
      const auto append = [&out, this](const predicate::PredicateWithValue& part, bool always) {
        // The name part shows whenever it is active. The value and set parts show only when active
        // and their operation is not Any.
        if (!part.Active || (!always && part.Operation == predicate::Operation::Any)) return;
        if (!out.IsEmpty()) out += u", ";
        out += getPredicateWithValueString(part);
      };
      append(style.namePart, true);
      append(style.valuePart, false);
      append(style.setPart, false);
      return out;
    }
    case Type::BoolAnd:
    case Type::BoolOr: {
      const auto& multi = static_cast<const predicate::Bool&>(p);
      // The join word comes from this group's own combination, not the top group's. Each member is
      // put in parentheses, nested groups recursively, and a group with no members gives an empty
      // text.
      const UnicodeString join = UnicodeString(u" ") + text(multi.combination != 0 ? "text.AND" : "text.OR") + u" ";
      UnicodeString out;
      for (std::size_t i = 0; i < multi.children.size(); ++i) {
        if (i != 0) out += join;
        out += UnicodeString(u"(") + getPredicateShortString(*multi.children[i]) + u")";
      }
      return out;
    }
    default: return UnicodeString();
  }
}

// --- Grid events ------------------------------------------------------------------------------------

void PredicatePanel::gridOnCellData(TObject*, GridCellData& cell) {
  Node* node = nodeOfRow(cell.Row);
  if (node == nullptr) return;
  // The no-editor flag is cleared first; each column then enables or disables its editor for this
  // row.
  cell.RemoveStateFlag(GSF_NO_EDITOR);
  predicate::Predicate* p = node->predicate;
  predicate::PredicateWithValue* valued = withValue(p);
  switch (cell.ColId) {
    case ColNone:
      cell.CellType = GCT_FIXED;
      // The join label goes on top-level rows that have both a row before and a row after. The
      // first member and the add row get none; the label follows the top group's combination.
      if (node->parent == root.get() && node->prev != nullptr && node->next != nullptr) {
        const auto* kind = dynamic_cast<const predicate::Bool*>(group);
        cell.Text = text(kind != nullptr && kind->combination != 0 ? "text.AND" : "text.OR");
        cell.TextColor = kGreyText;
        cell.FontSize = kJoinFontSize;
        // One line in the narrow column: the row keeps its height.
        cell.TextFlags = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
      }
      break;
    case ColType:
      if (p != nullptr) {
        cell.Text = getPredicateTypeString(node->type);
      } else if (cell.Row == grid->RowCount() - 1) {
        cell.Text = text("text.PlusAdd");
        cell.TextColor = kGreyText;
      }
      if (isPart(node->type))
        cell.DisableEditor();
      else
        cell.EnableEditor();
      break;
    case ColOperation:
      if (valued != nullptr) {
        cell.Text = getOperationString(valued->Operation);
        cell.EnableEditor();
      }
      break;
    case ColValue:
      if (valued != nullptr) {
        const bool match = valued->Operation == predicate::Operation::Match ||
                           valued->Operation == predicate::Operation::NotMatch;
        // A Match or NotMatch value is shown in its search form, except while it is being edited,
        // when the stored text is shown.
        cell.Text = match && !cell.Editing ? predicate::getTextForSearch(valued->value) : valued->value;
        if (valued->Operation == predicate::Operation::Any) cell.TextColor = kInactiveText;
        cell.EnableEditor();
      } else if (p != nullptr && node->first_child != nullptr && !node->get_expanded()) {
        cell.Text = getPredicateShortString(*p);
        cell.TextFlags = kSummaryTextFlags;
        cell.TextColor = kGreyText;
      }
      break;
    case ColActive:
      if (p != nullptr) {
        cell.AddStateFlag(GSF_CHECKBOX);
        // The tick shows whether the row is active through all its ancestors. The checkbox can be
        // clicked only when every ancestor is active.
        cell.CheckboxState = activeUpToGroup(node, false) ? 1 : 0;
        cell.CheckboxEnabled = activeUpToGroup(node, true);
      } else {
        cell.CheckboxState = GCB_NONE;
      }
      break;
    default: break;
  }
  // These colours override the ones set above: inactive rows are dimmed, and a disabled grid greys
  // every cell.
  if (p == nullptr || !activeUpToGroup(node, false)) cell.TextColor = kInactiveText;
  if (!grid->Enabled()) cell.TextColor = kGreyText;
}

void PredicatePanel::gridOnSelectCell(TObject*, GridSelectCell& cell) {
  const bool valued = withValue(nodeOfRow(cell.NewRow) != nullptr ? nodeOfRow(cell.NewRow)->predicate : nullptr);
  // Only rows with a value get operation and value editors; other rows get none in those columns.
  grid->setColEditors(ColOperation, valued ? comboOperation : nullptr);
  grid->setColEditors(ColValue, valued ? comboValue : nullptr);
  setButtonsState(cell.NewRow);
  // Both rows are redrawn, so the old row loses and the new row gains its selection look.
  grid->InvalidateRow(cell.OldRow);
  grid->InvalidateRow(cell.NewRow);
}

void PredicatePanel::gridOnSelectNextCell(TObject*, int col, int row, int& newCol, int& newRow, char16_t) {
  const int colId = grid->get_col_id(col);
  Node* node = nodeOfRow(row);
  // From the Active column, the next row's type cell is next. When the next row is a property name
  // or value part, whose type has no editor, its operation cell is next instead.
  if (colId == ColActive) {
    Node* next = nodeOfRow(row + 1);
    const bool part = next != nullptr && (next->type == Type::PropertyName || next->type == Type::PropertyValue);
    newRow = row + 1;
    newCol = grid->get_col_nr(part ? ColOperation : ColType);
  } else if ((colId == ColOperation || colId == ColValue) && node != nullptr && node->first_child != nullptr) {
    newRow = row + 1;
    newCol = grid->get_col_nr(node->type == Type::Property ? ColOperation : ColType);
  } else if (colId == ColType && node != nullptr &&
             (node->type == Type::PropertyName || node->type == Type::PropertyValue)) {
    // A property part's type cell has no editor, so it passes on to the operation cell of the same
    // row. Any other case keeps the cell the grid proposed.
    newRow = row;
    newCol = grid->get_col_nr(ColOperation);
  }
}

bool PredicatePanel::gridOnExpandCollapse(TObject*, Smp_Node* node, bool expanded) {
  const predicate::Predicate* p = static_cast<Node*>(node)->predicate;
  // Add rows have no predicate, so their state is not remembered.
  if (p != nullptr) {
    if (expanded)
      collapsed.erase(p);
    else
      collapsed.insert(p);
  }
  // Returning the requested state lets the expand or collapse go ahead.
  return expanded;
}

void PredicatePanel::gridOnCheckboxClick(TObject*, GridCellData& cell) {
  Node* node = nodeOfRow(cell.Row);
  if (node == nullptr || node->predicate == nullptr) return;
  // Only the predicate's own flag changes. The whole grid is redrawn because the ticks and dimming
  // of its descendants depend on it.
  node->predicate->Active = !node->predicate->Active;
  reportModification();
  grid->Invalidate();
}

void PredicatePanel::gridOnKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  // Ctrl is tested as one bit, so Ctrl with other keys held still counts. Insert and Delete work
  // only with no modifier.
  const bool ctrl = (shift & ssCtrl) != 0;
  QV_custom_button* button = nullptr;
  if (shift == 0 && key == VK_INSERT) button = buttonAdd;
  else if (shift == 0 && key == VK_DELETE) button = buttonRemove;
  else if (ctrl && key == VK_UP) button = buttonMoveUp;
  else if (ctrl && key == VK_DOWN) button = buttonMoveDown;
  else if (ctrl && key == 'M') button = buttonShowMatched;
  else if (ctrl && key == 'N') button = buttonShowUnmatched;
  if (button == nullptr) return;
  // The key is consumed even when the button is disabled, so the grid does not act on it as well.
  key = 0;
  if (button->Enabled() && button->OnClick) button->OnClick(sender);
}

// --- The combo boxes ---------------------------------------------------------------------------------

void PredicatePanel::comboTypeOnEnter(TObject*) {
  Node* node = nodeOfRow(-1);
  int index = -1;
  // The current type is preselected. The add row, or a type the combo does not offer, such as a
  // part type, leaves no item selected.
  for (int i = 0; node != nullptr && i < comboType->Items()->Count(); ++i)
    if (comboType->Items()->Objects(i) == typeTag(node->type)) index = i;
  comboType->SetItemIndex(index);
  comboType->SetDroppedDown(true);
  typeEscaped = false;
}

void PredicatePanel::comboTypeOnExit(TObject*) {
  const int index = comboType->ItemIndex();
  // One choice per entry: the grid's own end of the edit leaves the combo once more.
  const bool discarded = typeEscaped;
  typeEscaped = true;
  // Nothing changes when the edit was escaped or no item was chosen.
  if (discarded || index < 0) return;
  Node* node = nodeOfRow(-1);
  predicate::Multi* g = parentGroup(node);
  // Part rows have a property as their parent, not a group, so their type never changes here.
  if (g == nullptr) return;
  const auto type = static_cast<Type>(reinterpret_cast<std::intptr_t>(comboType->Items()->Objects(index)));
  // A new member is made, and taken by the group, whole or not at all.
  if (node->predicate == nullptr) {
    // On the add row, the new predicate is appended at the end, where the add row sits.
    if (!runCommand(parentControl, [&] { g->insert(g->count(), predicate::create(type).release()); }))
      return;
  } else if (type != node->type && node->index >= 0) {
    std::unique_ptr<predicate::Predicate> fresh;
    if (!runCommand(parentControl, [&] { fresh = predicate::create(type); })) return;
    // A group handing its members to a new group keeps their states.
    const bool membersStay = dynamic_cast<predicate::Multi*>(node->predicate) != nullptr &&
                             dynamic_cast<predicate::Multi*>(fresh.get()) != nullptr;
    if (membersStay)
      collapsed.erase(node->predicate);
    else
      forgetCollapsed(node->predicate);
    // If the group refuses the replacement, fresh still owns the new predicate and frees it. It is
    // released only once the group holds it.
    if (!g->replace(static_cast<unsigned>(node->index), fresh.get())) return;
    fresh.release();
  } else {
    return;
  }
  updateView(true);
}

void PredicatePanel::fillComboOperation(bool textOnly) {
  comboOperation->Items()->Clear();
  // A text-only list runs from Any to NotMatch; the full list runs to LowerEqual. Item i is the
  // text of the operation whose value is i.
  const int last = textOnly ? static_cast<int>(predicate::Operation::NotMatch) : static_cast<int>(predicate::Operation::LowerEqual);
  for (int operation = 0; operation <= last; ++operation)
    comboOperation->Items()->Add(getOperationString(static_cast<predicate::Operation>(operation)));
}

void PredicatePanel::comboOperationOnEnter(TObject*) {
  Node* node = nodeOfRow(-1);
  predicate::PredicateWithValue* p = withValue(node != nullptr ? node->predicate : nullptr);
  if (p == nullptr) return;
  // Only a property's value part gets the comparison operations; all other types get the text
  // operations.
  fillComboOperation(node->type != Type::PropertyValue);
  // The item index equals the operation's enum value, as the list was filled in that order.
  comboOperation->SetItemIndex(static_cast<int>(p->Operation));
  comboOperation->SetDroppedDown(true);
  operationEscaped = false;
}

void PredicatePanel::comboOperationOnExit(TObject*) {
  Node* node = nodeOfRow(-1);
  predicate::PredicateWithValue* p = withValue(node != nullptr ? node->predicate : nullptr);
  const int index = comboOperation->ItemIndex();
  const bool discarded = operationEscaped;
  operationEscaped = true;
  // An escaped edit, no selection or an unchanged operation leaves the predicate untouched and
  // unmodified.
  if (p == nullptr || discarded || index < 0 || index == static_cast<int>(p->Operation)) return;
  p->setOperation(static_cast<predicate::Operation>(index));
  reportModification();
  grid->Invalidate();
}

void PredicatePanel::comboValueOnEnter(TObject*) {
  Node* node = nodeOfRow(-1);
  predicate::PredicateWithValue* p = withValue(node != nullptr ? node->predicate : nullptr);
  if (p == nullptr) return;
  TStrings* items = comboValue->Items();
  items->Clear();
  if (plugin != nullptr) {
    // Suggestions depend on the row's type. Types not listed get an empty list and no drop-down.
    switch (node->type) {
      case Type::Entity: plugin->loadEntities(items); break;
      case Type::Name: plugin->loadNames(items); break;
      case Type::PropertyName: plugin->loadPropertyNames(items, 0, nullptr); break;
      case Type::Material: plugin->loadMaterials(items); break;
      case Type::StylePropertyName: {
        auto* style = dynamic_cast<predicate::StyleProperty*>(static_cast<Node*>(node->parent)->predicate);
        // A set part whose pattern cannot be matched offers no names.
        predicate::PredicateWithValue* filter = style != nullptr ? &style->setPart : nullptr;
        // Style property names are filtered by the style's set part. When that match fails, the
        // list is emptied.
        if (!runMatching(parentControl->Handle(), {filter}, [&] { plugin->loadStylePropertyNames(items, 0, filter); }))
          items->Clear();
        break;
      }
      case Type::StylePropertySet: plugin->loadStylePropertySets(items); break;
      default: break;
    }
  }
  comboValue->SetText(p->value);
  // The list drops down only when there are suggestions.
  if (items->Count() > 0) comboValue->SetDroppedDown(true);
}

void PredicatePanel::comboValueOnExit(TObject*) {
  Node* node = nodeOfRow(-1);
  predicate::PredicateWithValue* p = withValue(node != nullptr ? node->predicate : nullptr);
  // Unchanged text is not reported as a modification.
  if (p == nullptr || comboValue->Text() == p->value) return;
  p->setValue(comboValue->Text());
  reportModification();
  grid->Invalidate();
}

// Closing the list ends the edit, so the chosen item commits through the combo's OnExit at once.
void PredicatePanel::comboOnCloseUp(TObject*) { forceEditorExit(); }

void PredicatePanel::comboAndOrOnChange(TObject*) {
  auto* kind = dynamic_cast<predicate::Bool*>(group);
  // Only a Bool group has a combination to change.
  if (kind == nullptr) return;
  // Item 1 (AND) stores combination 1; any other index stores 0. The grid is redrawn because the
  // join labels read it.
  kind->combination = comboAndOr->ItemIndex() == 1 ? 1 : 0;
  grid->Invalidate();
  reportModification();
}

}  // namespace gui
