// The results view of the main window's results tab: the colliding pairs of the current
// test as a tree by collision or by object in a tree grid, their intersection solids
// computed by the worker while a progress bar runs, the pairs without a usable solid
// removed once the worker is done, and the selected result shown in the host's 3D view.
// Its option menus, colour choice, minimum volume and filter controls are the options
// half (TformResults_options.cpp); its export menu starts the workbook and sibling
// exports, which walk the tree by collision.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "app/node.h"
#include "app/solid.h"
#include "app/xlsx_export.h"
#include "framework/Window.h"

class Plugin;
class QV_Panel;
class QV_custom_button;
class QV_tree_grid;
class Settings;
class Smp_Node;
class TCheckBox;
class TcxSpinEdit;
class TdxBarButton;
class TdxBarManager;
class TdxBarSeparator;
class TdxColorDialog;
class TdxRibbon;
class TdxRibbonPopupMenu;
class TEdit;
class TImage;
class TImageList;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TProgressBar;
class TTimer;
struct GridCellData;
struct GridSelectCell;

namespace collisions {
struct CollisionResult;
}
namespace common {
class Exporter;
}

namespace gui {

class TformResults : public vcl_qv::Window {
 public:
  // Columns of the results grid, by id.
  enum Column : int {
    ColNone = 0,
    ColCheck = 1,
    ColEntity1 = 2,
    ColName1 = 3,
    ColGuid1 = 4,
    ColProjectName1 = 5,
    ColSourceFile1 = 6,
    ColEntity2 = 7,
    ColName2 = 8,
    ColGuid2 = 9,
    ColProjectName2 = 10,
    ColSourceFile2 = 11,
    ColChildren = 12,
    ColVolume = 13,
    ColArea = 14,
    ColPoint = 15,
    ColumnCount = 16,
  };

  // Builds the view over the plug-in's test and settings, with empty trees: the grid,
  // the option menus, the controls set from the settings and the export items named
  // after the siblings. Its captions stay text keys until its owner localises it.
  // Precondition: plugin is not null and has its settings.
  explicit TformResults(Plugin* plugin);
  // Stops the worker and waits for it, then frees the trees and the solids with their
  // host solids (none are left once the plug-in was unloaded).
  ~TformResults() override;

  // --- The results --------------------------------------------------------------------

  // Rebuilds both trees from the test's result set: the worker is stopped first, the old
  // nodes and solids freed, one solid per pair queued, the worker started with the
  // progress bar and the timer running. The host view then shows the current row.
  void updateResults();
  void onModelLoad() { updateResults(); }
  void onModelClear() { updateResults(); }
  // Shows the row's node (-1: the current row) in the host view, when the tree by
  // collision has children.
  void updateView(int row);
  // The same, then zooms to it.
  void updateViewAndZoom(int row);
  // Asks for the solids of the row's subtree (-1: the current row) next; nothing for a
  // root or a row without a node.
  void generateSolids(int row);
  // The host's selection changed: a single selected object that has a node in the tree
  // by object becomes the grid's row, without changing the host view when only the
  // colliding objects are shown.
  void onSelectionChanged();
  // Shows the tree that the setting viewType names, then the current row in the host.
  // The tree by object hides the second object's columns; the tree by collision gives
  // them back as the user left them, after any number of rebuilds and view changes.
  void changeView();
  // Deletes the collisions whose solid is missing, a sliver or below the minimum volume
  // from the tree by collision, and recounts the grid's rows.
  void removeCollisionsWithoutSolids();
  // The plug-in is being unloaded: the worker is stopped and joined, both trees and
  // every solid with its host solid are freed while the host still serves; nothing of
  // this view calls the host afterwards.
  void onPluginUnload();

  // The node of a grid row (-1: the current row); null for a row without a node.
  node::Node* nodeOfRow(int row) const;
  // The number of intersection solids: one per pair of the last rebuild.
  int solidCount() const { return static_cast<int>(solids.solids.size()); }

  // --- Exports --------------------------------------------------------------------------

  // Held by an export for as long as it reads the tree by collision: meanwhile the timer
  // leaves every node in place and prunes at a later tick.
  class ExportGuard {
   public:
    explicit ExportGuard(TformResults& window) : window_(window) { ++window_.exportsRunning; }
    ~ExportGuard() { --window_.exportsRunning; }
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;

   private:
    TformResults& window_;
  };
  bool exportRunning() const { return exportsRunning > 0; }

  // The workbook's proposed name: the loaded IFC file's name without folder and
  // extension + " - " + the text of "text.Collision", or that text alone.
  UnicodeString prepareFileNameToExport();
  // The workbook export (without or with a picture per collision) and the exports to
  // the sibling plug-ins, built with the exports. Those that show each collision in the
  // host view (the pictures, the siblings) leave the last collision they showed as the
  // plug-in's current result, whichever way they end; the grid's current row stays.
  void exportToFile(const UnicodeString& proposedName, bool withImages);
  // The report's columns: the number, the grid's shown object and value columns in their
  // display order, and with images the picture last.
  void prepareExportedColumnsOrder(bool withImages);
  void itemExportBcfOnClick(TObject* sender);
  void itemExportVitrailOnClick(TObject* sender);
  void itemExportToExcelWithoutImagesOnClick(TObject* sender);
  void itemExportExcelWithImagesOnClick(TObject* sender);

  // --- Grid events ------------------------------------------------------------------------

  void gridOnCellData(TObject* sender, GridCellData& cell);
  void gridOnCellFinish(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell);
  void gridOnSelectCell(TObject* sender, GridSelectCell& cell);
  void gridOnCheckboxClick(TObject* sender, GridCellData& cell);
  void gridOnNodeCount(TObject* sender, Smp_Node* node, bool& show);
  // Comparisons of two rows' nodes for the sort column: negative, 0 or positive.
  int gridSortColCollisions(TObject* sender, int column, void* a, void* b);
  int gridSortColObjects(TObject* sender, int column, void* a, void* b);
  void Timer1OnTimer(TObject* sender);

  // --- Options (TformResults_options.cpp) ------------------------------------------------------

  void formOnShow(TObject* sender);
  void buttonListViewCollisionsOnClick(TObject* sender);
  void buttonListViewObjectsOnClick(TObject* sender);
  void buttonRestoreDefaultListOptionsOnClick(TObject* sender);
  void buttonZoomToCollisionsOnClick(TObject* sender);
  void buttonZoomToCollidingObjectsOnClick(TObject* sender);
  void buttonShowCollisionsOnClick(TObject* sender);
  void buttonShowCollidingObjectsOnClick(TObject* sender);
  void buttonShowNonCollidingObjectsOnClick(TObject* sender);
  void buttonTransparentizeCollidingObjectsOnClick(TObject* sender);
  void buttonTransparentizeNonCollidingObjectsOnClick(TObject* sender);
  void buttonColorCollisionsOnClick(TObject* sender);
  void buttonColorCollidingObjectsOnClick(TObject* sender);
  void buttonColorNonCollidingObjectsOnClick(TObject* sender);
  void buttonSelectCollisionsColorClick(TObject* sender);
  void buttonSelectMainCollidingObjectColorOnClick(TObject* sender);
  void buttonSelectRestCollidingObjectsColorOnClick(TObject* sender);
  void buttonSelectAllNonCollidingObjectsColorOnClick(TObject* sender);
  void buttonRestoreDefaultViewOptionsOnClick(TObject* sender);
  void editMinVolumeOnChange(TObject* sender);
  void editMinVolumeOnExit(TObject* sender);
  void checkShowOnlyActiveOnClick(TObject* sender);
  void buttonAutoSelectOnClick(TObject* sender);
  // The zoom, show, transparentize and colour buttons as the settings say, and the four
  // colour images in the settings' colours.
  void updatePopupViewOptions();
  // The list-view buttons as the setting viewType says.
  void updatePopupListOptions();
  // The minimum volume of the edit (cm³) in cubic metres.
  double getMinVolumeFromEdit();
  // The edit shows the test's minimum volume in cm³, and the test holds the one the edit
  // shows: one past the edit's range becomes its bound, through the change event.
  void showMinVolume();
  // Lets the user choose the colour in the colour dialog, with the settings' custom
  // colours; true when the dialog was closed with OK, and then the colour and the
  // custom colours hold the choice.
  bool chooseColor(std::uint32_t& colour);

  // --- Controls -------------------------------------------------------------------------------

  QV_Panel* panelTop;
  QV_custom_button* buttonListOptions;
  QV_custom_button* buttonViewOptions;
  QV_custom_button* sep3;
  QV_custom_button* buttonAutoSelect;
  QV_custom_button* buttonExport;
  QV_Panel* panelLine;
  QV_tree_grid* grid;
  QV_Panel* QV_Panel1;
  TLabel* Label1;
  TEdit* editFilter;
  QV_custom_button* sep2;
  TLabel* labelMinVolume;
  TcxSpinEdit* editMinVolume;
  TLabel* Label2;
  QV_custom_button* sep1;
  TCheckBox* checkShowOnlyActive;
  TProgressBar* progressBar;
  TTimer* Timer1;
  TPopupMenu* popupExport;
  TMenuItem* itemExportBcf;
  TMenuItem* itemExportVitrail;
  TMenuItem* itemExportSeparator;
  TMenuItem* itemExportToExcelWithoutImages;
  TMenuItem* itemExportExcelWithImages;
  TImageList* images;
  TImageList* barManagerImages;

  TdxBarManager* manager;
  TdxBarSeparator* separatorZoomType;
  TdxBarButton* buttonZoomToCollisions;
  TdxBarButton* buttonZoomToCollidingObjects;
  TdxBarSeparator* separatorShowObjects;
  TdxBarButton* buttonShowCollisions;
  TdxBarButton* buttonShowCollidingObjects;
  TdxBarButton* buttonShowNonCollidingObjects;
  TdxBarSeparator* separatorTransparentizeObjects;
  TdxBarButton* buttonTransparentizeCollidingObjects;
  TdxBarButton* buttonTransparentizeNonCollidingObjects;
  TdxBarSeparator* separatorColorObjects;
  TdxBarButton* buttonColorCollisions;
  TdxBarButton* buttonColorCollidingObjects;
  TdxBarButton* buttonColorNonCollidingObjects;
  TdxBarSeparator* separatorSettingsViewOptions;
  TdxBarButton* buttonRestoreDefaultViewOptions;
  TdxBarButton* buttonSelectCollisionsColor;
  TdxBarButton* buttonSelectMainCollidingObjectColor;
  TdxBarButton* buttonSelectRestCollidingObjectsColor;
  TdxBarButton* buttonSelectAllNonCollidingObjectsColor;
  TdxBarSeparator* separatorListView;
  TdxBarButton* buttonListViewCollisions;
  TdxBarButton* buttonListViewObjects;
  TdxBarSeparator* separatorSettingsListOptions;
  TdxBarButton* buttonRestoreDefaultListOptions;
  TdxRibbonPopupMenu* popupViewOptions;
  TdxRibbonPopupMenu* popupListOptions;
  TdxRibbonPopupMenu* popupCollisionsColor;
  TdxRibbonPopupMenu* popupCollidingObjectsColor;
  TdxRibbonPopupMenu* popupNonCollidingObjectsColor;
  TdxColorDialog* colorDialog;
  TImage* selectColorBaseImage;

  // --- Fields ---------------------------------------------------------------------------------

  Plugin* pluginObject;
  Settings* settings;
  // The invisible ribbon that hosts the option menus; owned.
  TdxRibbon* ribbon = nullptr;
  node::Root collisionsRoot;
  node::Root objectsRoot;
  // The test's result set.
  const std::set<collisions::CollisionResult>* results;
  // The solid of every pair of the last rebuild, in result-set order; owned.
  solid::SolidMap solids;
  // The object nodes of the tree by object, by object id.
  std::map<std::uint64_t, node::Object*> objectNodes;
  // The user's hidden states of columns 7 to 11, saved when the tree by object hides
  // them and given back (and emptied) when the tree by collision shows again: not empty
  // exactly while the tree by object holds them hidden.
  std::map<int, bool> hiddenColumns;
  // The report's columns, refilled at each workbook export.
  xlsx::Columns::Order exportedColumnsOrder;

 private:
  // The controls of the results half, the grid and the export menu.
  void buildControls();
  void buildExportMenu();
  void setUpGrid();
  // The option menus, their items, the colour dialog and the colour images' base.
  void buildOptionControls();
  void prepareRibbonPopups();
  // The controls of the options half take their settings.
  void takeSettings();
  // Stops the worker, then frees both trees and every solid (with its host solid while
  // the host serves), the grid showing no root meanwhile.
  void clearResults();
  // The current node forgotten and the host view restored when the tree by collision
  // has no collision left, while the node of an older tree was shown.
  void forgetShownResultWhenEmpty(bool wasShowingOurs);
  // The colour of a setting chosen in the colour dialog; on OK its image is recoloured
  // and the current row shown again.
  void selectColor(std::uint32_t& colour, TdxBarButton* button);
  void recolourImage(TdxBarButton* button, std::uint32_t colour);
  void updateExportButton();
  // Whether the report has the grid column: shown in the grid, or, for the second
  // object's columns that the tree by object hides, shown before it hid them.
  bool isColumnExported(int column);
  // The status check, then the export under the busy guard, the refresh message
  // following it however it ended.
  void exportToSibling(common::Exporter& exporter, int major, int minor);

  int exportsRunning = 0;
};

}  // namespace gui
