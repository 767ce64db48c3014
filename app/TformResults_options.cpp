// The options half of the results view: the list and view option menus with their colour
// choices, the minimum volume, the check box that lists only checked collisions and the
// auto-select toggle. Every control writes its setting at once and, where the host view
// depends on it, shows the current row again.
#include <cmath>

#include "app/Plugin.h"
#include "app/TformResults.h"
#include "app/gui_panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "framework/dx_popup.h"
#include "framework/viewer_functions.h"
#include "platform/devex/cxSpinEdit.h"
#include "platform/devex/dxBar.h"
#include "platform/devex/dxColorDialog.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "selection/objects_info.h"
#include "selection/utils.h"

namespace gui {

namespace {

// Cubic metres to cm³.
constexpr double kCubicCentimetres = 1000000.0;
// The spin edit's largest value: the largest 32-bit whole number.
constexpr double kMaxMinVolume = 2147483647.0;
// The frame of the colour images: opaque grey.
constexpr std::uint32_t kColourImageFrame = 0xFF808080u;
// The image of the two restore buttons.
constexpr int kRestoreImage = 4;
// Every bar image and the colour base share this side length, so the base bitmap, the image list
// and each recoloured image all fit one another.
constexpr int kImageSize = 16;

// The base of the colour images: a light chequer, so that a transparent colour shows.
void drawColourBase(TBitmap* picture) {
  // Sizing the bitmap first gives the canvas its full area before the squares are filled.
  picture->SetSize(kImageSize, kImageSize);
  TCanvas* c = picture->Canvas();
  for (int y = 0; y < kImageSize; y += 4)
    for (int x = 0; x < kImageSize; x += 4) {
      // The square colour alternates with the sum of its cell indices: at x=4, y=0, (4+0)/4 % 2 is
      // 1, so grey; at x=4, y=4 it is 2 % 2 = 0, so white. With a size of 16 this gives a 4 by 4
      // chequer.
      c->Brush()->SetColor(((x + y) / 4) % 2 == 0 ? clWhite : static_cast<TColor>(0xD8D8D8));
      c->FillRect(TRect(x, y, x + 4, y + 4));
    }
}

// Four colour images (recoloured from the base later) and a circular arrow.
void drawBarImages(TImageList* list, TBitmap* base) {
  // The list takes its size before any image is added, so every added bitmap matches the list's
  // image size.
  list->SetSize(kImageSize, kImageSize);
  // The four base copies take indices 0 to 3, so the arrow added after them lands at index
  // kRestoreImage (4). Adding the arrow earlier would make the restore buttons show a colour
  // image.
  for (int i = 0; i < kRestoreImage; ++i) list->Add(base, nullptr);
  TBitmap restore;
  // Alpha is turned on before drawing, so the arrow is drawn onto a bitmap that has an alpha
  // channel.
  restore.SetAlpha(true);
  restore.SetSize(kImageSize, kImageSize);
  TCanvas* c = restore.Canvas();
  c->Pen()->SetColor(0x1F7A1F);
  c->Brush()->SetColor(0x1F7A1F);
  // A filled ellipse with a smaller white ellipse inside it leaves a ring. The white rectangle
  // then cuts a gap into the ring's upper left.
  c->Ellipse(1, 2, 15, 16);
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clWhite);
  c->Ellipse(4, 5, 12, 13);
  c->FillRect(TRect(1, 2, 7, 9));
  // The triangle sits along the top of that gap and forms the arrow's head.
  const TPoint head[] = {{1, 2}, {8, 2}, {4, 9}};
  c->Brush()->SetColor(0x1F7A1F);
  c->Pen()->SetColor(0x1F7A1F);
  c->Polygon(head, 3);
  list->Add(&restore, nullptr);
}

}  // namespace

// --- Construction --------------------------------------------------------------------------

void TformResults::buildOptionControls() {
  // This hidden image holds the base bitmap for the form's whole life, because recolourImage
  // redraws each colour slot from it every time the options are shown or a colour is chosen.
  selectColorBaseImage = new TImage(this);
  selectColorBaseImage->SetParent(this);
  selectColorBaseImage->SetBounds(0, 0, kImageSize, kImageSize);
  selectColorBaseImage->SetVisible(false);
  drawColourBase(selectColorBaseImage->Picture());

  // The images are built before the manager takes the list, so indices 0 to 4 already exist when
  // the buttons below are given their ImageIndex.
  barManagerImages = new TImageList(this);
  drawBarImages(barManagerImages, selectColorBaseImage->Picture());

  manager = new TdxBarManager(this);
  manager->Images = barManagerImages;

  // The separators, checked buttons, image buttons and popups are all owned by the form and tied
  // to the one bar manager, so they share its image list.
  const auto separator = [&](const char16_t* caption) {
    auto* item = new TdxBarSeparator(this);
    item->BarManager = manager;
    item->Caption = caption;
    return item;
  };
  // A checked button that keeps its menu open; group 0 is none.
  const auto checkedButton = [&](const char16_t* caption, const char16_t* hint, int group, bool down,
                                 void (TformResults::*handler)(TObject*)) {
    auto* button = new TdxBarButton(this);
    button->BarManager = manager;
    button->Caption = caption;
    button->Hint = hint;
    button->ButtonStyle = TdxBarButtonStyle::bsChecked;
    button->GroupIndex = group;
    button->CloseSubMenuOnClick = false;
    button->SetDown(down);
    // The handler pointer is captured by value, because the lambda outlives this call. Each click
    // goes through guarded like the other event handlers.
    button->OnClick = guarded([this, handler](TObject* sender) { (this->*handler)(sender); });
    return button;
  };
  const auto imageButton = [&](const char16_t* caption, const char16_t* hint, int image,
                               void (TformResults::*handler)(TObject*)) {
    // An image button is a checked button with group 0, not down and the default style, so it acts
    // as a plain click button. It keeps CloseSubMenuOnClick false unless set again.
    auto* button = checkedButton(caption, hint, 0, false, handler);
    button->ButtonStyle = TdxBarButtonStyle::bsDefault;
    button->ImageIndex = image;
    return button;
  };
  // Links are added in the order listed, so the order of an initializer list is the order of that
  // menu.
  const auto menu = [&](std::initializer_list<TdxBarItem*> items) {
    auto* popup = new TdxRibbonPopupMenu(this);
    popup->BarManager = manager;
    for (TdxBarItem* item : items) popup->ItemLinks()->AddItem(item);
    return popup;
  };

  separatorZoomType = separator(u"separator.ZoomType.caption");
  buttonZoomToCollisions = checkedButton(u"button.ZoomToCollisions.caption", u"button.ZoomToCollisions.hint", 1, false,
                                         &TformResults::buttonZoomToCollisionsOnClick);
  buttonZoomToCollidingObjects =
      checkedButton(u"button.ZoomToCollidingObjects.caption", u"button.ZoomToCollidingObjects.hint", 1, true,
                    &TformResults::buttonZoomToCollidingObjectsOnClick);
  // Group 1 lets only one zoom button be down at a time. AllowAllUp also lets both be up, and the
  // click handlers turn that into ZoomType::None.
  buttonZoomToCollisions->AllowAllUp = true;
  buttonZoomToCollidingObjects->AllowAllUp = true;
  separatorShowObjects = separator(u"separator.ShowObjects.caption");
  // The show, transparentize and colour toggles use group 0, so each one is on or off by itself.
  buttonShowCollisions = checkedButton(u"button.ShowCollisions.caption", u"button.ShowCollisions.hint", 0, true,
                                       &TformResults::buttonShowCollisionsOnClick);
  buttonShowCollidingObjects =
      checkedButton(u"button.ShowCollidingObjects.caption", u"button.ShowCollidingObjects.hint", 0, true,
                    &TformResults::buttonShowCollidingObjectsOnClick);
  buttonShowNonCollidingObjects =
      checkedButton(u"button.ShowNonCollidingObjects.caption", u"button.ShowNonCollidingObjects.hint", 0, false,
                    &TformResults::buttonShowNonCollidingObjectsOnClick);
  separatorTransparentizeObjects = separator(u"separator.TransparentizeObjects.caption");
  buttonTransparentizeCollidingObjects =
      checkedButton(u"button.TransparentizeCollidingObjects.caption", u"button.TransparentizeCollidingObjects.hint", 0,
                    true, &TformResults::buttonTransparentizeCollidingObjectsOnClick);
  buttonTransparentizeNonCollidingObjects =
      checkedButton(u"button.TransparentizeNonCollidingObjects.caption",
                    u"button.TransparentizeNonCollidingObjects.hint", 0, true,
                    &TformResults::buttonTransparentizeNonCollidingObjectsOnClick);
  separatorColorObjects = separator(u"separator.ColorObjects.caption");
  buttonColorCollisions = checkedButton(u"button.ColorCollisions.caption", u"button.ColorCollisions.hint", 0, true,
                                        &TformResults::buttonColorCollisionsOnClick);
  buttonColorCollidingObjects =
      checkedButton(u"button.ColorCollidingObjects.caption", u"button.ColorCollidingObjects.hint", 0, true,
                    &TformResults::buttonColorCollidingObjectsOnClick);
  buttonColorNonCollidingObjects =
      checkedButton(u"button.ColorNonCollidingObjects.caption", u"button.ColorNonCollidingObjects.hint", 0, true,
                    &TformResults::buttonColorNonCollidingObjectsOnClick);
  separatorSettingsViewOptions = separator(u"separator.SettingsViewOptions.caption");
  buttonRestoreDefaultViewOptions =
      imageButton(u"button.RestoreDefaultViewOptions.caption", u"button.RestoreDefaultViewOptions.hint", kRestoreImage,
                  &TformResults::buttonRestoreDefaultViewOptionsOnClick);
  // The four colour choices close their menu.
  buttonSelectCollisionsColor = imageButton(u"button.SelectCollisionsColor.caption",
                                            u"button.SelectCollisionsColor.hint", 3,
                                            &TformResults::buttonSelectCollisionsColorClick);
  // Each colour choice has its own slot among the four base copies (collisions 3, main 0, rest 1,
  // non-colliding 2), so recolouring one slot leaves the others as they are.
  buttonSelectMainCollidingObjectColor =
      imageButton(u"button.SelectMainCollidingObjectColor.caption", u"button.SelectMainCollidingObjectColor.hint", 0,
                  &TformResults::buttonSelectMainCollidingObjectColorOnClick);
  buttonSelectRestCollidingObjectsColor =
      imageButton(u"button.SelectRestCollidingObjectsColor.caption", u"button.SelectRestCollidingObjectsColor.hint", 1,
                  &TformResults::buttonSelectRestCollidingObjectsColorOnClick);
  buttonSelectAllNonCollidingObjectsColor =
      imageButton(u"button.SelectAllNonCollidingObjectsColor.caption",
                  u"button.SelectAllNonCollidingObjectsColor.hint", 2,
                  &TformResults::buttonSelectAllNonCollidingObjectsColorOnClick);
  // This overrides the false that checkedButton gives, so picking a colour closes the menu before
  // the colour dialog opens.
  for (TdxBarButton* choice : {buttonSelectCollisionsColor, buttonSelectMainCollidingObjectColor,
                               buttonSelectRestCollidingObjectsColor, buttonSelectAllNonCollidingObjectsColor})
    choice->CloseSubMenuOnClick = true;
  separatorListView = separator(u"separator.ListView.caption");
  // Group 2 makes the two list views exclusive of each other, apart from the zoom pair in group 1.
  buttonListViewCollisions = checkedButton(u"button.ListViewCollision.caption", u"button.ListViewCollisions.hint", 2,
                                           true, &TformResults::buttonListViewCollisionsOnClick);
  buttonListViewObjects = checkedButton(u"button.ListViewObjects.caption", u"button.ListViewObjects.hint", 2, false,
                                        &TformResults::buttonListViewObjectsOnClick);
  separatorSettingsListOptions = separator(u"separator.SettingsListOptions.caption");
  buttonRestoreDefaultListOptions =
      imageButton(u"button.RestoreDefaultListOptions.caption", u"button.RestoreDefaultListOptions.hint", kRestoreImage,
                  &TformResults::buttonRestoreDefaultListOptionsOnClick);

  // The colour popups are built before the three colour toggles, which need them as their
  // drop-down menus.
  popupCollisionsColor = menu({buttonSelectCollisionsColor});
  popupCollidingObjectsColor = menu({buttonSelectMainCollidingObjectColor, buttonSelectRestCollidingObjectsColor});
  popupNonCollidingObjectsColor = menu({buttonSelectAllNonCollidingObjectsColor});
  for (auto [button, dropDown] : {std::pair{buttonColorCollisions, popupCollisionsColor},
                                  std::pair{buttonColorCollidingObjects, popupCollidingObjectsColor},
                                  std::pair{buttonColorNonCollidingObjects, popupNonCollidingObjectsColor}}) {
    // As checked drop-downs, the colour toggles still switch colouring on and off when clicked,
    // and their arrow opens the colour choices.
    button->ButtonStyle = TdxBarButtonStyle::bsCheckedDropDown;
    button->DropDownMenu = dropDown;
  }
  popupViewOptions = menu({separatorZoomType, buttonZoomToCollisions, buttonZoomToCollidingObjects,
                           separatorShowObjects, buttonShowCollisions, buttonShowCollidingObjects,
                           buttonShowNonCollidingObjects, separatorTransparentizeObjects,
                           buttonTransparentizeCollidingObjects, buttonTransparentizeNonCollidingObjects,
                           separatorColorObjects, buttonColorCollisions, buttonColorCollidingObjects,
                           buttonColorNonCollidingObjects, separatorSettingsViewOptions,
                           buttonRestoreDefaultViewOptions});
  popupListOptions = menu({separatorListView, buttonListViewCollisions, buttonListViewObjects,
                           separatorSettingsListOptions, buttonRestoreDefaultListOptions});

  colorDialog = new TdxColorDialog(this);
  colorDialog->Position = TdxColorDialogPosition::ScreenCenter;
  colorDialog->ColorPickerDefaultVisible = true;

  // The edit works in cm³, from 0 up to the largest 32-bit whole number, and takes fractional
  // values. getMinVolumeFromEdit turns the value into m³ for the collision test.
  editMinVolume->MinValue = 0;
  editMinVolume->MaxValue = kMaxMinVolume;
  editMinVolume->ValueType = TcxSpinEditValueType::vtFloat;
  editMinVolume->OnChange = guarded([this](TObject* sender) { editMinVolumeOnChange(sender); });
  editMinVolume->OnExit = guarded([this](TObject* sender) { editMinVolumeOnExit(sender); });
  // Not guarded: the view is shown as the main window is made, which handles memory
  // running out itself (the main window goes with a box).
  OnShow = [this](TObject* sender) { formOnShow(sender); };
}

void TformResults::prepareRibbonPopups() {
  // This ribbon is never shown. The view options popup and both TdxPopup wrappers are given it.
  ribbon = new TdxRibbon(this);
  ribbon->SetParent(this);
  ribbon->SetVisible(false);
  popupViewOptions->SetRibbon(ribbon);
  // Each popup becomes its button's menu, owned by this form.
  new TdxPopup(buttonListOptions, popupListOptions, ribbon);
  new TdxPopup(buttonViewOptions, popupViewOptions, ribbon);
}

// The minimum volume is read from the plug-in's collision test, not from settings. The other two
// controls are read from settings.
void TformResults::takeSettings() {
  showMinVolume();
  checkShowOnlyActive->SetChecked(settings->showOnlyActiveCollisions);
  buttonAutoSelect->SetDown(settings->autoSelectResults);
}

// --- Showing the options ------------------------------------------------------------------

void TformResults::formOnShow(TObject*) {
  // The menus' down states come from settings before changeView builds the list, so the first show
  // matches the saved options.
  updatePopupListOptions();
  updatePopupViewOptions();
  changeView();
}

void TformResults::updatePopupListOptions() {
  // Each button is set from viewType on its own, so a view type that is neither of these leaves
  // both buttons up.
  buttonListViewCollisions->SetDown(settings->viewType == ViewType::Collisions);
  buttonListViewObjects->SetDown(settings->viewType == ViewType::Objects);
}

void TformResults::updatePopupViewOptions() {
  // ZoomType::None leaves both zoom buttons up, which AllowAllUp permits.
  buttonZoomToCollisions->SetDown(settings->zoomType == ZoomType::Collisions);
  buttonZoomToCollidingObjects->SetDown(settings->zoomType == ZoomType::Objects);
  buttonShowCollisions->SetDown(settings->showCollisions);
  buttonShowCollidingObjects->SetDown(settings->showCollidingObjects);
  buttonShowNonCollidingObjects->SetDown(settings->showNonCollidingObjects);
  buttonTransparentizeCollidingObjects->SetDown(settings->transparentizeCollidingObjects);
  buttonTransparentizeNonCollidingObjects->SetDown(settings->transparentizeNonCollidingObjects);
  buttonColorCollisions->SetDown(settings->colorCollisions);
  buttonColorCollidingObjects->SetDown(settings->colorCollidingObjects);
  buttonColorNonCollidingObjects->SetDown(settings->colorNonCollidingObjects);
  // The colour images are redrawn from settings on every call, so colours restored to their
  // defaults show in the menu at once.
  recolourImage(buttonSelectCollisionsColor, settings->collisionsColor);
  recolourImage(buttonSelectMainCollidingObjectColor, settings->mainCollidingObjectColor);
  recolourImage(buttonSelectRestCollidingObjectsColor, settings->restCollidingObjectsColor);
  recolourImage(buttonSelectAllNonCollidingObjectsColor, settings->allNonCollidingObjectsColor);
}

void TformResults::recolourImage(TdxBarButton* button, std::uint32_t colour) {
  // The slot at the button's image index is redrawn from the hidden base in the given colour, with
  // an opaque grey frame.
  utils::colorImageAtIndex(barManagerImages, button->ImageIndex, selectColorBaseImage, colour, kColourImageFrame);
}

// --- List options ---------------------------------------------------------------------------

void TformResults::buttonListViewCollisionsOnClick(TObject*) {
  settings->viewType = ViewType::Collisions;
  changeView();
}

void TformResults::buttonListViewObjectsOnClick(TObject*) {
  settings->viewType = ViewType::Objects;
  changeView();
}

// Settings are reset first, then the buttons, the check box and the edit follow them, and
// changeView rebuilds the list last so that it sees all of the new values.
void TformResults::buttonRestoreDefaultListOptionsOnClick(TObject*) {
  settings->setDefaultListOptions();
  updatePopupListOptions();
  checkShowOnlyActive->SetChecked(settings->showOnlyActiveCollisions);
  // The change handler sets the test's minimum volume to 0.
  editMinVolume->SetValue(0);
  changeView();
}

void TformResults::checkShowOnlyActiveOnClick(TObject*) {
  settings->showOnlyActiveCollisions = checkShowOnlyActive->Checked();
  // Only the grid is redrawn. The host view is not updated here.
  grid->ForceRedraw(true);
}

void TformResults::editMinVolumeOnChange(TObject*) {
  // The value goes straight into the collision test, not into settings: 5 cm³ becomes 5 /
  // 1,000,000 = 0.000005 m³. The grid is then redrawn.
  pluginObject->collision.MinVolume = getMinVolumeFromEdit();
  grid->ForceRedraw(true);
}

void TformResults::editMinVolumeOnExit(TObject*) {
  // VCL's SimpleRoundTo with 0 digits: halves go up.
  editMinVolume->SetValue(std::floor(editMinVolume->Value() + 0.5));
}

double TformResults::getMinVolumeFromEdit() { return editMinVolume->Value() / kCubicCentimetres; }

void TformResults::showMinVolume() {
  // 0.000005 m³ times 1,000,000 shows as 5 cm³.
  const double shown = pluginObject->collision.MinVolume * kCubicCentimetres;
  editMinVolume->SetValue(shown);
  // A minimum volume past the edit's range that the edit showed at its bound already
  // fires no change event: the test takes the bound all the same, as the event gives it.
  if (editMinVolume->Value() != shown) editMinVolumeOnChange(editMinVolume);
}

// --- View options ------------------------------------------------------------------------------

void TformResults::buttonZoomToCollisionsOnClick(TObject*) {
  // A release leaves this button up, and the zoom type becomes None. The zoom is updated at once
  // rather than through updateView.
  settings->zoomType = buttonZoomToCollisions->Down() ? ZoomType::Collisions : ZoomType::None;
  pluginObject->updateZoom(nodeOfRow(-1));
}

void TformResults::buttonZoomToCollidingObjectsOnClick(TObject*) {
  // This mirrors the zoom-to-collisions handler for the objects zoom type.
  settings->zoomType = buttonZoomToCollidingObjects->Down() ? ZoomType::Objects : ZoomType::None;
  pluginObject->updateZoom(nodeOfRow(-1));
}

void TformResults::buttonShowCollisionsOnClick(TObject*) {
  settings->showCollisions = buttonShowCollisions->Down();
  // Only the host view is invalidated, and nothing happens while objectsInfo.batch is set. The
  // current row is not shown again here.
  if (!objectsInfo.batch) invalidate(host());
}

void TformResults::buttonShowCollidingObjectsOnClick(TObject*) {
  settings->showCollidingObjects = buttonShowCollidingObjects->Down();
  // updateView(-1) shows the current row again with the new setting, as the other view toggles
  // below do.
  updateView(-1);
}

void TformResults::buttonShowNonCollidingObjectsOnClick(TObject*) {
  settings->showNonCollidingObjects = buttonShowNonCollidingObjects->Down();
  updateView(-1);
}

void TformResults::buttonTransparentizeCollidingObjectsOnClick(TObject*) {
  settings->transparentizeCollidingObjects = buttonTransparentizeCollidingObjects->Down();
  updateView(-1);
}

void TformResults::buttonTransparentizeNonCollidingObjectsOnClick(TObject*) {
  settings->transparentizeNonCollidingObjects = buttonTransparentizeNonCollidingObjects->Down();
  updateView(-1);
}

void TformResults::buttonColorCollisionsOnClick(TObject*) {
  settings->colorCollisions = buttonColorCollisions->Down();
  updateView(-1);
}

void TformResults::buttonColorCollidingObjectsOnClick(TObject*) {
  settings->colorCollidingObjects = buttonColorCollidingObjects->Down();
  updateView(-1);
}

void TformResults::buttonColorNonCollidingObjectsOnClick(TObject*) {
  settings->colorNonCollidingObjects = buttonColorNonCollidingObjects->Down();
  updateView(-1);
}

void TformResults::buttonSelectCollisionsColorClick(TObject*) {
  selectColor(settings->collisionsColor, buttonSelectCollisionsColor);
}

void TformResults::buttonSelectMainCollidingObjectColorOnClick(TObject*) {
  selectColor(settings->mainCollidingObjectColor, buttonSelectMainCollidingObjectColor);
}

void TformResults::buttonSelectRestCollidingObjectsColorOnClick(TObject*) {
  selectColor(settings->restCollidingObjectsColor, buttonSelectRestCollidingObjectsColor);
}

void TformResults::buttonSelectAllNonCollidingObjectsColorOnClick(TObject*) {
  selectColor(settings->allNonCollidingObjectsColor, buttonSelectAllNonCollidingObjectsColor);
}

void TformResults::selectColor(std::uint32_t& colour, TdxBarButton* button) {
  // colour is a reference into settings, so chooseColor writes the setting itself. A cancelled
  // dialog leaves the setting, the image and the view untouched.
  if (!chooseColor(colour)) return;
  recolourImage(button, colour);
  updateView(-1);
}

bool TformResults::chooseColor(std::uint32_t& colour) {
  // The dialog starts from the current colour and the stored custom colours.
  colorDialog->Color = colour;
  colorDialog->CustomColors = settings->colorDialogCustomColors;
  // The host's main window owns the dialog. On cancel, neither the colour nor the custom colours
  // are written.
  if (!colorDialog->Execute(host_main_window())) return false;
  colour = colorDialog->Color;
  // The custom colours are saved only after OK, so colours edited in a cancelled dialog are not
  // kept.
  settings->setColorDialogCustomColors(colorDialog->CustomColors);
  return true;
}

void TformResults::buttonRestoreDefaultViewOptionsOnClick(TObject*) {
  // The zoom type may change with the defaults, so the view and the zoom are both brought up to
  // date after the buttons.
  settings->setDefaultViewOptions();
  updatePopupViewOptions();
  updateViewAndZoom(-1);
}

void TformResults::buttonAutoSelectOnClick(TObject*) {
  settings->autoSelectResults = buttonAutoSelect->Down();
  // The selection is updated only when the tree has at least one node. The setting itself is
  // written in either case.
  if (collisionsRoot.first_child != nullptr) pluginObject->updateSelection(nodeOfRow(-1));
}

}  // namespace gui
