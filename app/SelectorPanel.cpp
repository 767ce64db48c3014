// The selector panel and the object-list panel.
#include "app/SelectorPanel.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_set>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/GridCellData.h"
#include "components/grids/GridIterator.h"
#include "components/grids/QV_common_grid.h"
#include "components/grids/QV_tree_grid.h"
#include "framework/viewer_functions.h"
#include "platform/win/codepage.h"
#include "platform/devex/devex.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "selection/objects_info.h"
#include "selection/text_case.h"
#include "selection/utils.h"

namespace gui {

namespace {

// The columns in the order of ListPanel::Column, so that init_grid can take them by the column id;
// the first, with no header text key, holds the row number.
const GRID_COLUMN kListColumns[ListPanel::ColumnCount] = {
    {"None", nullptr, nullptr, 25, 0},
    {"Entity", u"column.Entity", u"88888888888888888", 0, 0},
    {"Name", u"column.Name", u"88888888888888888", 0, 0},
    {"Description", u"column.Description", u"88888888888888888", 0, 0},
    {"Guid", u"column.Guid", u"8W88888W88888W88888W88", 0, 0},
};

// The selector's modes in the order of the radio buttons.
const char* const kModeKeys[] = {"text.All", "text.Active", "text.Selected", "text.CustomSelector", "text.ObjectList"};

// The key of "=" and "+" on the main keyboard.
constexpr WORD kKeyPlus = 0xBB;

// The high bit of GetKeyState is set while the key is down, so this asks whether Ctrl is held at
// the moment of the call.
bool ctrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

// The walk recurses into every windowed child. A house button that is a separator is skipped with
// its children. A button with a menu item has only the item switched, and its children are not
// visited.
void setEnabled(TWinControl* control, bool enabled) {
  for (int i = 0; i < control->ControlCount(); ++i) {
    TControl* child = control->Controls(i);
    if (auto* button = dynamic_cast<QV_custom_button*>(child)) {
      if (button->Separator()) continue;
      if (button->MenuItem() != nullptr) {
        button->MenuItem()->Enabled = enabled;
        continue;
      }
    }
    child->SetEnabled(enabled);
    if (auto* inner = dynamic_cast<TWinControl*>(child)) setEnabled(inner, enabled);
  }
}

// --- Sorter ---------------------------------------------------------------------------------

const ListTexts& textsOf(const ListRow& row, const std::vector<ListTexts>& texts) {
  // A row whose texts index is kNoTexts (UINT32_MAX) always fails the bounds check and gets this
  // shared empty record. The reference it returns therefore stays valid for the program's life.
  static const ListTexts kNone;
  return row.texts < texts.size() ? texts[row.texts] : kNone;
}

// Each key is a reference into `texts`, into invalidName_ or into the static empty record, so no
// string is copied per comparison. std::sort is not stable, so rows with equal keys may come out
// in any order.
void Sorter::sort(std::vector<ListRow>& rows, const std::vector<ListTexts>& texts, int columnId, bool ascending) const {
  const auto key = [&](const ListRow& row) -> const UnicodeString& {
    const ListTexts& of = textsOf(row, texts);
    switch (columnId) {
      case ListPanel::ColEntity: return of.entity;
      // An object the host does not know, and which has no name of its own, sorts under the
      // invalid-object caption, next to where the grid shows that caption.
      case ListPanel::ColName: return row.known || !of.name.IsEmpty() ? of.name : invalidName_;
      case ListPanel::ColDescription: return of.description;
      default: return of.guid;
    }
  };
  // Column ids outside 1..4, ColNone included, leave the rows as they are. The key's default
  // branch is therefore reached only for ColGuid.
  if (columnId < ListPanel::ColEntity || columnId > ListPanel::ColGuid) return;
  std::sort(rows.begin(), rows.end(), [&](const ListRow& a, const ListRow& b) {
    const int order = utils::compareText(key(a).str(), key(b).str());
    // Descending swaps the test to `order > 0` rather than negating it, which keeps the comparison
    // a strict weak ordering for std::sort.
    return ascending ? order < 0 : order > 0;
  });
}

// --- ListPanel ---------------------------------------------------------------------------------

bool ListPanel::autoSelect = false;

ListPanel::ListPanel(Plugin* plugin) : ObjectCountPanel(plugin) {}

ListPanel::~ListPanel() = default;

void ListPanel::createControls() {
  panelMain = makePanel(parentControl, align, 0, 0);
  // The tool strip lays its buttons out from the left, in the order they are made.
  panelTools = makePanel(panelMain, TAlign::alTop, 38, 3);

  ToolStrip tools(panelTools, TAlign::alLeft);
  buttonAddSelected = tools.button(u"text.AddSelected", u"text.AddSelected", 0,
                                   [this](TObject* sender) { buttonAddSelectedOnClick(sender); });
  buttonRemove = tools.button(u"text.Remove", u"text.Remove", 1, [this](TObject* sender) { buttonRemoveOnClick(sender); });
  buttonSelectAll = tools.button(UnicodeString(), u"text.SelectAll", 11,
                                 [this](TObject* sender) { buttonSelectAllOnClick(sender); }, 25);
  separator = tools.separator();
  buttonAutoSelect = tools.button(u"button.AutoSelectSelectors.caption", u"button.AutoSelectSelectors.hint", 6,
                                  [this](TObject* sender) { buttonAutoSelectOnClick(sender); });
  // With a group index and all-up allowed, the auto-select button can stay down or come up again;
  // setButtonsState keeps it down exactly while autoSelect is set.
  buttonAutoSelect->SetGroupIndex(2);
  buttonAutoSelect->SetAllowAllUp(true);

  // The popup items must stay in this order. setButtonsState addresses them by position: 0 add, 1
  // remove, 3 the separator, 4 auto-select.
  popup = new TPopupMenu(panelMain);
  addMenuItem(popup, u"text.AddSelected", 0, buttonAddSelected->OnClick);
  addMenuItem(popup, u"text.Remove", 1, buttonRemove->OnClick);
  addMenuItem(popup, u"text.SelectAll", 11, buttonSelectAll->OnClick);
  addMenuItem(popup, u"-", -1, nullptr);
  addMenuItem(popup, u"button.AutoSelectSelectors.caption", 6, buttonAutoSelect->OnClick);

  grid = new QV_common_grid(panelMain);
  grid->SetParent(panelMain);
  grid->SetAlign(TAlign::alClient);
  grid->setPopupMenu(0, popup);
  grid->OnCellData = guarded([this](TObject* sender, GridCellData& cell) { gridOnCellData(sender, cell); });
  grid->OnSelectCellEx = guarded([this](TObject* sender, GridSelectCell& cell) { gridOnSelectCell(sender, cell); });
  grid->OnCheckChanged = guarded([this](TObject* sender, TRange) { gridOnCheckChanged(sender); });
  grid->OnClickHead = guarded([this](TObject* sender, int col, int row) { gridOnClickHead(sender, col, row); });
  grid->OnKeyDown = guarded([this](TObject* sender, WORD& key, TShiftState shift) { gridOnKeyDown(sender, key, shift); });
}

void ListPanel::initControls() {
  INIT_GRID init{};
  init.ColCount = ColumnCount;
  // One header row and one data row. The data row is where an empty list shows its "no objects"
  // text.
  init.RowCount = 2;
  init.AlignCol = -2;
  init.FixedCols = 1;
  init.FixedRows = 1;
  // snprintf cuts the id to the buffer and always ends it with a terminator.
  std::snprintf(init.Id, sizeof init.Id, "%s", "GridObjectList");
  init.TreeCol = 0;
  grid->init_grid(&init, kListColumns);
  grid->Columns()->Items(ColName)->Align = true;
  grid->Columns()->Items(ColDescription)->Align = true;
  grid->setShowButtonAndMenu(false);
  grid->setDblClickActivateEditor(true);
  // The sort column is stored as a grid position, so the entity column id is mapped through
  // get_col_nr.
  grid->setSortColNumber(grid->get_col_nr(ColEntity));
  grid->setSortColType(sctUp);
  setupGrid();
}

void ListPanel::setImages(TCustomImageList* images) {
  popup->Images = images;
  for (QV_custom_button* button : {buttonAddSelected, buttonRemove, buttonSelectAll, buttonAutoSelect})
    button->setImageList(images);
}

void ListPanel::updateObjectsVectors() {
  // Swapping with empty vectors frees their capacity too, not only their contents.
  std::vector<ListRow>().swap(rows);
  std::vector<ListTexts>().swap(texts);
  // A missing or empty list leaves both vectors empty, so the grid shows its single "no objects"
  // row.
  if (list == nullptr || list->ids.empty()) return;
  rows.resize(list->ids.size());
  auto id = list->ids.begin();
  // Rows come in the id set's iteration order; sortObjectVector puts them in order afterwards.
  for (ListRow& row : rows) row.id = *id++;
  // The host's records are asked for a batch at a time, so that a long list needs no
  // record of every id at once; the host's texts are copied at once, as its pointers are
  // good for the call only.
  constexpr std::size_t kBatch = 4096;
  std::vector<viewer::ObjectId> ids;
  std::vector<viewer::ObjectInfo> infos;
  std::vector<viewer::ObjectInfo2> infos2;
  const auto given = [](const auto* text) { return text != nullptr && text[0] != 0; };
  for (std::size_t start = 0; start < rows.size(); start += kBatch) {
    // For example, 10000 ids are read in batches of 4096, 4096 and 1808.
    const std::size_t count = std::min(kBatch, rows.size() - start);
    ids.resize(count);
    for (std::size_t i = 0; i < count; ++i) ids[i] = rows[start + i].id;
    // The records are reset for each batch, so without a host every row is unknown and has no
    // texts.
    infos.assign(count, viewer::ObjectInfo{});
    infos2.assign(count, viewer::ObjectInfo2{});
    if (objectsInfo.host != nullptr) {
      get_object_info(objectsInfo.host, ids.data(), infos.data(), static_cast<unsigned>(count));
      get_object_info2(objectsInfo.host, ids.data(), infos2.data(), static_cast<unsigned>(count));
    }
    for (std::size_t i = 0; i < count; ++i) {
      ListRow& row = rows[start + i];
      const bool hasEntity = given(infos[i].entity);
      row.known = hasEntity || infos[i].valid != 0;
      // A row with nothing to show keeps kNoTexts and costs no ListTexts entry.
      if (!hasEntity && !given(infos[i].name) && !given(infos[i].description) && !given(infos2[i].guid)) continue;
      row.texts = static_cast<std::uint32_t>(texts.size());
      ListTexts& of = texts.emplace_back();
      // Only the entity arrives as ANSI and is widened; the other texts are built directly from
      // the host's strings.
      if (hasEntity) of.entity = UnicodeString(win::ansi_to_wide(infos[i].entity));
      of.name = UnicodeString(infos[i].name);
      of.description = UnicodeString(infos[i].description);
      of.guid = UnicodeString(infos2[i].guid);
    }
  }
}

void ListPanel::sortObjectVector() {
  // ColNone, or a position that maps to no column, gives an id of 0 or less. In that case the rows
  // keep their read order.
  const int columnId = grid->get_col_id(grid->SortColNumber());
  if (columnId <= ColNone) return;
  // The Sorter is built for each call with the current invalid-object caption, so the name column
  // sorts with the same text the grid shows.
  Sorter(text("text.InvalidObject")).sort(rows, texts, columnId, grid->SortColType() == sctUp);
}

void ListPanel::setupGrid() {
  // One header row plus the rows, with at least one data row. For example, 0 rows gives 2 and 3
  // rows gives 4.
  grid->SetRowCount(1 + static_cast<int>(std::max<std::size_t>(rows.size(), 1)));
  // Checks are cleared because after rereading or resorting, a row index may stand for another id.
  grid->ClearChecks();
  grid->ForceRedraw(true);
  setButtonsState(-1);
}

void ListPanel::updateView(bool isModified) {
  // The order matters: the rows are read, then sorted, then the grid is sized and drawn from them.
  updateObjectsVectors();
  sortObjectVector();
  setupGrid();
  if (isModified) reportModification();
}

predicate::ObjectId ListPanel::idOfRow(int row) const {
  const int index = row - 1;
  // Grid row 1 is rows[0]. The header row, rows past the end and the placeholder row of an empty
  // list all answer 0, which keeps Remove disabled on them.
  if (index < 0 || index >= static_cast<int>(rows.size())) return 0;
  return rows[static_cast<std::size_t>(index)].id;
}

void ListPanel::setButtonsState(int row) {
  // Guards a call made before createControls has built the grid.
  if (grid == nullptr) return;
  buttonRemove->SetEnabled(idOfRow(row == -1 ? grid->Row() : row) != 0);
  buttonAddSelected->SetEnabled(hostSelectionCount() > 0);
  buttonAutoSelect->SetDown(autoSelect);
  popup->Items()->Items(0)->Enabled = buttonAddSelected->Enabled();
  popup->Items()->Items(1)->Enabled = buttonRemove->Enabled();
  // Item 4 is auto-select; item 3 is the separator.
  popup->Items()->Items(4)->Checked = autoSelect;
}

void ListPanel::selectObjects(int row) {
  std::vector<viewer::ObjectId> ids;
  GridIterator rowsMeant(grid);
  for (int r = rowsMeant.GetFirst(row); r != -1; r = rowsMeant.GetNext())
    if (const predicate::ObjectId id = idOfRow(r); id != 0) ids.push_back(id);
  objectsInfo.selectObjects(ids, true);
}

void ListPanel::gridOnCellData(TObject*, GridCellData& cell) {
  // Fixed rows keep the header the grid draws from kListColumns.
  if (cell.Row < grid->FixedRows()) return;
  if (rows.empty()) {
    cell.SetEmptyText(text("text.NoObjects"));
    return;
  }
  const int index = cell.Row - grid->FixedRows();
  // A row past the end of the rows, as the grid may ask while its row count is stale, stays blank.
  if (index >= static_cast<int>(rows.size())) return;
  const ListRow& row = rows[static_cast<std::size_t>(index)];
  const ListTexts& of = textsOf(row, texts);
  switch (cell.ColId) {
    case ColNone:
      // Numbers run from 1, matching the grid row.
      cell.Text = UnicodeString(static_cast<long long>(index + 1));
      cell.CellType = GCT_FIXED;
      break;
    case ColEntity: cell.Text = of.entity; break;
    case ColName:
      // An object the host does not know shows the invalid-object caption in grey, whatever name
      // text it may have.
      if (!row.known) {
        cell.Text = text("text.InvalidObject");
        cell.TextColor = kGreyText;
      } else {
        cell.Text = of.name;
      }
      break;
    case ColDescription: cell.Text = of.description; break;
    case ColGuid: cell.Text = of.guid; break;
    default: break;
  }
}

void ListPanel::gridOnSelectCell(TObject*, GridSelectCell& cell) {
  if (autoSelect) {
    // With one row checked and Ctrl not held, moving to another row drops that check, so the
    // selection follows the new row alone. Holding Ctrl keeps the checks and extends them.
    if (grid->CheckCount() == 1 && !ctrlHeld()) {
      GridIterator checked(grid);
      if (checked.GetFirst(-1) != cell.NewRow) grid->ClearChecks();
    }
    // Moving onto a row without an id leaves the host's selection as it was.
    if (idOfRow(cell.NewRow) != 0) selectObjects(cell.NewRow);
  }
  setButtonsState(cell.NewRow);
  // Both the old and the new row are redrawn so the current-row highlight moves.
  grid->InvalidateRow(cell.OldRow);
  grid->InvalidateRow(cell.NewRow);
}

void ListPanel::gridOnCheckChanged(TObject*) {
  // -1 asks for the checked rows, so the host's selection follows every check change while
  // auto-select is on.
  if (autoSelect) selectObjects(-1);
}

void ListPanel::gridOnClickHead(TObject*, int col, int) {
  // Clicking the row-number header does not sort.
  if (grid->get_col_id(col) <= ColNone) return;
  if (col == grid->SortColNumber())
    grid->setSortColType(grid->SortColType() == sctUp ? sctDown : sctUp);
  else
    grid->setSortColNumber(col);
  sortObjectVector();
  // Only a redraw is needed here: the row count is unchanged, since sorting only reorders the
  // rows.
  grid->Invalidate();
}

void ListPanel::gridOnKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  // Delete works only without modifier keys. Ctrl+= and Ctrl+A test only that Ctrl is among the
  // modifiers.
  if (key == VK_DELETE && shift == 0 && buttonRemove->Enabled()) {
    buttonRemoveOnClick(sender);
  } else if (ctrl && key == kKeyPlus && buttonAddSelected->Enabled()) {
    buttonAddSelectedOnClick(sender);
  } else if (ctrl && key == 'A') {
    buttonSelectAllOnClick(sender);
  } else {
    return;
  }
  // A handled key is zeroed so that the grid does not process it again.
  key = 0;
}

void ListPanel::buttonAddSelectedOnClick(TObject*) {
  // Without a bound list there is nothing to add to.
  if (list == nullptr) return;
  // All of the selection joins the list, or none of it: the ids added so far leave again
  // when memory runs out half-way.
  std::vector<predicate::ObjectId> added;
  if (!runCommand(parentControl, [&] {
        const std::vector<predicate::ObjectId> selected = hostSelection();
        // Reserving before the try means a failed reservation leaves the list untouched.
        added.reserve(selected.size());
        try {
          for (predicate::ObjectId id : selected)
            if (list->ids.insert(id).second) added.push_back(id);
        } catch (const std::bad_alloc&) {
          for (predicate::ObjectId id : added) list->ids.erase(id);
          // The failure goes back to runCommand, and the view is refreshed only when runCommand
          // answers true.
          throw;
        }
      }))
    return;
  updateView(true);
}

void ListPanel::buttonRemoveOnClick(TObject*) {
  if (list == nullptr) return;
  std::vector<predicate::ObjectId> gone;
  if (!runCommand(parentControl, [&] {
        GridIterator rowsMeant(grid);
        // The ids are only gathered inside the command, so a failure there leaves the list
        // unchanged. Rows without an id contribute 0, which the erase below simply does not find.
        for (int r = rowsMeant.GetFirst(-1); r != -1; r = rowsMeant.GetNext()) gone.push_back(idOfRow(r));
      }))
    return;
  for (predicate::ObjectId id : gone) list->ids.erase(id);
  updateView(true);
}

void ListPanel::buttonSelectAllOnClick(TObject*) {
  runCommand(parentControl, [this] { grid->CheckAll(); });
}

void ListPanel::buttonAutoSelectOnClick(TObject*) {
  // autoSelect is shared by every list panel, but only this panel's buttons are refreshed now.
  autoSelect = !autoSelect;
  setButtonsState(-1);
}

// --- SelectorPanel ------------------------------------------------------------------------------

SelectorPanel::SelectorPanel(Plugin* plugin)
    : ObjectCountPanel(plugin), includePanel(plugin), excludePanel(plugin), listPanel(plugin) {
  // The casts give the braced list one element type. The member panels are already constructed
  // when the body runs, so the callbacks they get are bound to live objects.
  for (ObjectCountPanel* member : {static_cast<ObjectCountPanel*>(&includePanel),
                                   static_cast<ObjectCountPanel*>(&excludePanel),
                                   static_cast<ObjectCountPanel*>(&listPanel)}) {
    member->OnObjectCountChanged = [this](ObjectCountPanel* panel, int count) {
      predicatePanelOnObjectCountChanged(panel, count);
    };
    member->OnModified = [this](ObjectCountPanel* panel, bool isModified) { predicatePanelOnModified(panel, isModified); };
  }
}

SelectorPanel::~SelectorPanel() = default;

void SelectorPanel::setParentControl(TWinControl* parent, TAlign alignment) {
  ObjectCountPanel::setParentControl(parent, alignment);
  // The tabs are made by createControls, so they must exist before the member panels are given
  // them as parents.
  includePanel.setParentControl(tabInclude, TAlign::alClient);
  excludePanel.setParentControl(tabExclude, TAlign::alClient);
  listPanel.setParentControl(tabList, TAlign::alClient);
}

void SelectorPanel::createControls() {
  panelMain = makePanel(parentControl, align, 0, 0);
  panelMain->SetTag(1);

  panelMode = makePanel(panelMain, TAlign::alTop, 31, 7);
  for (int mode = 0; mode < 5; ++mode) {
    // Radio index k stands for predicate::Mode value k; updateView and radioOnClick both rely on
    // this.
    radios[mode] = new TRadioButton(panelMode);
    radios[mode]->SetParent(panelMode);
    radios[mode]->SetCaption(text(kModeKeys[mode]));
    radios[mode]->OnClick = guarded([this](TObject* sender) { radioOnClick(sender); });
  }

  panelName = makePanel(panelMain, TAlign::alTop, 38, 7);
  panelName->SetTop(panelMode->Height());
  ToolStrip tools(panelName, TAlign::alRight);
  // Made from the right edge: the last one made stands leftmost.
  buttonSelect = tools.button(UnicodeString(), u"text.SelectMatchingObjects", 5,
                              [this](TObject* sender) { buttonSelectOnClick(sender); }, 25);
  buttonShowUnmatched = tools.button(UnicodeString(), u"text.ShowNonMatchingObjects", 4,
                                     [this](TObject* sender) { buttonShowUnmatchedOnClick(sender); }, 25);
  buttonShowMatched = tools.button(UnicodeString(), u"text.ShowMatchingObjects", 3,
                                   [this](TObject* sender) { buttonShowMatchedOnClick(sender); }, 25);
  buttonReset = tools.button(u"text.Reset", u"text.ResetSelectorData", 2,
                             [this](TObject* sender) { buttonResetOnClick(sender); });
  buttonSave = tools.button(u"text.Save", u"text.SaveToLibrary", 1, [this](TObject* sender) { buttonSaveOnClick(sender); });
  buttonLoad = tools.button(u"text.Load", u"text.LoadFromLibrary", 0, [this](TObject* sender) { buttonLoadOnClick(sender); });

  labelName = new TLabel(panelName);
  labelName->SetParent(panelName);
  labelName->SetCaption(text("text.Selector") + u":");
  labelName->SetAlignment(TAlignment::taRightJustify);
  labelName->SetLayout(TTextLayout::tlCenter);
  labelName->SetAlign(TAlign::alLeft);
  editName = new TEdit(panelName);
  editName->SetParent(panelName);
  editName->SetReadOnly(true);
  // The bounds place the edit right of the label before alClient stretches it over the remaining
  // width.
  editName->SetBounds(labelName->Width() + 6, 1, 100, 21);
  editName->SetAlign(TAlign::alClient);

  pageControl = new TcxPageControl(panelMain);
  pageControl->SetParent(panelMain);
  pageControl->SetTabPosition(TcxTabPosition::tpBottom);
  pageControl->SetAlign(TAlign::alClient);
  const auto tab = [this](const char* key) {
    auto* sheet = new TcxTabSheet(pageControl);
    sheet->SetCaption(text(key));
    sheet->SetPageControl(pageControl);
    return sheet;
  };
  // The tabs appear in the order they are made: include, exclude, list.
  tabInclude = tab("text.Include");
  tabExclude = tab("text.Exclude");
  tabList = tab("text.List");
}

void SelectorPanel::initControls() {
  includePanel.initControls();
  excludePanel.initControls();
  listPanel.initControls();
  positionRadioButtons();
}

void SelectorPanel::positionRadioButtons() {
  int left = 0;
  // Each button is centred vertically and placed right after the previous one. For example, in a
  // panel 31 high a button 17 high gets offset 7, so the first one sits at left 9, top 9.
  for (TRadioButton* radio : radios) {
    utils::setButtonWidthAndHeight(radio);
    const int offset = (panelMode->Height() - radio->Height()) / 2;
    if (left == 0) left = 2 + offset;
    radio->SetLeft(left);
    radio->SetTop(offset + 2);
    left += radio->Width();
  }
}

void SelectorPanel::setSelector(predicate::Selector* edited) {
  // Only the bindings change here; the controls show the new selector after updateView.
  selector = edited;
  includePanel.setGroup(edited != nullptr ? &edited->Include : nullptr);
  excludePanel.setGroup(edited != nullptr ? &edited->Exclude : nullptr);
  listPanel.list = edited != nullptr ? &edited->List : nullptr;
}

void SelectorPanel::setImages(TCustomImageList* selectorImages, TCustomImageList* predicateImages) {
  for (QV_custom_button* button : {buttonLoad, buttonSave, buttonReset, buttonShowMatched, buttonShowUnmatched, buttonSelect})
    button->setImageList(selectorImages);
  includePanel.setImages(predicateImages);
  excludePanel.setImages(predicateImages);
  listPanel.setImages(predicateImages);
}

void SelectorPanel::updateView(bool isModified) {
  // The mode's buttons show the selector: their clicks write nothing back into it.
  InvertedFlag showing(showingSelector);
  includePanel.updateView(isModified);
  excludePanel.updateView(isModified);
  listPanel.updateView(isModified);
  editName->SetText(selector != nullptr ? selector->name : UnicodeString());
  // Without a selector, the mode buttons keep whatever state they had.
  if (selector == nullptr) return;
  TRadioButton* radio = radios[static_cast<int>(selector->Mode)];
  // When the button is already checked, no click runs, and the pages keep the layout they already
  // have for that mode.
  if (radio->Checked()) return;
  // Checking the button runs its click handler, which lays the pages out for the mode.
  radio->SetChecked(true);
}

void SelectorPanel::forceEditorExit() {
  // A panel that is not on a form has no parent form, and nothing is done.
  if (TCustomForm* form = GetParentForm(panelMain)) form->SetActiveControl(nullptr);
}

bool SelectorPanel::actionRemoveOnExecute(TObject* sender) {
  TcxTabSheet* page = pageControl->ActivePage();
  if (page == tabInclude || page == tabExclude) {
    PredicatePanel& panel = page == tabInclude ? includePanel : excludePanel;
    // The include and exclude pages differ only in which predicate panel they forward to.
    if (!panel.buttonRemove->Enabled() || !panel.grid->Focused()) return false;
    panel.buttonRemoveOnClick(sender);
    return true;
  }
  // Any other page, a disabled Remove, or a grid without the focus leaves the shortcut to others.
  if (page != tabList || !listPanel.buttonRemove->Enabled() || !listPanel.grid->Focused()) return false;
  listPanel.buttonRemoveOnClick(sender);
  return true;
}

void SelectorPanel::modelLoaded() {
  includePanel.modelLoaded();
  excludePanel.modelLoaded();
}

void SelectorPanel::radioOnClick(TObject*) {
  if (selector == nullptr) return;
  // While the panel shows the selector, the buttons follow its mode and write nothing
  // back: as one of them is checked the one checked before still is, and the mode they
  // read then is not the selector's.
  if (!showingSelector) {
    predicate::Mode checked = predicate::Mode::All;
    // Button 0 has no test of its own: when none of buttons 1 to 4 is checked, the mode is All.
    for (int k = 1; k < 5; ++k)
      if (radios[k]->Checked()) checked = static_cast<predicate::Mode>(k);
    if (checked != selector->Mode) {
      selector->Mode = checked;
      reportModification();
    }
  }
  const predicate::Mode mode = selector->Mode;
  const bool listMode = mode == predicate::Mode::List;
  // The list tab is made visible first, and the active page is set before the other tabs are
  // hidden. This way the page being hidden is never the active one.
  tabList->SetTabVisible(true);
  if (listMode) {
    pageControl->SetActivePage(tabList);
    tabInclude->SetTabVisible(false);
    tabExclude->SetTabVisible(false);
  } else {
    tabInclude->SetTabVisible(true);
    tabExclude->SetTabVisible(true);
    pageControl->SetActivePage(tabInclude);
    tabList->SetTabVisible(false);
  }
  // The All, Active and Selected modes leave nothing to edit, so the pages and show-unmatched are
  // disabled for them.
  const bool editable = listMode || mode == predicate::Mode::Custom;
  buttonShowUnmatched->SetEnabled(editable);
  pageControl->SetEnabled(editable);
  // The page control's children are switched one by one as well, so that house buttons with
  // actions follow the page control.
  setEnabled(pageControl, editable);
  // The panels that show the selector are brought up to it by the view that checks the
  // button.
  if (editable && !showingSelector) updateView(false);
}

void SelectorPanel::buttonLoadOnClick(TObject*) {
  // The editor is left first, so that a pending in-place edit is committed before the selector is
  // read or replaced.
  forceEditorExit();
  if (selector == nullptr || plugin == nullptr) return;
  predicate::Selector* chosen = nullptr;
  // A failed command or an empty choice leaves the selector unchanged.
  if (!runCommand(parentControl, [&] { chosen = plugin->loadSelectorFromLibrary(); }) || chosen == nullptr)
    return;
  // Copied into a selector of its own first, so that memory running out during the copy
  // leaves the group whole, then taken over; the group keeps its list.
  predicate::Selector copy;
  try {
    copy.copyFrom(*chosen, false);
  } catch (const std::bad_alloc&) {
    showErrorOrExit(parentControl, "message.CantLoadFromLibrary");
    return;
  }
  selector->takeFrom(copy, false);
  // A loaded selector is not reported as a modification.
  updateView(false);
}

void SelectorPanel::buttonSaveOnClick(TObject*) {
  forceEditorExit();
  if (selector == nullptr || plugin == nullptr) return;
  // The dialog may give the selector the name it is saved under.
  runCommand(parentControl, [this] { plugin->saveSelectorToLibrary(selector); });
  // The name box is refreshed even when the save command failed.
  editName->SetText(selector->name);
}

void SelectorPanel::buttonResetOnClick(TObject*) {
  forceEditorExit();
  if (selector == nullptr) return;
  bool confirmed = false;
  if (!runCommand(parentControl, [&] {
        confirmed = utils::askYesNoQuestion(parentControl->Handle(), "message.ConfirmSelectorDataReset",
                                            UnicodeString(), UnicodeString());
      }) ||
      !confirmed)
    return;
  // The mode and the list stay; nothing here allocates, so the group is reset whole.
  const predicate::Mode mode = selector->Mode;
  // The list's ids are moved out before reset and moved back after it, so reset never sees them.
  std::unordered_set<predicate::ObjectId> ids = std::move(selector->List.ids);
  selector->reset();
  selector->Mode = mode;
  selector->List.ids = std::move(ids);
  updateView(true);
}

void SelectorPanel::buttonShowMatchedOnClick(TObject*) {
  forceEditorExit();
  if (selector == nullptr) return;
  runCommand(parentControl, [this] {
    std::vector<viewer::ObjectId> ids;
    // When matching does not complete, nothing is shown and no count is reported.
    if (!runMatching(parentControl->Handle(), {selector}, [&] { objectsInfo.getObjects(ids, *selector); })) return;
    objectsInfo.showObjectsAndResetRest(ids, true, false, false, false);
    // The count reported is the number of matched objects shown.
    reportCount(static_cast<int>(ids.size()));
  });
}

void SelectorPanel::buttonShowUnmatchedOnClick(TObject*) {
  forceEditorExit();
  if (selector == nullptr) return;
  // In list mode the list alone is the target; in the other modes the whole selector is.
  predicate::Predicate& target = selector->Mode == predicate::Mode::List
                                     ? static_cast<predicate::Predicate&>(selector->List)
                                     : static_cast<predicate::Predicate&>(*selector);
  runCommand(parentControl, [&] {
    std::vector<viewer::ObjectId> ids;
    const bool matched = runMatching(parentControl->Handle(), {&target}, [&] {
      // The target's Negation is held inverted only for the matching call, so the ids gathered are
      // those the target does not match.
      InvertedFlag negated(target.Negation);
      ids = matchingObjects(target);
    });
    if (matched) objectsInfo.showObjectsAndResetRest(ids, true, false, false, false);
  });
}

void SelectorPanel::buttonSelectOnClick(TObject*) {
  forceEditorExit();
  if (selector == nullptr) return;
  runCommand(parentControl, [this] {
    std::vector<viewer::ObjectId> ids;
    // The matched ids become the host's selection.
    if (runMatching(parentControl->Handle(), {selector}, [&] { objectsInfo.getObjects(ids, *selector); }))
      objectsInfo.selectObjects(ids, true);
  });
}

void SelectorPanel::setTabCaption(TcxTabSheet* tab, const char* key, int count) {
  UnicodeString caption = text(key);
  // For example, a count of 12 gives "Include (12)"; -1 leaves the caption bare.
  if (count != -1) caption += UnicodeString(u" (") + UnicodeString(static_cast<long long>(count)) + u")";
  tab->SetCaption(caption);
}

void SelectorPanel::predicatePanelOnObjectCountChanged(ObjectCountPanel* panel, int count) {
  // Any panel other than the include and exclude panels is taken for the list panel.
  if (panel == &includePanel)
    setTabCaption(tabInclude, "text.Include", count);
  else if (panel == &excludePanel)
    setTabCaption(tabExclude, "text.Exclude", count);
  else
    setTabCaption(tabList, "text.List", count);
  // A count of -1 from any member also makes the selector's own count unknown and is passed on.
  if (count == -1) {
    objectCount = -1;
    if (OnObjectCountChanged) OnObjectCountChanged(this, -1);
  }
}

void SelectorPanel::predicatePanelOnModified(ObjectCountPanel*, bool isModified) {
  // Each modification gives the selector a new GUID, and its count becomes unknown until it is
  // counted again.
  if (isModified && selector != nullptr) selector->guid = CreateGUID();
  modified = isModified;
  objectCount = -1;
  if (OnObjectCountChanged) OnObjectCountChanged(this, -1);
  if (OnModified) OnModified(this, isModified);
}

}  // namespace gui
