// The library dialog of collision tests and of selectors: the tree over a library.
#include "app/TformLibrary.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "app/Settings.h"
#include "app/gui_panel.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/assertions.h"
#include "selection/utils.h"

namespace library {

template <class T>
int Node<T>::comparator(const void* a, const void* b) {
  // qsort hands over pointers to the array's elements, which are themselves node pointers, hence
  // the extra dereference.
  const auto* x = *static_cast<const Node<T>* const*>(a);
  const auto* y = *static_cast<const Node<T>* const*>(b);
  return detail::compareNames(x->displayName(), y->displayName());
}

namespace {

// The grid's columns: a narrow fixed column, the names (the tree) and the dates.
constexpr int kColumnNone = 0, kColumnName = 1, kColumnDate = 2;
// Only the first column has a fixed width of 25. The other two have width 0 and carry a text key
// and a sample string.
const GRID_COLUMN kColumns[] = {
    {"None", nullptr, nullptr, 25, 0},
    {"Name", u"column.Name", u"88888888888888", 0, 0},
    {"Date", u"column.Date", u"8888-88-88 88:88:88:88", 0, 0},
};
// The error box of a file of the library that cannot be removed, or of the library's
// folder that cannot be listed to find an item's files: its path, the system's reason and
// what the library lists now.
void showNotRemoved(HWND owner, const CantRemoveFileException& error) {
  using Left = CantRemoveFileException::Left;
  // A failure to list the library's folder picks the Unlisted variant of each message.
  const bool listing = error.refused == CantRemoveFileException::Refused::listing;
  // Kept as is for Left::noItem.
  const char* key = "message.CantRemoveLibraryFile";
  switch (error.left) {
    case Left::item:
      key = listing ? "message.CantDeleteFromUnlistedLibrary" : "message.CantDeleteFromLibrary";
      break;
    case Left::notReplaced:
      key = listing ? "message.CantReplaceInUnlistedLibrary" : "message.CantReplaceInLibrary";
      break;
    case Left::besideIt: key = "message.LibraryItemSavedBeside"; break;
    case Left::noItem: break;
  }
  utils::showError(owner, key, error.path, error.reason);
}

INIT_GRID gridLayout() {
  // Zero-initialised first, so every field not set below stays 0. Two rows: one fixed header row
  // and one data row.
  INIT_GRID layout{};
  layout.ColCount = 3;
  layout.RowCount = 2;
  layout.AlignCol = kColumnName;
  layout.FixedCols = 1;
  layout.FixedRows = 1;
  // snprintf cuts the Id to the buffer's size and always ends it with a null.
  std::snprintf(layout.Id, sizeof layout.Id, "%s", "GridLibrary");
  layout.TreeCol = kColumnName;
  return layout;
}

}  // namespace

// ---- The dialog over a library -------------------------------------------------------------------

template <class T>
TformLibrary<T>::TformLibrary(Library<T>* library) : itemLibrary(library) {
  COLL_ASSERT(library != nullptr);
  updateFilter();
  Constraints().MinWidth = 400;
  Constraints().MinHeight = 400;
  createTree();
  OnShow = [this](TObject* sender) { formOnShow(sender); };

  const INIT_GRID layout = gridLayout();
  grid->init_grid(&layout, kColumns, nullptr, false);
  // Rows are as tall as the node image plus its gap, the same amount gridOnCellTextRect moves the
  // name's text right.
  grid->SetDefaultRowHeight(images->Width() + kImageGap);
  grid->OnCellData = gui::guarded([this](TObject* sender, GridCellData& data) { gridCellData(sender, data); });
  grid->OnCellFinish = gui::guarded([this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data) {
    gridOnCellFinish(sender, canvas, rect, data);
  });
  grid->OnCellTextRect = gui::guarded([this](TObject* sender, TRect& rect, GridCellData& data) {
    gridOnCellTextRect(sender, rect, data);
  });
  grid->OnSelectCellEx = gui::guarded([this](TObject*, GridSelectCell& cell) { gridOnSelectCell(cell.NewRow); });
  grid->setShowButtonAndMenu(false);

  filterEdit->OnChange = gui::guarded([this](TObject* sender) { filterEditOnChange(sender); });
  buttonInsert->OnClick = gui::guarded([this](TObject* sender) { buttonInsertOnClick(sender); });
  buttonReplace->OnClick = gui::guarded([this](TObject* sender) { buttonReplaceOnClick(sender); });
  buttonDelete->OnClick = gui::guarded([this](TObject* sender) { buttonDeleteOnClick(sender); });

  localize();
  placeSaveName();
  // -1 takes the grid's current node. With no current node, OK, Replace and Delete start disabled.
  gridOnSelectCell(-1);
  loadSettings();
  updateLook();
}

// Runs before the members go, so root's nodes are destroyed only after the grid has dropped them.
template <class T>
TformLibrary<T>::~TformLibrary() {
  // The grid forgets the tree before the nodes go; the items stay the library's.
  grid->forgetRoot();
}

template <class T>
void TformLibrary<T>::createTree() {
  // The grid lets go of the old tree before its nodes are deleted, so it never holds a deleted
  // node.
  grid->setRoot(nullptr);
  root.del_all_children();
  // cursor is the library's own iterator for the map. The loop walks it, so it ends at
  // items.end().
  const auto makeFolder = [this](const char* key, typename Library<T>::Map& items,
                                 typename Library<T>::Map::iterator& cursor) {
    // A null item marks the node as a folder: bold, no date and no item buttons.
    auto* folder = new Node<T>(nullptr, getText(key));
    folder->set_expanded(true);
    for (cursor = items.begin(); cursor != items.end(); ++cursor) folder->add_last_child(new Node<T>(cursor->second));
    // Sorts the folder's children by display name before the folder joins the root.
    folder->sort_branch(&Node<T>::comparator, true);
    root.add_last_child(folder);
    return folder;
  };
  builtInRoot = makeFolder("text.Library", itemLibrary->builtIn, itemLibrary->builtInCursor);
  userRoot = makeFolder("text.UserLibrary", itemLibrary->user, itemLibrary->userCursor);
}

template <class T>
void TformLibrary<T>::updateMode() {
  // Mode 1 is saving; any other value is loading.
  const bool saving = mode == 1;
  buttonReplace->SetVisible(saving);
  buttonInsert->SetVisible(saving);
  buttonOk->SetVisible(!saving);
  panelSaveName->SetVisible(saving);
  // Saving shows only the user's folder, since only user items can be replaced.
  grid->setRoot(saving ? userRoot : builtInRoot);
  gridOnSelectCell(-1);
  setActiveControl(saving ? static_cast<TWinControl*>(editSaveName) : grid);
}

template <class T>
void TformLibrary<T>::formOnShow(TObject*) {
  // The saved size and place came back when the dialog was made (its after-construction
  // step).
  if (itemToSave != nullptr) editSaveName->SetText(itemToSave->name);
  // editSaveName is filled first, so the mode shown opens with the item's current name.
  updateMode();
}

template <class T>
void TformLibrary<T>::updateFilter() {
  // An empty trimmed filter leaves the pattern null, which shows every node.
  filterPattern.reset();
  const UnicodeString text = filterEdit->Text().Trim();
  if (!text.IsEmpty())
    filterPattern = utils::createRegex(text, settings->filterCaseSensitive, settings->filterWholeWords);
  // Pre-order: a folder is marked before its items, which show it again when they match.
  for (Smp_Node* folder = root.first_child; folder != nullptr; folder = folder->next) {
    // Visits each folder, then its direct children; it goes only one level below the folders.
    for (Smp_Node* node = folder; node != nullptr; node = node == folder ? folder->first_child : node->next) {
      const bool shown = filterPattern == nullptr || detail::found(*filterPattern, static_cast<Node<T>*>(node)->displayName());
      if (!shown) {
        node->set_hidden(true);
        continue;
      }
      // A match unhides the node and every ancestor below the root, so an item that matches brings
      // back a folder whose own name did not. With a filter that matches item "Wall A" but not
      // folder "Library", the folder is hidden first and then shown again by its item.
      for (Smp_Node* up = node; up != nullptr && up != &root; up = up->parent) up->set_hidden(false);
    }
  }
}

template <class T>
Node<T>* TformLibrary<T>::currentNode() const {
  return static_cast<Node<T>*>(grid->get_current_node());
}

template <class T>
bool TformLibrary<T>::isUserItem(const Node<T>* node) const {
  return node != nullptr && node->item != nullptr && node->parent == userRoot;
}

template <class T>
void TformLibrary<T>::gridCellData(TObject*, GridCellData& data) {
  // Header rows keep the grid's own text.
  if (data.Row < grid->FixedRows()) return;
  const auto* node = static_cast<const Node<T>*>(grid->getNode(data.Row));
  if (node == nullptr) {
    data.SetEmptyText(u"No data");
    return;
  }
  switch (data.ColId) {
    case kColumnNone: data.CellType = GCT_FIXED; break;
    case kColumnName:
      // Highlighting applies only while a filter is active and the setting asks for it.
      data.Text = filterPattern != nullptr && settings->filterHighlightResults ? getHighlightedText(node->displayName())
                                                                               : node->displayName();
      if (node->item == nullptr) data.AddStateFlag(GSF_BOLD);
      data.DisableEditor();
      break;
    case kColumnDate:
      // Folders have no date, so their date cell stays empty.
      if (node->item != nullptr) data.Text = detail::dateTimeText(node->item->date);
      data.DisableEditor();
      break;
    default: break;
  }
}

template <class T>
void TformLibrary<T>::gridOnCellFinish(TObject*, TCanvas* canvas, TRect rect, GridCellData& data) {
  if (data.ColId != kColumnName) return;
  auto* node = static_cast<Node<T>*>(grid->getNode(data.Row));
  // The last argument tells the drawing whether the row is an item or a folder.
  if (node != nullptr) drawNodeImage(canvas, rect, node, node->item != nullptr);
}

template <class T>
void TformLibrary<T>::gridOnCellTextRect(TObject*, TRect& rect, GridCellData& data) {
  if (data.ColId == kColumnName && grid->getNode(data.Row) != nullptr) rect.left += images->Width() + kImageGap;
}

template <class T>
void TformLibrary<T>::gridOnSelectCell(int row) {
  // A negative row means the grid's current node, used when no new row is given.
  const auto* node = static_cast<const Node<T>*>(row < 0 ? grid->get_current_node() : grid->getNode(row));
  const bool item = node != nullptr && node->item != nullptr;
  buttonOk->SetEnabled(item);
  buttonReplace->SetEnabled(item);
  // OK and Replace take any item, built-in ones included; Delete takes only the user's items.
  buttonDelete->SetEnabled(isUserItem(node));
}

template <class T>
void TformLibrary<T>::filterEditOnChange(TObject*) {
  filterChanged();
}

template <class T>
template <class Store>
void TformLibrary<T>::saveItem(Store store) {
  // Every save gets a new GUID, a replaced item included.
  itemToSave->name = editSaveName->Text();
  itemToSave->guid = CreateGUID();
  try {
    store();
  } catch (const BeyondCapsException& error) {
    utils::showBeyondCaps(Handle(), error.beyond);
  } catch (const CantRemoveFileException& error) {
    showNotRemoved(Handle(), error);
  } catch (const std::exception&) {
    utils::showError(Handle(), "message.CantSaveToLibrary", UnicodeString());
  }
  // The dialog closes with OK whether or not store threw.
  SetModalResult(mrOk);
}

template <class T>
void TformLibrary<T>::buttonInsertOnClick(TObject*) {
  if (itemToSave == nullptr) return;
  saveItem([this] { itemLibrary->addItem(*itemToSave); });
}

template <class T>
void TformLibrary<T>::buttonReplaceOnClick(TObject*) {
  Node<T>* node = currentNode();
  if (itemToSave == nullptr || !isUserItem(node)) return;
  saveItem([this, node] { itemLibrary->replaceItem(node->item, *itemToSave); });
}

template <class T>
void TformLibrary<T>::buttonDeleteOnClick(TObject*) {
  Node<T>* node = currentNode();
  // Only the user's own items; the button may still show enabled for a row that has
  // just changed.
  if (!isUserItem(node) || !askDeleteQuestion(node->displayName())) return;
  // The error is held so the tree is updated first and the box is shown after.
  std::optional<CantRemoveFileException> notRemoved;
  try {
    itemLibrary->deleteItem(node->item);
  } catch (const CantRemoveFileException& error) {
    notRemoved = error;
  }
  // The row goes with the item; an item whose file stays is listed still, as the next
  // start lists it.
  if (!notRemoved || notRemoved->left == CantRemoveFileException::Left::noItem) {
    // The grid lets go of the row before the node goes.
    node->remove_prev_next_links();
    grid->ForceRedraw(true);
    delete node;
    // Button states follow the row that is current now.
    gridOnSelectCell(-1);
  }
  // Shown for every failure, including the ones where the row was removed.
  if (notRemoved) showNotRemoved(Handle(), *notRemoved);
}

// The member templates are defined in this file, so the two item types used are instantiated here.
template class TformLibrary<collision::Config>;
template class TformLibrary<predicate::Selector>;

}  // namespace library

