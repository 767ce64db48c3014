// The plug-in object: start-up and shut-down, the host's events, model loads and project
// saves, the calculation run and the services that the plug-in's windows call.
#include "app/Plugin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <string>

#include "app/IntersectionThread.h"
#include "app/LibraryDialog.h"
#include "app/ProgressForm.h"
#include "app/TformMain.h"
#include "app/gui_panel.h"
#include "base/path_parts.h"
#include "engine/storey.h"
#include "engine/volume_checks.h"
#include "framework/OQFStream.h"
#include "framework/UpdateDesign.h"
#include "framework/Window.h"
#include "framework/folders.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/devex/dxColorDialog.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ShowMessage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/module.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "selection/utils.h"

bool storey_calc = false;

namespace {

const char16_t kTitle[] = u"Meshguard";
const char16_t kDescription[] = u"Finds collisions between the elements of building models.";

// Where the test lives in the host's project file: the stream kStreamName under the
// prefix kStreamPrefix.
const char16_t kStreamPrefix[] = u"collision/";
const char16_t kStreamName[] = u"collision.xml";

// The extension of the host's project files, in upper case.
const char16_t kProjectExtension[] = u".OQF";

// Where the libraries' folders lie: under the data folder (built in) and under the
// roaming application data (the user's own).
const char16_t kCollisionLibraryFolder[] = u"CollisionLibrary";
const char16_t kSelectorLibraryFolder[] = u"SelectorLibrary";

// The host executable of the viewer that has no vitrail plug-in.
const char16_t kHesperExecutable[] = u"HESPER_BIM_Viewer";
// Module file names are limited to this many characters, as on Windows.
constexpr std::size_t kMaxPath = 260;

// The host's object kinds of openings and spaces, which a calculation leaves out.
constexpr std::int32_t kOpeningKind = 1;
constexpr std::int32_t kSpaceKind = 12;

// The host's plug-in states below "loaded": unknown, and installed but not loaded.
constexpr int kPluginNotInstalled = 0;
constexpr int kPluginNotLoaded = 1;

// The colour of the objects a storey check finds correctly assigned, in host encoding.
constexpr unsigned kStoreyColour = 0x64FFFF00;

// 300 ms: the found-pairs label changes at most this often (a tick difference of 301).
constexpr DWORD kFoundLabelInterval = 300;

const char16_t kFoundDefault[] = u"Collisions found: %llu";

// The bytes read from the project, read again as a stream without a copy of them: a
// stream may be as large as the project allows, and the bytes are kept besides.
class BytesReader final : public TStream {
 public:
  explicit BytesReader(const std::string& bytes) : bytes_(bytes) {}
  int Read(void* buffer, int count) override {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }
  int Write(const void*, int) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(position_)
                                                                 : static_cast<std::int64_t>(bytes_.size());
    const auto size = static_cast<std::int64_t>(bytes_.size());
    position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(base + offset, 0, size));
    return static_cast<std::int64_t>(position_);
  }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

library::Beyond stored_text(const collision::Config& test, std::string& text) { return test.storedText(text); }

plugin_detail::StoredTextMaker storedTextMaker = stored_text;

// The test as the project stream holds it; the empty text for a test that would pass a
// cap of the readers.
std::string test_stream_text(const collision::Config& test) {
  std::string text;
  test.storedText(text);
  return text;
}

// Writes the bytes as the project's test stream; false when the host did not take them
// (it refused the stream, or could not keep its bytes), the host keeping then what it
// holds as far as it can.
bool write_test_stream(void* host, const std::string& bytes) {
  try {
    PluginOQFWriter writer(host, kStreamPrefix);
    return write_oqf_stream(writer, kStreamName, bytes);
  } catch (const std::bad_alloc&) {
    // The stream's name could not be made: nothing was written.
    return false;
  }
}

// Whether the calculation takes the object: openings and spaces are left out; an object
// the store holds no record of is kept.
bool takes_part(std::uint64_t id) {
  const auto found = objectsInfo.infoById.find(id);
  if (found == objectsInfo.infoById.end() || found->second == nullptr) return true;
  return found->second->kind != kOpeningKind && found->second->kind != kSpaceKind;
}

// Whether the file that the host loaded last is a project file: the extension of its
// name, after the name's last dot, is kProjectExtension in any letter case. Allocates
// nothing, so that a model load that memory running out stops still knows it.
bool loaded_a_project_file(void* host) {
  const char16_t* path = get_loaded_ifc_path(host);
  if (path == nullptr) return false;
  const std::u16string_view whole(path);
  const std::size_t dot = whole.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  const std::u16string_view extension = whole.substr(dot);
  const std::u16string_view wanted(kProjectExtension);
  if (extension.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const char16_t c = extension[i];
    if ((c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c) != wanted[i]) return false;
  }
  return true;
}

// Copies the (set, name) keys of a map of host properties.
std::set<Plugin::PropertyName> copied_names(const objects::PropertyMap& map) {
  std::set<Plugin::PropertyName> names;
  for (const auto& [key, property] : map)
    names.emplace(UnicodeString(key.first != nullptr ? key.first : u""),
                  UnicodeString(key.second != nullptr ? key.second : u""));
  return names;
}

void append_all(const std::set<UnicodeString>& texts, TStrings* list) {
  for (const UnicodeString& text : texts) list->Add(text);
}

void append_set_names(const std::set<Plugin::PropertyName>& properties, TStrings* list) {
  list->BeginUpdate();
  const UnicodeString* last = nullptr;
  for (const Plugin::PropertyName& property : properties) {
    if (last != nullptr && *last == property.first) continue;
    list->Add(property.first);
    last = &property.first;
  }
  list->EndUpdate();
}

void append_property_names(const std::set<Plugin::PropertyName>& properties, TStrings* list, int tag,
                           predicate::PredicateWithValue* filter) {
  std::set<UnicodeString> names;
  for (const Plugin::PropertyName& property : properties)
    if (filter == nullptr || filter->matchTextValue(property.first)) names.insert(property.second);
  // The tag travels as the entry's object, as the lists of the editors expect it.
  for (const UnicodeString& name : names) list->AddObject(name, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(tag)));
}

}  // namespace

plugin_detail::StoredTextMaker plugin_detail::setStoredTextMaker(StoredTextMaker maker) {
  const StoredTextMaker previous = storedTextMaker;
  storedTextMaker = maker != nullptr ? maker : stored_text;
  return previous;
}

Plugin::Plugin(HINSTANCE module) : vcl_qv::PluginBase(module, u"collisions") {}

Plugin::~Plugin() {
  updateDesign.reset();
  entities.clear();
  names.clear();
  materials.clear();
  collisionLibrary.reset();
  selectorLibrary.reset();
  delete mainWindow;
  mainWindow = nullptr;
  freeSettings();
  properties.clear();
  styleProperties.clear();
  deleteEngine();
}

Plugin* Plugin::instance() { return dynamic_cast<Plugin*>(plugin); }

int Plugin::get_api_version_minor() { return 48; }

void Plugin::get_plugin_info(viewer::PluginInfo* info) {
  cpp::PluginBase::get_plugin_info(info);
  info->name = kTitle;
  info->description = kDescription;
}

void Plugin::on_plugin_load(void* host, bool flag, HWND main_window) {
  vcl_qv::PluginBase::on_plugin_load(host, flag, main_window);
  updateDesign = std::make_unique<vcl_qv::UpdateDesign>(host);
  objectsInfo.setHost(host);
  defaultEpsilon = 0.1;
  dimensions = 3;
  deleteEngine();
  localize();
  loadSettings();
  loadCollisionLibraries();
  loadSelectorLibraries();
  initializeButtons();
  // The host's selection is asked for once; its answer is not used.
  get_selected(host, nullptr, 0);
}

void Plugin::on_plugin_unload() {
  // Nothing may call the host once it has unloaded the plug-in: the worker stops and the
  // intersection solids go now.
  if (mainWindow != nullptr) mainWindow->onPluginUnload();
  solid::IntersectionThread::abortCalculations();
  // The skin belongs to DevExpress, which the base's unload finalises.
  updateDesign.reset();
  vcl_qv::PluginBase::on_plugin_unload();
  deleteEngine();
}

void Plugin::on_gui_colors_change() {
  vcl_qv::PluginBase::on_gui_colors_change();
  if (mainWindow != nullptr) mainWindow->updateLook();
}

void Plugin::on_model_load() {
  // Whether the project's stream was read, or refused and kept, by this load.
  bool streamDone = false;
  try {
    reloadObjectsInfo();
    // The engine's point-in-solid test draws random directions.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    vcl_qv::PluginBase::on_model_load();

    const bool added = file_was_added(host());
    // A stream refused before belongs to the model that this load replaces.
    if (!added) unreadStream.reset();
    if (loaded_a_project_file(host())) {
      PluginOQFReader reader(host(), kStreamPrefix);
      loadFromOqf(reader);
      streamDone = true;
    }
    collision.results.clear();
    if (added) return;

    deleteEngine();
    engine.reset(collisions::CreateEngineImpl(host(), engineConfig));
    reset();
    get_selected(host(), nullptr, 0);
    if (mainWindow != nullptr) mainWindow->onModelLoad();
  } catch (const std::exception&) {
    modelLoadFailed(streamDone);
  }
}

void Plugin::modelLoadFailed(bool streamDone) noexcept {
  collision.results.clear();
  // Nothing that was made for a model that did not load whole stays: a calculation asks
  // for the model to be opened again, and the main window, which may show what the test
  // no longer holds, is made anew at the next click of the ribbon button.
  deleteEngine();
  dropMainWindow();
  // A stream that loadFromOqf refused is kept already, and its box was shown.
  if (streamDone && unreadStream) return;
  const bool project = loaded_a_project_file(host());
  if (project) {
    // Whether read or not, the stream goes back as the project holds it: nothing is
    // written over it until the test is edited, loaded or reset.
    UnreadStream kept;
    try {
      kept.testThen = test_stream_text(collision);
    } catch (const std::exception&) {
      // Memory ran out: the test is not noted, and the stream is kept all the same.
    }
    unreadStream = std::move(kept);
  } else if (!file_was_added(host())) {
    // A stream refused before belongs to the model that this load replaced.
    unreadStream.reset();
  }
  gui::showErrorOrExit(host_main_window(), project ? "message.CantReadData" : "message.NotEnoughMemory");
}

void Plugin::dropMainWindow() noexcept {
  if (mainWindow == nullptr) return;
  TformMain* going = mainWindow;
  mainWindow = nullptr;
  currentNode = nullptr;
  delete going;
}

void Plugin::on_model_clear() {
  collision.results.clear();
  if (mainWindow != nullptr) mainWindow->onModelClear();
}

void Plugin::on_selection_change() {
  if (mainWindow != nullptr) mainWindow->selectionChanged();
}

void Plugin::on_draw() {
  if (settings != nullptr && settings->showCollisions) drawCurrentNode();
}

void Plugin::on_button_click(int id) {
  if (static_cast<unsigned>(id) == mainButton) showMainWindow();
}

void Plugin::on_plugin_message(const char16_t*, viewer::PluginMessage* message) {
  if (message != nullptr && message->code == 0) currentNode = nullptr;
}

void Plugin::on_save_oqf() {
  if (unreadStream && !unreadStream->testThen) {
    // The test held when the stream was refused could not be noted (memory ran out), so
    // whether it was changed since cannot be told: the stream goes back as it came (or
    // the host keeps it), and the user learns that the test was not saved in it.
    if (unreadStream->whole) write_test_stream(host(), unreadStream->bytes);
    utils::showError(host_main_window(), "message.CantSaveTestInProject", getText("text.NotEnoughMemory"));
    return;
  }
  std::string bytes;
  library::Beyond beyond;
  try {
    beyond = storedTextMaker(collision, bytes);
  } catch (const std::exception& error) {
    // The text could not be made (memory ran out): nothing is written, the host keeps
    // the stream it has, and the user learns that the project holds no new test.
    const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    utils::showError(host_main_window(), "message.CantSaveTestInProject",
                     memory ? getText("text.NotEnoughMemory") : UnicodeString(win::from_utf8(error.what())));
    return;
  }
  if (unreadStream && (beyond || *unreadStream->testThen != bytes)) unreadStream.reset();
  if (beyond) {
    // A test that the plug-in could not read back is not written: the box says which cap
    // it passes, and the host keeps the stream it has.
    utils::showBeyondCaps(host_main_window(), beyond);
    return;
  }
  // Bytes that were never read are not ours to write: the host keeps what it has.
  if (unreadStream && !unreadStream->whole) return;
  // The bytes kept are written as they are, not copied: they may be as large as a stream
  // may be.
  if (!write_test_stream(host(), unreadStream ? unreadStream->bytes : bytes))
    utils::showError(host_main_window(), "message.CantSaveTestInProject", getText("text.ViewerCouldNotStore"));
}

// --- Start-up and model load ------------------------------------------------------------------

void Plugin::localize() {
  const struct {
    TdxColorDialogText which;
    const char* key;
  } texts[] = {
      {TdxColorDialogText::Cancel, "button.ColorDialogCancel.caption"},
      {TdxColorDialogText::DefineCustomColor, "button.ColorDialogDefineCustomColor.caption"},
      {TdxColorDialogText::AddToCustomColors, "button.ColorDialogAddToCustomColors.caption"},
      {TdxColorDialogText::BasicColors, "label.ColorDialogBasicColors.caption"},
      {TdxColorDialogText::CustomColors, "label.ColorDialogCustomColors.caption"},
      {TdxColorDialogText::Caption, "form.ColorDialog.caption"},
  };
  for (const auto& text : texts) dxSetColorDialogText(text.which, getText(text.key));
}

void Plugin::loadSettings() {
  freeSettings();
  settings = make_config<Settings>(Settings::defaultFileName());
  vcl_qv::Dialog::windowsConfig = &settings->windowsGeometry();
  if (settings->get_load_result() != QV_config::LoadResult::Unreadable) return;
  const UnicodeString& kept = settings->get_kept_file_name();
  const char* key = kept.IsEmpty() ? "message.CantReadSettingsNotKept" : "message.CantReadSettings";
  utils::showWarning(host_main_window(), key, settings->get_file_name(), kept, UnicodeString());
}

void Plugin::freeSettings() {
  // The dialogs stop keeping their places in settings that go.
  if (settings != nullptr && vcl_qv::Dialog::windowsConfig == &settings->windowsGeometry())
    vcl_qv::Dialog::windowsConfig = nullptr;
  settings.reset();
}

void Plugin::loadCollisionLibraries() {
  collisionLibrary =
      loadedLibrary<collision::Config>(kCollisionLibraryFolder, "extension.Collision", "text.CollisionLibrary");
}

void Plugin::loadSelectorLibraries() {
  selectorLibrary = loadedLibrary<predicate::Selector>(kSelectorLibraryFolder, "extension.Selector", "text.SelectorLibrary");
}

template <class T>
std::unique_ptr<library::Library<T>> Plugin::loadedLibrary(const char16_t* folder, const char* extensionKey,
                                                           const char* nameKey) {
  auto made = std::make_unique<library::Library<T>>(objectsInfo);
  const UnicodeString userFolder = library::userLibraryFolder(folder);
  library::createFolder(userFolder);
  try {
    made->load(UnicodeString(get_file(folder)), userFolder, getText(extensionKey));
  } catch (const library::CantLoadFromPathException& error) {
    utils::showError(host_main_window(), "message.CantLoadLibrary", error.path);
  }
  showLeftOut(made->leftOut, userFolder, nameKey);
  return made;
}

void Plugin::showLeftOut(const std::vector<library::LeftOut>& leftOut, const UnicodeString& userFolder,
                         const char* nameKey) {
  for (const library::LeftOut& left : leftOut) {
    const char* key = left.reason == library::LeftOut::Reason::memory ? "message.LibraryItemsLeftOutMemory"
                      : left.folder == userFolder                     ? "message.LibraryItemsLeftOut"
                                                                      : "message.BuiltInLibraryItemsLeftOut";
    utils::showWarning(host_main_window(), key, getText(nameKey), UnicodeString(static_cast<unsigned long long>(left.count)),
                       left.folder);
  }
}

void Plugin::initializeButtons() {
  mainButton = create_button(host(), 0, button_click_callback);
  set_button_text(host(), mainButton, getText("text.ProgramName").c_str(), 0);
  set_button_image(host(), mainButton, get_file(u"icon32.png").c_str());
  set_button_small_image(host(), mainButton, get_file(u"icon16.png").c_str());
}

void Plugin::reloadObjectsInfo() {
  objectsInfo.readObjectIds();
  objectsInfo.internalGetObjectsInfo();
  objects::PropertyMap found;
  objectsInfo.getAllProperties(objectsInfo.objectIds, found);
  properties = copied_names(found);
  objectsInfo.getAllStyleProperties(objectsInfo.objectIds, found);
  styleProperties = copied_names(found);
  entities.clear();
  names.clear();
  materials.clear();
}

void Plugin::loadFromOqf(OQFReader& reader) {
  UnreadStream unread;
  switch (read_oqf_stream(reader, kStreamName, unread.bytes)) {
    case OQFReadResult::Missing:
      return;
    case OQFReadResult::Unreadable:
      break;
    case OQFReadResult::Read:
      unread.whole = true;
      try {
        // Read into a test of its own, so that a damaged stream leaves the current one
        // whole, and taken over without a copy, which could fail half-way.
        collision::Config read;
        BytesReader stream(unread.bytes);
        read.loadFromStream(&stream);
        collision.takeFrom(read);
        unreadStream.reset();
        return;
      } catch (const std::exception&) {
        // Parsed or read in part only, or memory ran out: kept whole below, as a stream
        // not read at all.
      }
      break;
  }
  try {
    unread.testThen = test_stream_text(collision);
  } catch (const std::exception&) {
    // Memory ran out: the test is not noted, and the stream is kept all the same.
  }
  unreadStream = std::move(unread);
  utils::showError(host_main_window(), "message.CantReadData", UnicodeString());
}

void Plugin::reset() {
  COLL_ASSERT(engine != nullptr);
  collisionCalculator.reset();
  distanceCalculator.reset();
  distancesCfg.flag = 0;
  collisionsCfg.epsilon = defaultEpsilon;
  switch (dimensions) {
    case 3:
      distancesCfg.domain.type = collisions::Domain::Space;
      collisionsCfg.domain.type = collisions::Domain::Space;
      break;
    case 2:
      distancesCfg.domain.type = collisions::Domain::Plane;
      collisionsCfg.domain.type = collisions::Domain::Plane;
      collisionsCfg.domain.normal = {0, 0, 1};
      break;
    case 1:
      distancesCfg.domain.type = collisions::Domain::Line;
      collisionsCfg.domain.type = collisions::Domain::Line;
      collisionsCfg.domain.direction = {0, 0, 1};
      break;
    default:
      throw Exception(u"Incorrect number of dimensions");
  }
  distanceCalculator.reset(engine->CreateDistances(distancesCfg));
  collisionCalculator.reset(engine->CreateCollisions(collisionsCfg));
}

void Plugin::deleteEngine() {
  collisionCalculator.reset();
  distanceCalculator.reset();
  engine.reset();
}

// --- Services -------------------------------------------------------------------------------------

void Plugin::showMainWindow() {
  try {
    if (mainWindow == nullptr) mainWindow = createMainWindow(this);
    if (mainWindow == nullptr) return;
    if (mainWindow->WindowState() == TWindowState::wsMinimized) mainWindow->SetWindowState(TWindowState::wsNormal);
    mainWindow->Show();
  } catch (const std::bad_alloc&) {
    // The window could not be made, or not brought up to the test: it goes, nothing of the
    // test changed, and the next click makes it anew.
    dropMainWindow();
    gui::showErrorOrExit(host_main_window(), "message.NotEnoughMemory");
  }
}

void Plugin::DoCalculations(int kind, const std::vector<std::uint64_t>& first,
                            const std::vector<std::uint64_t>& second) {
  if (kind == 1 && collisionCalculator == nullptr) {
    // The model was opened before the plug-in was loaded: no engine was made for it.
    utils::showError(host_main_window(), "message.ReloadModelToCalculate", UnicodeString());
    return;
  }
  collision.results.clear();
  CommonBar bar(u"text.CalculationInProgress");
  bar.form()->setCancelButtonText(u"text.Break");
  if (kind == 1) {
    collisions::CollisionsData data;
    for (std::uint64_t id : first)
      if (takes_part(id)) data.firstIds.insert(id);
    for (std::uint64_t id : second)
      if (takes_part(id)) data.secondIds.insert(id);
    data.callback = CalculationProgress;
    collisionCalculator->ChceckColisions(data, collision.results);
  }
  // The host's selection is asked for; its answer is not used.
  get_selected(host(), nullptr, 0);
}

collision::Config* Plugin::loadCollisionFromLibrary() {
  if (collisionLibrary == nullptr) return nullptr;
  return library::showLibraryDialog(*collisionLibrary, getText("text.CollisionLibrary"), library::DialogMode::Load,
                                    static_cast<collision::Config*>(nullptr));
}

predicate::Selector* Plugin::loadSelectorFromLibrary() {
  if (selectorLibrary == nullptr) return nullptr;
  return library::showLibraryDialog(*selectorLibrary, getText("text.SelectorLibrary"), library::DialogMode::Load,
                                    static_cast<predicate::Selector*>(nullptr));
}

void Plugin::saveCollisionToLibrary(collision::Config* item) {
  if (collisionLibrary == nullptr) return;
  library::showLibraryDialog(*collisionLibrary, getText("text.CollisionLibrary"), library::DialogMode::Save, item);
}

void Plugin::saveSelectorToLibrary(predicate::Selector* item) {
  if (selectorLibrary == nullptr) return;
  library::showLibraryDialog(*selectorLibrary, getText("text.SelectorLibrary"), library::DialogMode::Save, item);
}

void Plugin::loadEntities(TStrings* list) {
  if (entities.empty()) objectsInfo.getAllEntities(entities);
  append_all(entities, list);
}

void Plugin::loadNames(TStrings* list) {
  if (names.empty()) objectsInfo.getAllNames(names);
  append_all(names, list);
}

void Plugin::loadMaterials(TStrings* list) {
  if (materials.empty()) objectsInfo.getAllMaterials(materials);
  append_all(materials, list);
}

void Plugin::loadPropertySets(TStrings* list) { append_set_names(properties, list); }

void Plugin::loadStylePropertySets(TStrings* list) { append_set_names(styleProperties, list); }

void Plugin::loadPropertyNames(TStrings* list, int tag, predicate::PredicateWithValue* filter) {
  append_property_names(properties, list, tag, filter);
}

void Plugin::loadStylePropertyNames(TStrings* list, int tag, predicate::PredicateWithValue* filter) {
  append_property_names(styleProperties, list, tag, filter);
}

int Plugin::getPluginStatus(const UnicodeString& dll, int major, int minor) {
  PluginStatus status{};
  get_plugin_status(host(), dll.c_str(), &status);
  if (status.state == kPluginNotInstalled) return 4;
  if (status.state == kPluginNotLoaded) return 3;
  if (status.major < major || (status.major == major && status.minor < minor)) return 1;
  return 0;
}

UnicodeString Plugin::getLoadedIfcFileName() {
  if (get_loaded_ifc_files_count(host()) == 0) return UnicodeString();
  return UnicodeString(get_loaded_ifc_filename(host(), 0));
}

UnicodeString Plugin::getXlsSaveFileName(const UnicodeString& suggestion) {
  TSaveDialog dialog(Screen->ActiveForm());
  dialog.Filter = getText("filter.Xlsx");
  dialog.DefaultExt = u".xlsx";
  dialog.Options = ofOverwritePrompt;
  dialog.FileName = UnicodeString(split_path(suggestion.c_str()).name);
  if (!dialog.Execute()) return UnicodeString();
  return dialog.FileName;
}

UnicodeString Plugin::getFilterText(const char* descriptionKey, const char* extensionKey) {
  return getText(descriptionKey) + u"|*." + getText(extensionKey);
}

bool Plugin::isHesper() {
  std::u16string path = win::module_file_name(nullptr);
  if (path.size() > kMaxPath) path.resize(kMaxPath);
  return path.find(kHesperExecutable) != std::u16string::npos;
}

void Plugin::DoCheckStorey(void* host, const std::vector<std::uint64_t>& first,
                           const std::vector<std::uint64_t>& second) {
  std::vector<unsigned long long> objects(first.begin(), first.end());
  std::vector<unsigned long long> storeyElements(second.begin(), second.end());
  const std::vector<unsigned long long> assigned = storey::GetCheckAssignment(host, objects, storeyElements);
  storey_calc = true;
  ShowMessage(UnicodeString(u"Number of correctly assigned objects") + UnicodeString(static_cast<long long>(assigned.size())));
  for (unsigned long long id : assigned) set_object_color(host, id, kStoreyColour, false);
  invalidate(host);
}

void Plugin::DoCheckVolume(void* host, int mode) { storey::GetCheckVolume(host, mode); }

bool CalculationProgress(unsigned percent, unsigned long long found) {
  // Kept for the whole process: the label's text, the count it showed last and the tick
  // of that update.
  static const UnicodeString foundText = [] {
    const char16_t* text = plugin != nullptr ? plugin->get_text("text.CalculationInProgressFound") : nullptr;
    return UnicodeString(text != nullptr ? text : u"");
  }();
  static unsigned long long lastFound = 0;
  static DWORD lastTick = 0;

  TformProgress* form = CommonBar::currentBar != nullptr ? CommonBar::currentBar->form() : nullptr;
  if (found != lastFound) {
    const DWORD now = TformProgress::clock();
    if (now - lastTick > kFoundLabelInterval && form != nullptr) {
      form->label->SetCaption(detail::formatHostNumber(foundText.c_str(), kFoundDefault, found));
      lastTick = now;
      lastFound = found;
    }
  }
  return form != nullptr ? form->setProgress(static_cast<int>(percent)) : true;
}
