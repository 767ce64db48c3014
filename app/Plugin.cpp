#include "app/Plugin.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

#include "app/ProgressForm.h"
#include "base/path_parts.h"
#include "framework/OQFStream.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "selection/objects_info.h"
#include "selection/utils.h"

namespace {

const char16_t kTitle[] = u"Meshguard";
const char16_t kDescription[] = u"Finds collisions between the elements of building models.";

// Where the test lives in the host's project file: the stream kStreamName under the
// prefix kStreamPrefix.
const char16_t kStreamPrefix[] = u"collision/";
const char16_t kStreamName[] = u"collision.xml";

// The extension of the host's project files, in upper case.
const char16_t kProjectExtension[] = u".OQF";

// The host's object kinds of openings and spaces, which a calculation leaves out.
constexpr std::int32_t kOpeningKind = 1;
constexpr std::int32_t kSpaceKind = 12;

// 300 ms: the found-pairs label changes at most this often (a tick difference of 301).
constexpr DWORD kFoundLabelInterval = 300;

const char16_t kFoundDefault[] = u"Collisions found: %llu";

// Whether the calculation takes the object: openings and spaces are left out; an object
// the store holds no record of is kept.
bool takes_part(std::uint64_t id) {
  const auto found = objectsInfo.infoById.find(id);
  if (found == objectsInfo.infoById.end() || found->second == nullptr) return true;
  return found->second->kind != kOpeningKind && found->second->kind != kSpaceKind;
}

// Whether the file that the host loaded last is a project file.
bool loaded_a_project_file(void* host) {
  const char16_t* path = get_loaded_ifc_path(host);
  if (path == nullptr) return false;
  return UnicodeString(split_path(path).ext).UpperCase().str() == kProjectExtension;
}

}  // namespace

Plugin::Plugin(HINSTANCE module) : vcl_qv::PluginBase(module, u"collisions") {}

Plugin::~Plugin() { deleteEngine(); }

int Plugin::get_api_version_minor() { return 48; }

void Plugin::get_plugin_info(viewer::PluginInfo* info) {
  cpp::PluginBase::get_plugin_info(info);
  info->name = kTitle;
  info->description = kDescription;
}

void Plugin::on_plugin_load(void* host, bool flag, HWND main_window) {
  vcl_qv::PluginBase::on_plugin_load(host, flag, main_window);
  defaultEpsilon = 0.1;
  dimensions = 3;
  deleteEngine();
  // The host's selection is asked for once; its answer is not used.
  get_selected(host, nullptr, 0);
}

void Plugin::on_plugin_unload() {
  vcl_qv::PluginBase::on_plugin_unload();
  deleteEngine();
}

void Plugin::on_model_load() {
  // The engine's point-in-solid test draws random directions.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  vcl_qv::PluginBase::on_model_load();

  const bool added = file_was_added(host());
  if (loaded_a_project_file(host())) {
    PluginOQFReader reader(host(), kStreamPrefix);
    loadFromOqf(reader);
  }
  collision.results.clear();
  if (added) return;

  deleteEngine();
  engine.reset(collisions::CreateEngineImpl(host(), engineConfig));
  reset();
  get_selected(host(), nullptr, 0);
}

void Plugin::on_model_clear() { collision.results.clear(); }

void Plugin::on_save_oqf() {
  TMemoryStream stream;
  collision.saveToStream(&stream);
  const std::vector<std::uint8_t>& bytes = stream.Bytes();
  PluginOQFWriter writer(host(), kStreamPrefix);
  // A stream that the host refuses to open is not written at all.
  write_oqf_stream(writer, kStreamName, std::string(bytes.begin(), bytes.end()));
}

void Plugin::loadFromOqf(OQFReader& reader) {
  std::string bytes;
  switch (read_oqf_stream(reader, kStreamName, bytes)) {
    case OQFReadResult::Missing:
      return;
    case OQFReadResult::Unreadable:
      utils::showError(host_main_window(), "message.CantReadData", UnicodeString());
      return;
    case OQFReadResult::Read:
      break;
  }
  try {
    // Read into a test of its own, so that a damaged stream leaves the current one whole.
    collision::Config read;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    read.loadFromStream(&stream);
    collision.copyFrom(read);
  } catch (const std::exception&) {
    utils::showError(host_main_window(), "message.CantReadData", UnicodeString());
  }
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

void Plugin::DoCalculations(int kind, const std::vector<std::uint64_t>& first,
                            const std::vector<std::uint64_t>& second) {
  collision.results.clear();
  CommonBar bar(u"text.CalculationInProgress");
  bar.form()->setCancelButtonText(u"text.Break");
  if (kind == 1 && collisionCalculator != nullptr) {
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

void Plugin::deleteEngine() {
  collisionCalculator.reset();
  distanceCalculator.reset();
  engine.reset();
}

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
