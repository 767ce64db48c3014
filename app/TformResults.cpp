// The results view: its controls and grid, the rebuild of both trees from the result
// set, the worker's progress and the pruning after it, the host view following the
// selected row, the grid's cells, checks, filter and sorting, and the export menu.
#include "app/TformResults.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/IntersectionThread.h"
#include "app/Plugin.h"
#include "app/gui_panel.h"
#include "app/pictures.h"
#include "base/number_format.h"
#include "base/path_parts.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/devex/cxSpinEdit.h"
#include "platform/devex/dxBar.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "selection/text_case.h"
#include "selection/utils.h"

namespace gui {

namespace {

// A collision whose solid's area is below this (square metres) is a sliver: removed.
constexpr double kMinArea = 5e-05;
// Cubic metres to cm³ and square metres to cm².
constexpr double kCubicCentimetres = 1000000.0;
constexpr double kSquareCentimetres = 10000.0;

// The image of `images` drawn in the volume cell of a collision whose solid has no volume.
constexpr int kZeroVolumeImage = 2;
// Its distance from the cell's right edge.
constexpr int kZeroVolumeImageInset = 3;

// Runs what may start the intersection worker. A worker that the system cannot start is
// told in a box; it stays, not running, with its requests, the collisions stay listed,
// and the next urgent request (a collision selected) or calculation starts one.
template <class Starting>
void startingWorker(HWND owner, Starting&& starting) {
  try {
    starting();
  } catch (const EThread& error) {
    utils::showError(owner, "message.CantStartWorker", error.Message);
  }
}

// The sibling plug-ins' display names.
const char16_t kQuillonName[] = u"Quillon";
const char16_t kVitrailName[] = u"Vitrail";

// The grid's columns: id, caption key, width sample, width, hidden at start.
const GRID_COLUMN kColumns[TformResults::ColumnCount] = {
    {"None", nullptr, u"8888", 0, 0},
    {"Check", u"column.Active", nullptr, 30, 0},
    {"Entity1", u"column.Entity1", u"8888888888888888888888888", 0, 0},
    {"Name1", u"column.Name1", u"888888888888888888", 0, 0},
    {"Guid1", u"column.Guid1", u"8888888888888888888888", 0, 0},
    {"ProjectName1", u"column.ProjectName1", u"88888", 0, 0},
    {"SourceFile1", u"column.SourceFile1", u"88888888888", 0, 1},
    {"Entity2", u"column.Entity2", u"8888888888888888888888888", 0, 0},
    {"Name2", u"column.Name2", u"888888888888888888", 0, 0},
    {"Guid2", u"column.Guid2", u"8888888888888888888888", 0, 0},
    {"ProjectName2", u"column.ProjectName2", u"88888", 0, 0},
    {"SourceFile2", u"column.SourceFile2", u"88888888888", 0, 1},
    {"Children", u"column.Count", u"88888", 0, 0},
    {"Volume", u"column.VolumeCm3", u"888888888888", 0, 0},
    {"Area", u"column.AreaCm2", u"888888888888", 0, 0},
    {"Point", u"column.ClashPoint", u"888888888888", 0, 0},
};

// The columns that the tree by object leaves out: the second object's.
constexpr int kFirstSecondObjectColumn = TformResults::ColEntity2;
constexpr int kLastSecondObjectColumn = TformResults::ColSourceFile2;

Plugin* checked(Plugin* plugin) {
  COLL_ASSERT(plugin != nullptr && plugin->settings != nullptr);
  return plugin;
}

node::Node* asNode(void* item) { return static_cast<node::Node*>(static_cast<Smp_Node*>(item)); }

UnicodeString wholeText(long long value) { return UnicodeString(value); }

// A quantity with two decimals as the user reads it; empty for 0.
UnicodeString quantityText(double value) { return UnicodeString(format_wartosc(value, 2)); }

int compareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// VCL's CompareIC: the texts compared character by character, letter case folded.
int compareIC(const UnicodeString& a, const UnicodeString& b) { return utils::compareText(a.str(), b.str()); }

// The name of the object's project (the last of its three related ids).
UnicodeString projectName(const solid::Object& object) { return solid::Object::getName(object.ids[2]); }

// The object's text that the column of the first object's group shows (2 to 6).
UnicodeString objectText(const solid::Object& object, int column) {
  switch (column) {
    case TformResults::ColEntity1: return object.entity;
    case TformResults::ColName1: return object.name;
    case TformResults::ColGuid1: return object.guid;
    case TformResults::ColProjectName1: return projectName(object);
    case TformResults::ColSourceFile1: return object.fileName;
    default: return UnicodeString();
  }
}

// A compared object column of the first object's group (2 to 6): project names and texts
// alike compare without letter case.
int compareObjects(const solid::Object& a, const solid::Object& b, int column) {
  return compareIC(objectText(a, column), objectText(b, column));
}

bool isObjectColumn(int column) { return column >= TformResults::ColEntity1 && column <= TformResults::ColSourceFile1; }

// --- Pictures of the image lists ---------------------------------------------------------

using pictures::addPicture;
using pictures::box;
using pictures::polygon;

// The eight images of the view: 0 auto-select, 1 workbook, 2 no volume, 3 export,
// 4 BCF topics, 5 views, 6 view options, 7 list options.
void drawImages(TImageList* list) {
  list->SetSize(16, 16);
  addPicture(list, [](TCanvas* c) {  // a pointer over a dashed selection
    for (int x = 1; x < 12; x += 3) box(c, 0x808080, 0x808080, x, 1, x + 2, 2);
    polygon(c, 0x202020, {{5, 4}, {5, 15}, {8, 12}, {10, 15}, {12, 14}, {10, 11}, {13, 11}});
  });
  addPicture(list, [](TCanvas* c) {  // a green sheet with rows
    box(c, 0x2E7D32, 0xFFFFFF, 1, 1, 15, 15);
    box(c, 0x2E7D32, 0x2E7D32, 1, 1, 15, 5);
    for (int y : {8, 11}) box(c, 0x66BB6A, 0x66BB6A, 3, y, 13, y + 1);
  });
  addPicture(list, [](TCanvas* c) {  // a warning triangle
    polygon(c, 0x00A5E6, {{8, 1}, {15, 14}, {1, 14}});
    box(c, 0x202020, 0x202020, 7, 5, 9, 10);
    box(c, 0x202020, 0x202020, 7, 11, 9, 13);
  });
  addPicture(list, [](TCanvas* c) {  // an arrow leaving a tray
    box(c, 0x505050, 0xF0F0F0, 1, 8, 12, 15);
    polygon(c, 0x1F7A1F, {{6, 9}, {12, 3}, {10, 1}, {15, 1}, {15, 6}, {13, 4}, {7, 10}});
  });
  addPicture(list, [](TCanvas* c) {  // a speech bubble: a topic
    box(c, 0x8A4A00, 0xF6D9A8, 1, 2, 15, 11);
    polygon(c, 0x8A4A00, {{4, 10}, {8, 10}, {4, 14}});
  });
  addPicture(list, [](TCanvas* c) {  // a camera: a view
    box(c, 0x404040, 0x707070, 1, 5, 12, 14);
    polygon(c, 0x404040, {{12, 8}, {15, 5}, {15, 14}, {12, 11}});
    box(c, 0xFFFFFF, 0xC0C0C0, 4, 7, 8, 11);
  });
  addPicture(list, [](TCanvas* c) {  // an eye
    c->Brush()->SetColor(0xFFFFFF);
    c->Pen()->SetColor(0x404040);
    c->Ellipse(1, 4, 15, 12);
    c->Brush()->SetColor(0xA05A1E);
    c->Ellipse(5, 5, 11, 11);
  });
  addPicture(list, [](TCanvas* c) {  // a list
    for (int y : {2, 7, 12}) {
      box(c, 0xA05A1E, 0xA05A1E, 1, y, 4, y + 3);
      box(c, 0x505050, 0x505050, 6, y + 1, 15, y + 2);
    }
  });
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

TformResults::TformResults(Plugin* plugin)
    : vcl_qv::Window(checked(plugin)),
      pluginObject(plugin),
      settings(plugin->settings.get()),
      results(&plugin->collision.results) {
  SetName(u"formResults");
  buildControls();
  setUpGrid();
  buildOptionControls();
  prepareRibbonPopups();
  collisionsRoot.text = getText("text.Collisions");
  objectsRoot.text = getText("text.Objects");
  takeSettings();
  const UnicodeString exportTo = getText("text.ExportToPlugin");
  itemExportBcf->Caption = UnicodeString(utils::detail::fillTextPlaces(exportTo.str(), {kQuillonName}));
  itemExportVitrail->Caption = UnicodeString(utils::detail::fillTextPlaces(exportTo.str(), {kVitrailName}));
  itemExportVitrail->Visible = !pluginObject->isHesper();
  updateExportButton();
}

TformResults::~TformResults() {
  solid::IntersectionThread::abortCalculations();
  Timer1->SetEnabled(false);
  grid->forgetRoot();
  hiddenColumns.clear();
  objectNodes.clear();
  solids.clear();
  collisionsRoot.del_all_children();
  objectsRoot.del_all_children();
  delete ribbon;
  ribbon = nullptr;
}

void TformResults::buildControls() {
  SetClientSize(989, 491);
  Font()->SetName(u"Tahoma");
  Font()->SetHeight(-11);  // 8 pt

  images = new TImageList(this);
  drawImages(images);

  panelTop = new QV_Panel(this);
  panelTop->SetParent(this);
  panelTop->SetAlign(TAlign::alTop);
  panelTop->SetHeight(38);
  panelTop->SetBevelOuter(TBevelCut::bvNone);
  panelTop->SetBorderWidth(3);

  // Tool buttons of a panel, placed from its left or right edge in the order made.
  int left = 0;
  const auto toolButton = [&](TWinControl* parent, TAlign align, const char16_t* caption, const char16_t* hint,
                              int image) {
    auto* button = new QV_custom_button(this);
    button->SetParent(parent);
    button->setImageList(images);
    button->setImageIndex(image);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetAutoSize(true);
    button->SetLeft(align == TAlign::alLeft ? left : parent->Width() - left);
    left += button->Width() + 1;
    button->SetAlign(align);
    return button;
  };
  const auto separator = [&](TWinControl* parent, TAlign align) {
    auto* button = toolButton(parent, align, u"", u"", -1);
    button->setSeparator(true);
    button->SetEnabled(false);
    return button;
  };
  buttonListOptions = toolButton(panelTop, TAlign::alLeft, u"button.ListOptions.caption", u"button.ListOptions.hint", 7);
  buttonListOptions->SetWholeBtnDropDown(true);
  buttonViewOptions = toolButton(panelTop, TAlign::alLeft, u"button.ViewOptions.caption", u"button.ViewOptions.hint", 6);
  buttonViewOptions->SetWholeBtnDropDown(true);
  sep3 = separator(panelTop, TAlign::alLeft);
  buttonAutoSelect = toolButton(panelTop, TAlign::alLeft, u"button.AutoSelectResults.caption",
                                u"button.AutoSelectResults.hint", 0);
  buttonAutoSelect->SetGroupIndex(1);
  buttonAutoSelect->SetAllowAllUp(true);
  buttonAutoSelect->OnClick = guarded([this](TObject* sender) { buttonAutoSelectOnClick(sender); });
  left = 0;
  buttonExport = toolButton(panelTop, TAlign::alRight, u"button.Export.caption", u"button.Export.hint", 3);
  buttonExport->SetWholeBtnDropDown(true);
  buildExportMenu();
  buttonExport->SetPopupMenu(popupExport);

  panelLine = new QV_Panel(this);
  panelLine->SetParent(this);
  panelLine->SetAlign(TAlign::alTop);
  panelLine->SetTop(38);
  panelLine->SetHeight(2);
  panelLine->SetBevelOuter(TBevelCut::bvLowered);

  progressBar = new TProgressBar(this);
  progressBar->SetParent(this);
  progressBar->SetAlign(TAlign::alBottom);
  progressBar->SetHeight(8);
  progressBar->SetVisible(false);

  QV_Panel1 = new QV_Panel(this);
  QV_Panel1->SetParent(this);
  QV_Panel1->SetAlign(TAlign::alBottom);
  QV_Panel1->SetHeight(38);
  QV_Panel1->SetTop(ClientHeight() - 46);
  QV_Panel1->SetBevelOuter(TBevelCut::bvNone);
  QV_Panel1->SetBorderWidth(3);

  // The bottom strip from the right: the check box, a separator, then the minimum volume
  // as "label [edit] cm³"; the unused filter field lies hidden at the left.
  const auto label = [&](const char16_t* caption) {
    auto* l = new TLabel(this);
    l->SetParent(QV_Panel1);
    l->SetCaption(caption);
    l->SetLayout(TTextLayout::tlCenter);
    return l;
  };
  const auto placeFromRight = [&](TControl* control, int width, int height) {
    left += width;
    control->SetBounds(QV_Panel1->Width() - left, (QV_Panel1->Height() - height) / 2, width, height);
    control->SetAnchors(akTop | akRight);
    left += 4;
  };
  left = 3;
  checkShowOnlyActive = new TCheckBox(this);
  checkShowOnlyActive->SetParent(QV_Panel1);
  checkShowOnlyActive->SetCaption(u"text.ShowOnlyActiveCollisions");
  checkShowOnlyActive->OnClick = guarded([this](TObject* sender) { checkShowOnlyActiveOnClick(sender); });
  placeFromRight(checkShowOnlyActive, 220, 17);
  sep1 = new QV_custom_button(this);
  sep1->SetParent(QV_Panel1);
  sep1->setSeparator(true);
  sep1->SetEnabled(false);
  placeFromRight(sep1, 8, 32);
  Label2 = label(u"text.cm3");
  placeFromRight(Label2, 24, 21);
  editMinVolume = new TcxSpinEdit(this);
  editMinVolume->SetParent(QV_Panel1);
  placeFromRight(editMinVolume, 90, 21);
  labelMinVolume = label(u"text.MinVolume");
  placeFromRight(labelMinVolume, 110, 21);
  labelMinVolume->SetAlignment(TAlignment::taRightJustify);

  Label1 = label(u"text.FilterColon");
  Label1->SetBounds(3, 8, 40, 21);
  Label1->SetVisible(false);
  editFilter = new TEdit(this);
  editFilter->SetParent(QV_Panel1);
  editFilter->SetBounds(46, 8, 150, 21);
  editFilter->SetVisible(false);
  sep2 = new QV_custom_button(this);
  sep2->SetParent(QV_Panel1);
  sep2->setSeparator(true);
  sep2->SetBounds(200, 3, 8, 32);
  sep2->SetVisible(false);

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(500);
  Timer1->OnTimer = guarded([this](TObject* sender) { Timer1OnTimer(sender); });
}

void TformResults::buildExportMenu() {
  popupExport = new TPopupMenu(this);
  popupExport->Images = images;
  // Each item runs its handler guarded.
  const auto item = [this](const char16_t* caption, int image, TNotifyEvent onClick) {
    return addMenuItem(popupExport, caption, image, std::move(onClick));
  };
  itemExportBcf = item(u"text.ExportToBcf", 4, [this](TObject* sender) { itemExportBcfOnClick(sender); });
  itemExportVitrail = item(u"text.ExportToVitrail", 5, [this](TObject* sender) { itemExportVitrailOnClick(sender); });
  itemExportSeparator = item(u"-", -1, nullptr);
  itemExportToExcelWithoutImages = item(u"text.ExportToExcelWithoutImages", 1, [this](TObject* sender) {
    itemExportToExcelWithoutImagesOnClick(sender);
  });
  itemExportExcelWithImages = item(u"text.ExportToExcelWithImages", 1, [this](TObject* sender) {
    itemExportExcelWithImagesOnClick(sender);
  });
}

void TformResults::setUpGrid() {
  grid = new QV_tree_grid(this);
  grid->SetParent(this);
  grid->SetAlign(TAlign::alClient);
  grid->setShowBorder(false);
  grid->OnCellData = guarded([this](TObject* sender, GridCellData& cell) { gridOnCellData(sender, cell); });
  grid->OnCellFinish = guarded([this](TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell) {
    gridOnCellFinish(sender, canvas, rect, cell);
  });
  grid->OnSelectCellEx = guarded([this](TObject* sender, GridSelectCell& cell) { gridOnSelectCell(sender, cell); });
  grid->OnCheckboxClick = guarded([this](TObject* sender, GridCellData& cell) { gridOnCheckboxClick(sender, cell); });
  grid->OnNodeCount =
      guarded([this](TObject* sender, Smp_Node* node, bool& show) { gridOnNodeCount(sender, node, show); });
  grid->OnSortCol = guarded([this](TObject* sender, int column, void* a, void* b) {
    return gridSortColCollisions(sender, column, a, b);
  });

  INIT_GRID init{};
  init.ColCount = ColumnCount;
  init.RowCount = 2;
  init.AlignCol = -2;  // every column marked Align shares the free width
  init.FixedCols = 1;
  init.FixedRows = 1;
  std::snprintf(init.Id, sizeof init.Id, "%s", "GridResults");
  init.TreeCol = ColEntity1;
  grid->init_grid(&init, kColumns, &collisionsRoot, false);
  grid->Columns()->Items(ColName1)->Align = true;
  grid->Columns()->Items(ColName2)->Align = true;
  grid->setAlignColMinWidth(100);
  grid->setUseChecks(false);
}

void TformResults::updateExportButton() { buttonExport->SetEnabled(!results->empty()); }

// --- The results ---------------------------------------------------------------------------------

void TformResults::clearResults() {
  solid::IntersectionThread::abortCalculations();
  // The grid lets go of the nodes before they go.
  grid->setRoot(nullptr);
  collisionsRoot.childCount = 0;
  collisionsRoot.del_all_children();
  objectsRoot.childCount = 0;
  objectsRoot.del_all_children();
  objectNodes.clear();
  solids.clear();
}

void TformResults::forgetShownResultWhenEmpty(bool wasShowing) {
  if (collisionsRoot.first_child != nullptr) return;
  if (wasShowing || pluginObject->currentNode != nullptr) pluginObject->updateView(nullptr);
}

void TformResults::updateResults() {
  const bool wasShowing = pluginObject->currentNode != nullptr;
  clearResults();

  for (const collisions::CollisionResult& pair : *results) {
    solid::Solid* s = solids.add(std::min(pair.id1, pair.id2), std::max(pair.id1, pair.id2));
    s->generateAsync(solid::Normal);
  }
  int number = 0;
  for (solid::Solid* s : solids.solids) collisionsRoot.appendChild(new node::Collision(++number, s));
  for (solid::Solid* s : solids.solids) {
    for (const auto& [id, other] : {std::pair{s->id1, s->id2}, std::pair{s->id2, s->id1}}) {
      node::Object*& object = objectNodes[id];
      if (object == nullptr) object = static_cast<node::Object*>(objectsRoot.appendChild(new node::Object(id)));
      object->addSolid(s, other);
    }
  }

  changeView();
  forgetShownResultWhenEmpty(wasShowing);
  showMinVolume();

  // With no pairs the worker starts with nothing to do and ends at once.
  solid::IntersectionThread* worker = solid::IntersectionThread::getThread();
  progressBar->SetPosition(0);
  progressBar->SetMax(static_cast<int>(worker->getCount()));
  progressBar->SetVisible(true);
  Timer1->SetEnabled(true);
  startingWorker(Handle(), [worker] { worker->start(); });
  updateExportButton();
}

node::Node* TformResults::nodeOfRow(int row) const {
  Smp_Node* n = row == -1 ? grid->get_current_node() : grid->getNode(row);
  return static_cast<node::Node*>(n);
}

void TformResults::updateView(int row) {
  if (collisionsRoot.first_child == nullptr) return;
  pluginObject->updateView(nodeOfRow(row));
}

void TformResults::updateViewAndZoom(int row) {
  if (collisionsRoot.first_child == nullptr) return;
  node::Node* n = nodeOfRow(row);
  pluginObject->updateView(n);
  pluginObject->updateZoom(n);
}

void TformResults::generateSolids(int row) {
  node::Node* start = nodeOfRow(row);
  if (start == nullptr || start->getType() == node::RootType) return;
  startingWorker(Handle(), [start] {
    for (Smp_Node* n = start; n != nullptr && (n == start || n->level > start->level); n = n->get_next()) {
      auto* each = static_cast<node::Node*>(n);
      if (each->getType() == node::CollisionType)
        static_cast<node::Collision*>(each)->solid->generateAsync(solid::Urgent);
    }
  });
}

void TformResults::onSelectionChanged() {
  const int count = get_selected(host(), nullptr, 0);
  if (count != 1) return;
  std::vector<viewer::ObjectId> ids(1);
  if (get_selected(host(), ids.data(), 1) != 1) return;
  const auto found = objectNodes.find(ids[0]);
  if (found == objectNodes.end()) return;
  // The host view stays as it is while only the colliding objects are shown.
  const bool keepView = settings->showCollidingObjects && !settings->showNonCollidingObjects;
  TSelectCellExEvent handler = grid->OnSelectCellEx;
  if (keepView) grid->OnSelectCellEx = nullptr;
  grid->select_node(found->second, false, false);
  if (keepView) grid->OnSelectCellEx = handler;
}

void TformResults::changeView() {
  if (settings->viewType == ViewType::Objects) {
    // The user's own states are saved when this view hides the columns; while they stay
    // hidden by it (a rebuild, the same button again), its own hiding is never saved.
    const bool save = hiddenColumns.empty();
    for (int column = kFirstSecondObjectColumn; column <= kLastSecondObjectColumn; ++column) {
      if (save) hiddenColumns[column] = grid->getColHidden(column);
      grid->ColDisable(column, true);
    }
    grid->OnSortCol = guarded([this](TObject* sender, int column, void* a, void* b) {
      return gridSortColObjects(sender, column, a, b);
    });
    grid->setRoot(&objectsRoot);
  } else {
    grid->OnSortCol = guarded([this](TObject* sender, int column, void* a, void* b) {
      return gridSortColCollisions(sender, column, a, b);
    });
    grid->setRoot(&collisionsRoot);
    // Columns the tree by object did not hide are the user's as they stand.
    if (!hiddenColumns.empty()) {
      for (int column = kFirstSecondObjectColumn; column < kLastSecondObjectColumn; ++column)
        grid->ColEnable(column, false);
      // The second source file, hidden at start, stays hidden unless the user showed it.
      grid->ColEnable(kLastSecondObjectColumn, true);
      for (const auto& [column, hidden] : hiddenColumns) grid->setColHidden(column, hidden);
      // Given back once: later changes of the user's are not undone by a later rebuild.
      hiddenColumns.clear();
    }
  }
  updateViewAndZoom(-1);
}

void TformResults::Timer1OnTimer(TObject*) {
  if (solid::IntersectionThread* worker = solid::IntersectionThread::thread.load()) {
    // Reading the worker's count never makes a worker; only this thread deletes one.
    progressBar->SetPosition(progressBar->Max() - static_cast<int>(worker->getCount()));
    grid->Invalidate();
    return;
  }
  // An export reads the tree: the nodes stay until it ends, and a later tick prunes.
  if (exportRunning()) return;
  progressBar->SetPosition(progressBar->Max());
  progressBar->SetVisible(false);
  Timer1->SetEnabled(false);
  const bool wasShowing = pluginObject->currentNode != nullptr;
  removeCollisionsWithoutSolids();
  forgetShownResultWhenEmpty(wasShowing);
  updateViewAndZoom(-1);
  invalidate(host());
}

void TformResults::removeCollisionsWithoutSolids() {
  const double minVolume = pluginObject->collision.MinVolume;
  std::vector<node::Node*> removed;
  for (Smp_Node* n = collisionsRoot.first_child; n != nullptr;) {
    auto* each = static_cast<node::Node*>(n);
    if (each->getType() != node::CollisionType) {
      n = n->get_next();
      continue;
    }
    auto* collision = static_cast<node::Collision*>(each);
    if (collision->solid->getHandle() == nullptr || collision->getArea() < kMinArea ||
        collision->getVolume() < minVolume)
      removed.push_back(collision);
    // On with the node after the collision's subtree.
    n = n->get_next_parental_node();
  }
  // The grid recounts without them before they are freed, so that no row keeps one.
  for (node::Node* n : removed) n->set_hidden(true);
  grid->ForceRedraw(true);
  for (node::Node* n : removed) delete n;
}

void TformResults::onPluginUnload() {
  Timer1->SetEnabled(false);
  progressBar->SetVisible(false);
  clearResults();
}

// --- Grid events -----------------------------------------------------------------------------------

void TformResults::gridOnCellData(TObject*, GridCellData& cell) {
  if (cell.Row == 0) return;
  node::Node* n = nodeOfRow(cell.Row);
  if (n == nullptr) {
    cell.SetEmptyText(u"No data");
    return;
  }
  const int type = n->getType();
  const auto rightAligned = [&](const UnicodeString& text) {
    cell.Text = text;
    cell.AddTextFlag(DT_RIGHT);
  };
  const auto checkBox = [&](node::State state) {
    cell.AddStateFlag(GSF_CHECKBOX);
    switch (state) {
      case node::Checked: cell.CheckboxState = 1; break;
      case node::Unchecked: cell.CheckboxState = 0; break;
      case node::Mixed: cell.CheckboxState = 2; break;
      default: cell.CheckboxState = GCB_NONE; break;
    }
  };
  const int column = cell.ColId;
  switch (column) {
    case ColNone:
      cell.CellType = GCT_FIXED;
      if (type == node::CollisionType) rightAligned(wholeText(static_cast<node::Collision*>(n)->number));
      return;
    case ColCheck:
      if (type == node::RootType || type == node::CollisionType) checkBox(n->getState());
      return;
    case ColChildren:
      if (type == node::CollisionType || n->childCount != 0) cell.Text = wholeText(n->childCount);
      return;
    case ColVolume:
      if (type != node::ObjectType) rightAligned(quantityText(n->getVolume() * kCubicCentimetres));
      return;
    case ColArea:
      if (type != node::ObjectType) rightAligned(quantityText(n->getArea() * kSquareCentimetres));
      return;
    case ColPoint:
      if (type == node::CollisionType || type == node::SolidType) cell.Text = node::getCenterString(n);
      return;
    default:
      break;
  }
  // The object columns: the first object's group (2 to 6), the second's (7 to 11).
  if (type == node::RootType) {
    if (column == ColEntity1) cell.Text = static_cast<node::Root*>(n)->text;
  } else if (type == node::CollisionType) {
    const auto* c = static_cast<node::Collision*>(n);
    if (isObjectColumn(column)) cell.Text = objectText(c->objectA->object, column);
    else cell.Text = objectText(c->objectB->object, column - (ColEntity2 - ColEntity1));
  } else if (isObjectColumn(column)) {
    cell.Text = objectText(*n->getObject(), column);
  }
}

void TformResults::gridOnCellFinish(TObject*, TCanvas* canvas, TRect rect, GridCellData& cell) {
  if (cell.ColId != ColVolume || cell.Row == 0) return;
  node::Node* n = nodeOfRow(cell.Row);
  if (n == nullptr || n->getType() != node::CollisionType) return;
  solid::Solid* s = static_cast<node::Collision*>(n)->solid;
  if (s->getHandle() == nullptr || s->getVolume() != 0.0) return;
  const int x = rect.right - kZeroVolumeImageInset - images->Width();
  const int y = rect.top + (rect.Height() - images->Height()) / 2;
  images->Draw(canvas, x, y, kZeroVolumeImage);
}

void TformResults::gridOnSelectCell(TObject*, GridSelectCell& cell) {
  generateSolids(cell.NewRow);
  updateViewAndZoom(cell.NewRow);
  grid->Invalidate();
}

void TformResults::gridOnCheckboxClick(TObject*, GridCellData& cell) {
  node::Node* n = nodeOfRow(cell.Row);
  if (n == nullptr || (n->getType() != node::CollisionType && n->getType() != node::RootType)) return;
  n->setState(n->getState() == node::Checked ? node::Unchecked : node::Checked);
  if (settings->showOnlyActiveCollisions)
    grid->ForceRedraw(true);
  else
    grid->Invalidate();
}

void TformResults::gridOnNodeCount(TObject*, Smp_Node* n, bool& show) {
  auto* each = static_cast<node::Node*>(n);
  if (each->getType() != node::CollisionType) return;
  const double minVolume = pluginObject->collision.MinVolume;
  if ((settings->showOnlyActiveCollisions && each->getState() != node::Checked) ||
      (minVolume != 0.0 && each->getVolume() < minVolume))
    show = false;
}

int TformResults::gridSortColCollisions(TObject*, int column, void* a, void* b) {
  node::Node* x = asNode(a);
  node::Node* y = asNode(b);
  if (x->getType() != node::CollisionType || y->getType() != node::CollisionType) return 0;
  auto* ca = static_cast<node::Collision*>(x);
  auto* cb = static_cast<node::Collision*>(y);
  if (column == ColNone) return ca->number - cb->number;
  if (isObjectColumn(column)) return compareObjects(ca->objectA->object, cb->objectA->object, column);
  if (column >= ColEntity2 && column <= ColSourceFile2)
    return compareObjects(ca->objectB->object, cb->objectB->object, column - (ColEntity2 - ColEntity1));
  if (column == ColChildren) return static_cast<int>(ca->childCount) - static_cast<int>(cb->childCount);
  if (column == ColVolume) return compareNumbers(ca->getVolume(), cb->getVolume());
  if (column == ColArea) return compareNumbers(ca->getArea(), cb->getArea());
  return 0;
}

int TformResults::gridSortColObjects(TObject*, int column, void* a, void* b) {
  node::Node* x = asNode(a);
  node::Node* y = asNode(b);
  const int type = x->getType();
  if (type != y->getType() || (type != node::ObjectType && type != node::SolidType)) return 0;
  if (isObjectColumn(column)) return compareObjects(*x->getObject(), *y->getObject(), column);
  if (column == ColChildren && type == node::ObjectType)
    return static_cast<int>(x->childCount) - static_cast<int>(y->childCount);
  if (column == ColVolume) return compareNumbers(x->getVolume(), y->getVolume());
  if (column == ColArea) return compareNumbers(x->getArea(), y->getArea());
  return 0;
}

// --- The export menu ---------------------------------------------------------------------------------

UnicodeString TformResults::prepareFileNameToExport() {
  const UnicodeString collision = getText("text.Collision");
  const UnicodeString loaded = pluginObject->getLoadedIfcFileName();
  const std::u16string name(split_path(loaded.c_str()).name);
  if (name.empty()) return collision;
  return UnicodeString(name) + u" - " + collision;
}

void TformResults::itemExportToExcelWithoutImagesOnClick(TObject*) { exportToFile(prepareFileNameToExport(), false); }

void TformResults::itemExportExcelWithImagesOnClick(TObject*) { exportToFile(prepareFileNameToExport(), true); }

}  // namespace gui
