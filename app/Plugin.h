// The one plug-in object of collisions: created when the library is attached, driven
// by the host's calls and callbacks, deleted when the library is detached. It owns the
// current collision test, which travels in the host's project file, the engine with its
// calculators, rebuilt for every model the host loads, the settings, the main window,
// the libraries of tests and selectors and the name lists of the model; it shows the
// current result in the host's view and draws its intersection solids there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "engine/Engine.h"
#include "framework/vcl_qv_PluginBase.h"
#include "selection/collision_config.h"
#include "selection/library.h"

class OQFReader;
class TformMain;
class TStrings;

namespace node {
class Node;
}
namespace vcl_qv {
class UpdateDesign;
}

class Plugin : public vcl_qv::PluginBase {
 public:
  // A property's set name and name, copied from the host.
  using PropertyName = std::pair<UnicodeString, UnicodeString>;

  explicit Plugin(HINSTANCE module);
  // Frees, in this order: the own skin object, the name lists, the library of tests,
  // the library of selectors, the main window, the settings (which are written to their
  // file), the property lists and the test.
  ~Plugin() override;

  // The plug-in object of the library: the global `plugin` when it is one; else null.
  static Plugin* instance();

  // --- Host events --------------------------------------------------------------------

  int get_api_version_minor() override;
  // The title "Meshguard", the maker's texts, a one-line description and the data folder.
  void get_plugin_info(viewer::PluginInfo* info) override;
  // In this order: the base's load; a new own skin object; the host handle to the object
  // store; the calculator defaults (no engine until the first model); the colour
  // dialog's texts; the settings; the library of tests, then of selectors; the ribbon
  // button; last the host is asked for its selection (the answer is not used).
  void on_plugin_load(void* host, bool flag, HWND main_window) override;
  // The main window's results view stops the intersection worker and frees its host
  // solids; the own skin object is freed while DevExpress still runs; then the base's
  // unload, then the calculators and the engine are deleted.
  void on_plugin_unload() override;
  // The base's handling, then the main window's look, when the window exists.
  void on_gui_colors_change() override;
  // Reloads the object information, reads the test from a loaded project file, empties
  // its results and, unless the load only added a file, replaces the engine and its
  // calculators and tells the main window. A load that fails anywhere (memory runs out
  // in the object records, the stream, the engine or the main window's refresh) empties
  // the results, leaves no engine and no main window, keeps a project's stream for the
  // next save as a stream that cannot be read is kept (loadFromOqf), and shows the error
  // box of "message.CantReadData" (for a file that is no project, of
  // "message.NotEnoughMemory"). Throws nothing.
  void on_model_load() override;
  // Empties the test's results; the main window, when it exists, rebuilds its results.
  void on_model_clear() override;
  // Tells the main window, when it exists.
  void on_selection_change() override;
  // Draws the current result's solids when the setting showCollisions is on.
  void on_draw() override;
  // The plug-in's own button opens the main window; any other id does nothing.
  void on_button_click(int id) override;
  // A message with code 0, from any sender, drops the current result; the record is
  // left as it came.
  void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message) override;
  // Writes the test (without results) as the stream "collision/collision.xml". While the
  // test is still the one kept when the loaded project's stream could not be read, that
  // stream's bytes are written back unchanged instead (nothing at all when they were
  // never read), so that opening and saving a project never loses its stored test. A
  // test whose text cannot be made, or that the host does not take, shows the error box
  // of "message.CantSaveTestInProject" with the reason.
  void on_save_oqf() override;

  // --- Start-up and model load ----------------------------------------------------------

  // The six texts of the colour dialog, from the host.
  void localize();
  // Makes the settings over "settings.xml" in the folder Tarnvell/Collisions of the local
  // application data, read from that file, and hands their window geometry to the
  // dialogs. Settings made before are written to their file and freed first. A file that
  // cannot be read whole shows one warning box: "message.CantReadSettings" with the file
  // and the name it was set aside under, or "message.CantReadSettingsNotKept" with the
  // file when it could not be set aside (it is then not saved over).
  void loadSettings();
  // Makes each library anew and loads its built-in folder (in the data folder) and its
  // user folder (under the roaming application data, created with its parents). A folder
  // that cannot be entered shows the error box of "message.CantLoadLibrary" with the
  // folder; what was loaded stays. A folder whose items were not all loaded shows one
  // warning box (showLeftOut).
  void loadCollisionLibraries();
  void loadSelectorLibraries();
  // One warning box for each folder of a library whose items were not all loaded, with
  // the library's name (the host's text for nameKey), the count of the items left out and
  // the folder: "message.LibraryItemsLeftOutMemory" when memory ran out, otherwise
  // "message.LibraryItemsLeftOut" for the user's folder and
  // "message.BuiltInLibraryItemsLeftOut" for the plug-in's own, whose items the library
  // dialog does not delete.
  void showLeftOut(const std::vector<library::LeftOut>& leftOut, const UnicodeString& userFolder,
                   const char* nameKey);
  // Creates the ribbon button with the caption "text.ProgramName" and the images
  // "icon32.png" and "icon16.png" of the data folder.
  void initializeButtons();
  // Reads the ids of all objects and their records, fills the property and style
  // property lists and empties the entity, name and material lists.
  void reloadObjectsInfo();
  // Reads the test from the stream "collision.xml" of the reader. A missing stream keeps
  // the test and shows nothing; a stream that cannot be read whole or parsed (also when
  // memory runs out) keeps the test, shows the error box of "message.CantReadData" and
  // is kept for the next project save (on_save_oqf). Throws nothing.
  void loadFromOqf(OQFReader& reader);
  // Deletes both calculators and makes new ones on the engine for `dimensions` (3: space,
  // 2: plane, 1: line) with `defaultEpsilon`. Precondition: an engine exists. Throws
  // Exception "Incorrect number of dimensions" for any other number.
  void reset();

  // --- Services ---------------------------------------------------------------------------

  // Makes the main window on first use, restores it when it is minimised and shows it.
  // When memory runs out on the way, the window goes (the next call makes it anew) and
  // the error box of "message.NotEnoughMemory" says so.
  void showMainWindow();
  // Empties the test's results and, with kind 1, fills them with the colliding pairs of
  // an object of `first` and one of `second`, openings and spaces left out, under a
  // progress dialog whose cancel button stops the run and keeps the pairs found so far.
  // Any other kind shows the dialog and calculates nothing. The other windows are
  // disabled while it runs and enabled again on every exit; exceptions of the run pass to
  // the caller. Without a collision calculator (no model loaded since the plug-in was)
  // nothing changes and the error box of "message.ReloadModelToCalculate" says why.
  void DoCalculations(int kind, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second);

  // The library dialog of tests (or selectors) in loading mode: the chosen item, owned by
  // the library, or null when none was chosen.
  collision::Config* loadCollisionFromLibrary();
  predicate::Selector* loadSelectorFromLibrary();
  // The library dialog in saving mode with the item, which the dialog adds or replaces.
  void saveCollisionToLibrary(collision::Config* item);
  void saveSelectorToLibrary(predicate::Selector* item);

  // Fill their list from the object store when it is empty, then append every text of it
  // to `list`, ascending.
  void loadEntities(TStrings* list);
  void loadNames(TStrings* list);
  void loadMaterials(TStrings* list);
  // Append the distinct set names of the property (or style property) list, ascending.
  void loadPropertySets(TStrings* list);
  void loadStylePropertySets(TStrings* list);
  // Append the distinct property names, ascending, each with `tag` as its object; with a
  // filter, only those whose set name the filter accepts.
  void loadPropertyNames(TStrings* list, int tag, predicate::PredicateWithValue* filter);
  void loadStylePropertyNames(TStrings* list, int tag, predicate::PredicateWithValue* filter);

  // 4 when the host does not know the plug-in library, 3 when it is not loaded, 1 when
  // its version is below major.minor, 0 when it is ready.
  int getPluginStatus(const UnicodeString& dll, int major, int minor);
  // The host's first loaded IFC file name; empty when no file is loaded.
  UnicodeString getLoadedIfcFileName();
  // A save dialog for a workbook proposing the suggestion without its folder and
  // extension, which asks before a file is replaced: the chosen file name, or empty when
  // the dialog was cancelled.
  UnicodeString getXlsSaveFileName(const UnicodeString& suggestion);
  // A file dialog's filter: the host's text of descriptionKey + "|*." + the host's text of
  // extensionKey.
  UnicodeString getFilterText(const char* descriptionKey, const char* extensionKey);
  // Whether the host executable's path holds "HESPER_BIM_Viewer".
  bool isHesper();
  // The engine's storey assignment check of the two groups: tells the number of correctly
  // assigned objects in a message box and colours them.
  void DoCheckStorey(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second);
  // The engine's volume check.
  void DoCheckVolume(void* host, int mode);

  // --- View control and drawing in the host view ----------------------------------------

  // Makes the node current and shows it in the host view as the settings say: colours,
  // visibility, transparency and selection, with one redraw at the end. A null node shows
  // every object without override colour.
  void updateView(node::Node* node);
  // Zooms the host view to the node as the setting zoomType says.
  void updateZoom(node::Node* node);
  // Selects the node's objects in the host when autoSelectResults is on; otherwise
  // clears the host's selection.
  void updateSelection(node::Node* node);
  // Draws the solids of the current node into the host view; inside on_draw only.
  void drawCurrentNode();
  // Every object shown without override colour; no active or main object.
  void clearObjectColor();
  // Recomputes the active objects and the main object of the node, when they are stale.
  void updateActiveObjects(node::Node* node);
  void addNodesToActiveObjects(node::Node* node);
  void clearActiveObjects();
  void updateColors();
  void updateVisibilityAndTransparency();
  // Forgets the node when it is the current one; every result node calls it as it is
  // deleted, so that the current node never outlives its node.
  void forgetNode(const node::Node* node);

  // --- Fields -------------------------------------------------------------------------------

  collisions::DistancesCfg distancesCfg;
  collisions::EngineConfig engineConfig;
  // The engine of the loaded model; null until the first load that replaces the model.
  std::unique_ptr<collisions::Engine> engine;
  collisions::CollisionsCfg collisionsCfg;
  // Made by the engine; destroyed before it.
  std::unique_ptr<collisions::Collisions> collisionCalculator;
  std::unique_ptr<collisions::Distances> distanceCalculator;
  double defaultEpsilon = 0.1;  // metres
  int dimensions = 3;
  // The current collision test.
  collision::Config collision;
  // The property names of the model, and those of its type styles.
  std::set<PropertyName> properties;
  std::set<PropertyName> styleProperties;
  QV_config_ptr<Settings> settings;
  TformMain* mainWindow = nullptr;
  std::unique_ptr<library::SelectorLibrary> selectorLibrary;
  std::unique_ptr<library::CollisionLibrary> collisionLibrary;
  unsigned mainButton = 0;
  std::set<UnicodeString> entities;
  std::set<UnicodeString> names;
  std::set<UnicodeString> materials;
  std::unique_ptr<vcl_qv::UpdateDesign> updateDesign;
  // The object of the current node (0 for a collision or a root), and the colliding
  // objects the host view shows for it.
  viewer::ObjectId mainObjectId = 0;
  std::vector<viewer::ObjectId> activeObjects;
  bool activeObjectsStale = true;
  // The result node whose objects are shown and whose solids are drawn; null for none.
  node::Node* currentNode = nullptr;

 private:
  // The test stream of the loaded project that could not be read: its bytes (none when
  // it could not even be read whole), and the test as it was written when the stream was
  // refused. A project save compares the test with that text: while they are equal the
  // user has neither edited, loaded nor reset a test since, and the stream goes back
  // unchanged; once they differ the test is saved and the stream is forgotten. When that
  // text could not be made (memory ran out) there is none, and every save until the next
  // model keeps the stream and says that the test was not saved.
  struct UnreadStream {
    bool whole = false;
    std::string bytes;
    std::optional<std::string> testThen;
  };
  std::optional<UnreadStream> unreadStream;

  // Deletes the calculators, then the engine.
  void deleteEngine();
  // What a model load that failed leaves (on_model_load); `streamDone`: loadFromOqf ran
  // to its end.
  void modelLoadFailed(bool streamDone) noexcept;
  // Deletes the main window, when there is one; the next click makes it anew.
  void dropMainWindow() noexcept;
  // Writes the settings to their file and frees them.
  void freeSettings();
  // A new library of items of T over the built-in folder of the name in the data folder
  // and the user folder of the name, which is created; a folder that cannot be entered,
  // and a folder whose items were not all loaded, are reported (the library named by the
  // host's text for nameKey), and what was loaded stays.
  template <class T>
  std::unique_ptr<library::Library<T>> loadedLibrary(const char16_t* folder, const char* extensionKey,
                                                     const char* nameKey);
};

// Set by the storey check of DoCheckStorey.
extern bool storey_calc;

namespace plugin_detail {

// How the test's text for the project's stream is made when the host saves its project:
// collision::Config::storedText unless a test sets another (to make it fail as it fails
// when memory runs out). Answers the previous one.
using StoredTextMaker = library::Beyond (*)(const collision::Config& test, std::string& text);
StoredTextMaker setStoredTextMaker(StoredTextMaker maker);

}  // namespace plugin_detail

// The engine's progress callback during DoCalculations: shows the number of pairs found
// (at most every 300 ms, when it changed) and the percent on the open progress dialog.
// Answers true to stop the run: when the user cancelled, or when no dialog is open.
bool CalculationProgress(unsigned percent, unsigned long long found);
