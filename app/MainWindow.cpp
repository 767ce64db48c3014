// The main window: its controls and images, the calculate commands, the test's library
// and file commands, and the pages of the two groups and of the results.
#include "app/MainWindow.h"

#include <cmath>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

#include "app/Plugin.h"
#include "app/pictures.h"
#include "app/TformOptions.h"
#include "app/TformResults.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_standard_grid.h"
#include "engine/CollisionsImpl.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/devex/cxSpinEdit.h"
#include "platform/devex/devex.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"
#include "selection/library.h"
#include "selection/objects_info.h"
#include "selection/utils.h"

namespace gui {

namespace {

// The tolerance is shown in millimetres, kept in metres.
constexpr double kMillimetres = 1000.0;
constexpr double kMaxEpsilonMm = 500.0;
// The edit keeps three decimals of a millimetre.
constexpr int kEpsilonDecimals = 3;

// --- Pictures of the image lists ---------------------------------------------------------

using pictures::addPicture;
using pictures::box;
using pictures::polygon;

void eye(TCanvas* c, bool crossed) {
  c->Brush()->SetColor(0xFFFFFF);
  c->Pen()->SetColor(0x404040);
  c->Ellipse(1, 4, 15, 12);
  c->Brush()->SetColor(0xA05A1E);
  c->Ellipse(5, 5, 11, 11);
  if (!crossed) return;
  c->Pen()->SetColor(0x2020D0);
  c->Pen()->SetWidth(2);
  c->MoveTo(2, 14);
  c->LineTo(14, 2);
  c->Pen()->SetWidth(1);
}

void pointer(TCanvas* c) { polygon(c, 0x202020, {{4, 1}, {4, 14}, {7, 11}, {9, 15}, {11, 14}, {9, 10}, {13, 10}}); }

void plus(TCanvas* c, TColor colour) {
  box(c, colour, colour, 7, 2, 10, 15);
  box(c, colour, colour, 2, 7, 15, 10);
}

void cross(TCanvas* c, TColor colour) {
  polygon(c, colour, {{2, 4}, {4, 2}, {8, 6}, {12, 2}, {14, 4}, {10, 8}, {14, 12}, {12, 14}, {8, 10}, {4, 14}, {2, 12}, {6, 8}});
}

void checkBox(TCanvas* c, TColor face, bool ticked, TColor tick) {
  box(c, 0x707070, face, 2, 2, 15, 15);
  if (!ticked) return;
  c->Pen()->SetColor(tick);
  c->Pen()->SetWidth(2);
  c->MoveTo(5, 8);
  c->LineTo(8, 11);
  c->LineTo(13, 5);
  c->Pen()->SetWidth(1);
}

// 0 calculate, 1 calculate the selection, 2 (unused), 3 storey, 4 (unused).
void drawMainImages(TImageList* list) {
  list->SetSize(16, 16);
  addPicture(list, [](TCanvas* c) { polygon(c, 0x1F8A1F, {{3, 1}, {14, 8}, {3, 15}}); });
  addPicture(list, [](TCanvas* c) {
    for (int x = 1; x < 15; x += 3) box(c, 0x808080, 0x808080, x, 1, x + 2, 2);
    polygon(c, 0x1F8A1F, {{4, 4}, {14, 10}, {4, 15}});
  });
  addPicture(list, [](TCanvas*) {});
  addPicture(list, [](TCanvas* c) {
    for (int y : {3, 8, 13}) box(c, 0x505050, 0xC0C0C0, 1, y, 15, y + 2);
  });
  addPicture(list, [](TCanvas*) {});
}

// 0 load, 1 save, 2 reset the selector, 3 show, 4 show the rest, 5 select, 6 (unused),
// 7 reset the test.
void drawSelectorImages(TImageList* list) {
  list->SetSize(16, 16);
  addPicture(list, [](TCanvas* c) {  // an open folder
    box(c, 0x2080C0, 0x60C0F0, 1, 4, 15, 14);
    box(c, 0x2080C0, 0x2080C0, 1, 3, 7, 5);
  });
  addPicture(list, [](TCanvas* c) {  // a disk
    box(c, 0x804020, 0xC06030, 1, 1, 15, 15);
    box(c, 0xFFFFFF, 0xFFFFFF, 4, 2, 12, 7);
    box(c, 0x404040, 0x404040, 5, 10, 11, 15);
  });
  addPicture(list, [](TCanvas* c) { cross(c, 0x2020C0); });
  addPicture(list, [](TCanvas* c) { eye(c, false); });
  addPicture(list, [](TCanvas* c) { eye(c, true); });
  addPicture(list, [](TCanvas* c) { pointer(c); });
  addPicture(list, [](TCanvas*) {});
  addPicture(list, [](TCanvas* c) {  // a page wiped clean
    box(c, 0x606060, 0xFFFFFF, 3, 1, 13, 15);
    cross(c, 0x2020C0);
  });
}

// 0 insert, 1 remove, 2 up, 3 down, 4 show, 5 show the rest, 6 select, 7 to 9 the grids'
// check boxes (unticked, ticked, greyed), 10 (unused), 11 select all.
void drawPredicateImages(TImageList* list) {
  list->SetSize(16, 16);
  addPicture(list, [](TCanvas* c) { plus(c, 0x1F8A1F); });
  addPicture(list, [](TCanvas* c) { cross(c, 0x2020C0); });
  addPicture(list, [](TCanvas* c) { polygon(c, 0xA05A1E, {{8, 2}, {14, 9}, {10, 9}, {10, 14}, {6, 14}, {6, 9}, {2, 9}}); });
  addPicture(list, [](TCanvas* c) { polygon(c, 0xA05A1E, {{8, 14}, {14, 7}, {10, 7}, {10, 2}, {6, 2}, {6, 7}, {2, 7}}); });
  addPicture(list, [](TCanvas* c) { eye(c, false); });
  addPicture(list, [](TCanvas* c) { eye(c, true); });
  addPicture(list, [](TCanvas* c) { pointer(c); });
  addPicture(list, [](TCanvas* c) { checkBox(c, 0xFFFFFF, false, 0); });
  addPicture(list, [](TCanvas* c) { checkBox(c, 0xFFFFFF, true, 0x1F8A1F); });
  addPicture(list, [](TCanvas* c) { checkBox(c, 0xE0E0E0, true, 0x909090); });
  addPicture(list, [](TCanvas*) {});
  addPicture(list, [](TCanvas* c) {
    for (int y : {2, 7, 12}) {
      box(c, 0x1F8A1F, 0x1F8A1F, 1, y, 4, y + 3);
      box(c, 0x505050, 0x505050, 6, y + 1, 15, y + 2);
    }
  });
}

Plugin* checked(Plugin* plugin) {
  COLL_ASSERT(plugin != nullptr && plugin->settings != nullptr);
  return plugin;
}

TLabel* label(TWinControl* parent, const char16_t* caption) {
  auto* made = new TLabel(parent);
  made->SetParent(parent);
  made->SetCaption(caption);
  made->SetLayout(TTextLayout::tlCenter);
  return made;
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

TformMainWindow::TformMainWindow(Plugin* plugin)
    : TformMain(checked(plugin), static_cast<TForm*>(nullptr)),
      pluginObject(plugin),
      firstPanel(plugin),
      secondPanel(plugin) {
  SetName(u"formMain");
  buildControls();
  firstPanel.setParentControl(tabFirst);
  secondPanel.setParentControl(tabSecond);
  // Each page is the window's once it stands on its tab (the tab's children go with it).
  std::unique_ptr<TformResults> madeResults(CreateForm<TformResults>(plugin));
  madeResults->embedIn(tabResults);
  results = madeResults.release();
  std::unique_ptr<TformOptions> madeOptions(CreateForm<TformOptions>(plugin));
  madeOptions->embedIn(tabOptions);
  options = madeOptions.release();
  pageControl->SetActivePage(tabResults);
  localize();
  ListPanel::autoSelect = plugin->settings->autoSelectSelectors;
  SetCaption(getText("text.ProgramName"));
  // Not guarded: the plug-in shows the window itself and handles memory running out as it
  // does (the window goes with a box, and the next click makes it anew).
  OnShow = [this](TObject* sender) { formOnShow(sender); };
  OnClose = guarded([this](TObject* sender, TCloseAction& action) { formOnClose(sender, action); });
  OnKeyDown = guarded([this](TObject* sender, WORD& key, TShiftState shift) { formOnKeyDown(sender, key, shift); });
  SetKeyPreview(true);
  // Every grid of the plug-in draws its check boxes with the predicate images; set last,
  // where nothing can fail any more, so that a window whose making failed leaves no
  // grid drawing with its images.
  QV_standard_grid::CheckboxImages.Images = imagesPredicate;
  QV_standard_grid::CheckboxImages.Index[0] = 7;
  QV_standard_grid::CheckboxImages.Index[1] = 8;
  QV_standard_grid::CheckboxImages.Index[2] = 9;
}

TformMainWindow::~TformMainWindow() {
  if (pluginObject->settings != nullptr) pluginObject->settings->autoSelectSelectors = ListPanel::autoSelect;
  delete options;
  options = nullptr;
  delete results;
  results = nullptr;
  secondPanel.setSelector(nullptr);
  firstPanel.setSelector(nullptr);
  if (QV_standard_grid::CheckboxImages.Images == imagesPredicate) QV_standard_grid::CheckboxImages.Images = nullptr;
}

void TformMainWindow::buildControls() {
  SetClientSize(784, 534);
  Constraints().MinWidth = 800;
  Constraints().MinHeight = 390;
  Font()->SetName(u"Tahoma");
  Font()->SetHeight(-11);  // 8 pt

  imagesMain = new TImageList(this);
  drawMainImages(imagesMain);
  imagesSelector = new TImageList(this);
  drawSelectorImages(imagesSelector);
  imagesPredicate = new TImageList(this);
  drawPredicateImages(imagesPredicate);

  // The command strip: calculate, calculate the selection, then the tolerance.
  panelMain = makePanel(this, TAlign::alTop, 35, 3);
  ToolStrip commands(panelMain, TAlign::alLeft);
  buttonCalculate = commands.button(u"button.Calculate.caption", u"button.Calculate.hint", 0,
                                    [this](TObject* sender) { buttonCalculateOnClick(sender); });
  buttonCalculate->setImageList(imagesMain);
  popupCalculate = new TPopupMenu(this);
  addMenuItem(popupCalculate, u"text.CalculateWithinSelection", -1,
              [this](TObject* sender) { buttonCalculateSelectedOnClick(sender); });
  addMenuItem(popupCalculate, u"text.CalculateSelWithRest", -1,
              [this](TObject* sender) { itemCalculateSelWithRestOnClick(sender); });
  buttonCalculateSelected = commands.button(u"button.CalculateSelected.caption", u"button.CalculateSelected.hint", 1,
                                            [this](TObject* sender) { buttonCalculateSelectedOnClick(sender); });
  buttonCalculateSelected->setImageList(imagesMain);
  buttonCalculateSelected->SetPosition(BP_RIGHT);
  buttonCalculateSelected->SetWholeBtnDropDown(true);
  buttonCalculateSelected->SetPopupMenu(popupCalculate);
  separatorEpsilon = commands.separator();
  labelEpsilon = label(panelMain, u"text.Epsilon");
  labelEpsilon->SetAlignment(TAlignment::taRightJustify);
  labelEpsilon->SetAutoSize(true);
  editEpsilon = new TcxSpinEdit(panelMain);
  editEpsilon->SetParent(panelMain);
  editEpsilon->ValueType = TcxSpinEditValueType::vtFloat;
  editEpsilon->MinValue = 0;
  editEpsilon->MaxValue = kMaxEpsilonMm;
  editEpsilon->SetValue(10);
  // At every change, also while the window shows a test: the test holds the tolerance
  // that the edit shows, so a stored one past the edit's range becomes its bound.
  editEpsilon->OnChange = guarded([this](TObject*) { pluginObject->collision.Epsilon = getEpsilonFromEdit(); });
  editEpsilon->OnExit = guarded([this](TObject*) {
    const double scale = std::pow(10.0, kEpsilonDecimals);
    editEpsilon->SetValue(std::round(editEpsilon->Value() * scale) / scale);
  });
  labelCm = label(panelMain, u"text.mm");
  placeTolerance();
  // The storey check, a developer's command, has its button at the right edge, hidden.
  ToolStrip developer(panelMain, TAlign::alRight);
  buttonStorey = developer.button(u"Storey", UnicodeString(), 3, [this](TObject* sender) { buttonStoreyOnClick(sender); });
  buttonStorey->setImageList(imagesMain);
  buttonStorey->SetVisible(false);

  panelLine = makePanel(this, TAlign::alTop, 2, 0);
  panelLine->SetTop(35);
  panelLine->SetBevelOuter(TBevelCut::bvLowered);

  // The test's name with the library and file commands.
  panelTop = makePanel(this, TAlign::alTop, 35, 3);
  panelTop->SetTop(37);
  ToolStrip testCommands(panelTop, TAlign::alRight);
  buttonReset = testCommands.button(u"text.Reset", u"text.ResetSelectorsDataAndResults", 7,
                                    [this](TObject* sender) { actionResetOnExecute(sender); });
  popupSave = new TPopupMenu(this);
  popupSave->Images = imagesSelector;
  addMenuItem(popupSave, u"text.SaveToLibrary", 1, [this](TObject* sender) { actionSaveToLibraryOnExecute(sender); });
  addMenuItem(popupSave, u"text.SaveToFile", 1, [this](TObject* sender) { actionSaveToFileOnExecute(sender); });
  buttonSave = testCommands.button(u"text.Save", u"text.SaveToLibrary", 1,
                                   [this](TObject* sender) { actionSaveToLibraryOnExecute(sender); });
  buttonSave->SetPopupMenu(popupSave);
  popupLoad = new TPopupMenu(this);
  popupLoad->Images = imagesSelector;
  addMenuItem(popupLoad, u"text.LoadFromLibrary", 0, [this](TObject* sender) { actionLoadFromLibraryOnExecute(sender); });
  addMenuItem(popupLoad, u"text.LoadFromFile", 0, [this](TObject* sender) { actionLoadFromFileOnExecute(sender); });
  buttonLoad = testCommands.button(u"text.Load", u"text.LoadFromLibrary", 0,
                                   [this](TObject* sender) { actionLoadFromLibraryOnExecute(sender); });
  buttonLoad->SetPopupMenu(popupLoad);
  for (QV_custom_button* button : {buttonLoad, buttonSave, buttonReset}) {
    button->setImageList(imagesSelector);
    button->SetPosition(BP_RIGHT);
  }
  labelRule = label(panelTop, u"text.TitleColon");
  labelRule->SetAlignment(TAlignment::taRightJustify);
  labelRule->SetBounds(0, 0, 90, 29);
  labelRule->SetAlign(TAlign::alLeft);
  editName = new TEdit(panelTop);
  editName->SetParent(panelTop);
  editName->SetBounds(94, 4, 200, 21);
  editName->SetAlign(TAlign::alClient);
  // A name that the readers take back.
  editName->SetMaxLength(library::kMaxTextLength);
  editName->OnChange = guarded([this](TObject*) {
    if (!showingTest) pluginObject->collision.name = editName->Text();
  });

  pageControl = new TcxPageControl(this);
  pageControl->SetParent(this);
  pageControl->SetAlign(TAlign::alClient);
  pageControl->OnChange = guarded([this](TObject* sender) { pageControlOnChange(sender); });
  const auto tab = [this](const char16_t* caption) {
    auto* sheet = new TcxTabSheet(pageControl);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pageControl);
    return sheet;
  };
  tabFirst = tab(u"text.FirstGroup");
  tabSecond = tab(u"text.SecondGroup");
  // The options page's tab is never shown: only the storey check reads it.
  tabOptions = tab(u"text.Options");
  tabOptions->SetTabVisible(false);
  tabResults = tab(u"text.Results");
}

void TformMainWindow::placeTolerance() {
  panelMain->Realign();
  int left = separatorEpsilon->Left() + separatorEpsilon->Width() + 4;
  labelEpsilon->SetBounds(left, 10, 60, 15);
  left += labelEpsilon->Width() + 4;
  editEpsilon->SetBounds(left, 7, 73, 21);
  left += 77;
  labelCm->SetBounds(left, 10, 30, 15);
}

void TformMainWindow::localize() {
  TformMain::localize();
  if (separatorEpsilon != nullptr) placeTolerance();
}

// --- Showing and closing ------------------------------------------------------------------------

void TformMainWindow::formOnShow(TObject*) {
  collision::Config& test = pluginObject->collision;
  for (auto [panel, selector] : {std::pair{&firstPanel, &test.FirstGroup}, std::pair{&secondPanel, &test.SecondGroup}}) {
    panel->initControls();
    panel->setSelector(selector);
    panel->setImages(imagesSelector, imagesPredicate);
  }
  if (pageControl->ActivePage() == tabResults)
    results->updateView(-1);
  else
    clearShownResult();
  updateView(false);
  updateLook();
}

void TformMainWindow::formOnClose(TObject*, TCloseAction& action) {
  // Nothing more is drawn for the result shown; the window is only hidden.
  pluginObject->currentNode = nullptr;
  action = TCloseAction::caHide;
}

void TformMainWindow::formOnKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool shifted = (shift & ssShift) != 0;
  if (key == VK_DELETE && shift == 0) {
    if (actionRemoveOnExecute(sender)) key = 0;
  } else if (ctrl && !shifted && key == 'L') {
    key = 0;
    actionLoadFromLibraryOnExecute(sender);
  } else if (ctrl && !shifted && key == 'S') {
    key = 0;
    actionSaveToLibraryOnExecute(sender);
  } else if (ctrl && shifted && key == 'R') {
    key = 0;
    actionResetOnExecute(sender);
  }
}

// --- Host events --------------------------------------------------------------------------------

void TformMainWindow::onModelLoad() {
  results->onModelLoad();
  updateView(false);
}

void TformMainWindow::onModelClear() { results->onModelClear(); }

void TformMainWindow::selectionChanged() {
  if (SelectorPanel* panel = activePanel())
    panel->listPanel.setButtonsState(-1);
  else if (pageControl->ActivePage() == tabResults)
    results->onSelectionChanged();
  setButtonsState();
}

void TformMainWindow::onPluginUnload() { results->onPluginUnload(); }

SelectorPanel* TformMainWindow::activePanel() {
  if (pageControl->ActivePage() == tabFirst) return &firstPanel;
  if (pageControl->ActivePage() == tabSecond) return &secondPanel;
  return nullptr;
}

// --- The view -------------------------------------------------------------------------------------

void TformMainWindow::updateView(bool modified) {
  // The name edit shows the test: what it is given is not written back into it (the
  // tolerance edit's change event runs, see buildControls).
  InvertedFlag showing(showingTest);
  firstPanel.updateView(modified);
  secondPanel.updateView(modified);
  updateTabResultsCaption();
  editName->SetText(pluginObject->collision.name);
  const double tolerance = pluginObject->collision.Epsilon * kMillimetres;
  editEpsilon->SetValue(tolerance);
  // A tolerance past the edit's range that the edit showed at its bound already fires no
  // change event: the test takes the bound all the same.
  if (editEpsilon->Value() != tolerance) pluginObject->collision.Epsilon = getEpsilonFromEdit();
  setButtonsState();
}

void TformMainWindow::updateTabResultsCaption() {
  UnicodeString caption = getText("text.Results");
  const int count = results->solidCount();
  if (count != 0) caption += UnicodeString(u" (") + UnicodeString(static_cast<long long>(count)) + u")";
  tabResults->SetCaption(caption);
}

void TformMainWindow::setButtonsState() {
  const char16_t* path = get_loaded_ifc_path(host());
  const bool loaded = path != nullptr && path[0] != u'\0';
  buttonCalculate->SetEnabled(loaded);
  buttonCalculateSelected->SetEnabled(loaded && hostSelectionCount() > 0);
}

double TformMainWindow::getEpsilonFromEdit() const { return editEpsilon->Value() / kMillimetres; }

void TformMainWindow::forceEditorExit() { firstPanel.forceEditorExit(); }

void TformMainWindow::clearShownResult() {
  pluginObject->currentNode = nullptr;
  pluginObject->clearObjectColor();
}

void TformMainWindow::rebuildResults() {
  results->updateResults();
  updateTabResultsCaption();
}

void TformMainWindow::showResults() {
  rebuildResults();
  pageControl->SetActivePage(tabResults);
}

void TformMainWindow::pageControlOnChange(TObject*) {
  if (SelectorPanel* panel = activePanel())
    panel->updateView(false);
  else if (pageControl->ActivePage() == tabResults)
    results->updateView(-1);
  else
    clearShownResult();
}

// --- Calculating ----------------------------------------------------------------------------------

bool TformMainWindow::doCalculations(const std::vector<viewer::ObjectId>& first, const std::vector<viewer::ObjectId>& second) {
  if (first.empty() || second.empty()) return false;
  if (auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(pluginObject->collisionCalculator.get()))
    calculator->cfg.epsilon = pluginObject->collision.Epsilon;
  // The pairs found before a failure stay and are shown.
  try {
    pluginObject->DoCalculations(1, std::vector<std::uint64_t>(first.begin(), first.end()),
                                 std::vector<std::uint64_t>(second.begin(), second.end()));
  } catch (const std::bad_alloc&) {
    showErrorOrExit(this, "message.NotEnoughMemory");
  } catch (const std::exception& error) {
    MessageBoxW(Application->Handle(), UnicodeString(error.what()).c_str(), getText("text.Warning").c_str(),
                MB_ICONWARNING);
  }
  return true;
}

bool TformMainWindow::getGroups(std::vector<viewer::ObjectId>& first, std::vector<viewer::ObjectId>& second) {
  const collision::Config& test = pluginObject->collision;
  bool matched = false;
  runCommand(this, [&] {
    matched = runMatching(Handle(), {&test.FirstGroup, &test.SecondGroup}, [&] {
      objectsInfo.getObjects(first, test.FirstGroup);
      objectsInfo.getObjects(second, test.SecondGroup);
    });
  });
  return matched;
}

void TformMainWindow::buttonCalculateOnClick(TObject*) {
  forceEditorExit();
  std::vector<viewer::ObjectId> first, second;
  if (!getGroups(first, second)) return;
  if (doCalculations(first, second)) showResults();
}

void TformMainWindow::buttonCalculateSelectedOnClick(TObject*) {
  forceEditorExit();
  std::vector<viewer::ObjectId> selected;
  if (!runCommand(this, [&] { selected = hostSelection(); })) return;
  if (doCalculations(selected, selected)) showResults();
}

void TformMainWindow::itemCalculateSelWithRestOnClick(TObject*) {
  forceEditorExit();
  std::vector<viewer::ObjectId> selected, rest;
  if (!runCommand(this, [&] {
        selected = hostSelection();
        objectsInfo.getUnselectedObjects(rest);
      }))
    return;
  if (doCalculations(selected, rest)) showResults();
}

void TformMainWindow::buttonStoreyOnClick(TObject*) {
  forceEditorExit();
  std::vector<viewer::ObjectId> first, second;
  if (!getGroups(first, second)) return;
  if (auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(pluginObject->collisionCalculator.get()))
    calculator->cfg.epsilon = options->getEpsilonFromCombo();
  runCommand(this, [&] {
    pluginObject->DoCheckStorey(pluginObject->host(), std::vector<std::uint64_t>(first.begin(), first.end()),
                                std::vector<std::uint64_t>(second.begin(), second.end()));
  });
}

// --- The test's commands ----------------------------------------------------------------------------

bool TformMainWindow::actionRemoveOnExecute(TObject* sender) {
  SelectorPanel* panel = activePanel();
  return panel != nullptr && panel->actionRemoveOnExecute(sender);
}

void TformMainWindow::actionLoadFromLibraryOnExecute(TObject*) {
  forceEditorExit();
  collision::Config* chosen = nullptr;
  if (!runCommand(this, [&] { chosen = pluginObject->loadCollisionFromLibrary(); }) || chosen == nullptr) return;
  // The test takes over the chosen one's settings and groups; its date stays and its
  // results go. They are copied into a test of their own first, so that memory running
  // out during the copy leaves the current test whole.
  collision::Config copy;
  try {
    copy.copyFrom(*chosen);
  } catch (const std::bad_alloc&) {
    showErrorOrExit(this, "message.CantLoadFromLibrary");
    return;
  }
  pluginObject->collision.takeFrom(copy);
  rebuildResults();
  updateView(false);
}

void TformMainWindow::actionLoadFromFileOnExecute(TObject*) {
  // Read into a test of its own: a file that cannot be read, or holds no test, leaves the
  // current test whole. A test file is an item file as a library's are: no larger than
  // their cap, told from its size before anything is read and kept to while reading, and
  // read once.
  collision::Config read;
  UnicodeString fileName;
  bool readWhole = false;
  if (!runCommand(this, [&] {
        TOpenDialog dialog(this);
        dialog.Filter = pluginObject->getFilterText("text.CollisionFiles", "extension.Collision");
        if (!dialog.Execute()) return;
        fileName = dialog.FileName;
        readWhole = library::itemFileFits(fileName) && read.loadFromFile(fileName, library::Object::Root::ownClass);
        if (!readWhole) utils::showError(Handle(), "message.CantReadTestFile", fileName);
      }) ||
      !readWhole)
    return;
  // The results of the current test stay (the file holds none) and are shown again.
  collision::Config& test = pluginObject->collision;
  auto kept = std::move(test.results);
  // Taken over rather than copied: a copy could fail half-way when memory runs out.
  test.takeFrom(read);
  test.date = read.date;
  test.results = std::move(kept);
  rebuildResults();
  updateView(false);
}

void TformMainWindow::actionSaveToLibraryOnExecute(TObject*) {
  forceEditorExit();
  // The dialog may give the test the name it is saved under.
  runCommand(this, [this] { pluginObject->saveCollisionToLibrary(&pluginObject->collision); });
  InvertedFlag showing(showingTest);
  editName->SetText(pluginObject->collision.name);
}

void TformMainWindow::actionSaveToFileOnExecute(TObject*) {
  runCommand(this, [this] {
    TSaveDialog dialog(this);
    dialog.Options = ofOverwritePrompt;
    dialog.DefaultExt = getText("extension.Collision");
    dialog.Filter = pluginObject->getFilterText("text.CollisionFiles", "extension.Collision");
    dialog.FileName = pluginObject->collision.name;
    if (!dialog.Execute()) return;
    // A test that the plug-in could not read back is not written: the box says which cap
    // it passes, and the file stays as it was.
    library::Beyond beyond;
    if (pluginObject->collision.saveToFile(dialog.FileName, &beyond)) return;
    if (beyond)
      utils::showBeyondCaps(Handle(), beyond);
    else
      utils::showError(Handle(), "message.CantSaveTestFile", dialog.FileName);
  });
}

void TformMainWindow::actionResetOnExecute(TObject*) {
  forceEditorExit();
  bool confirmed = false;
  if (!runCommand(this, [&] {
        confirmed = utils::askYesNoQuestion(Handle(), "message.ConfirmSelectorsDataAndResultsReset", UnicodeString(),
                                            UnicodeString());
      }) ||
      !confirmed)
    return;
  // Allocates nothing: the test is reset whole.
  pluginObject->collision.reset();
  rebuildResults();
  updateView(true);
}

}  // namespace gui
