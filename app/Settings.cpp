/*
 * Ties the plug-in's settings to the QV_config base, which reads and writes the file through the
 * property list that published_properties returns. Each entry names a field and gives accessors
 * that cast the base object back to Settings. Colours go through alpha_color so their 32 bits
 * survive as one signed integer, and flags go through flag. BeforeDestruction makes the settings
 * folder and then hands over to the base, which saves. The reset methods and setWindowsGeometry
 * change fields in place.
 */
#include "app/Settings.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "base/path_parts.h"
#include "framework/folders.h"
#include "platform/win/codepage.h"

namespace {

using rtti::Kind;

// An alpha colour stored as the signed 32-bit value of its bits.
rtti::Property alpha_color(const char* name, std::uint32_t Settings::*field) {
  // The property is an Integer. Reads give the bits as a signed 32-bit value widened to 64, and
  // writes cut the value back to 32 bits. Example: bits 0xFFFFFFFF read as -1, and writing -1
  // stores 0xFFFFFFFF again, so a colour with its top bit set round-trips.
  rtti::Property p = rtti::make(name, Kind::Integer);
  p.get_ordinal = [field](const rtti::Published& o) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<const Settings&>(o).*field));
  };
  p.set_ordinal = [field](rtti::Published& o, std::int64_t v) {
    static_cast<Settings&>(o).*field = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
  };
  return p;
}

rtti::Property flag(const char* name, bool Settings::*field) {
  // A Boolean ordinal property, read and written straight through the member pointer.
  return rtti::ordinal(name, Kind::Boolean, field);
}

}  // namespace

Settings::Settings(const UnicodeString& fileName)
    : QV_config(fileName),
      windowsGeometry_(std::make_unique<QV_windows_config>()) {}

Settings::~Settings() = default;

UnicodeString Settings::defaultFileName() {
  return combine_filename(combine_paths(get_app_data_path(LocalAppData), u"Tarnvell/Collisions"), u"settings.xml",
                          u"");
}

void Settings::BeforeDestruction() {
  // On a fresh account the folder does not exist yet: without it nothing would be saved.
  // A folder that cannot be made (memory runs out for its name) shows as a failed save,
  // which keeps the file as it was.
  try {
    const PathParts parts = split_path(file_name.c_str());
    // A bare file name has no folder part, and then nothing is created.
    if (!parts.dir.empty()) {
      std::error_code ignored;
      // The error_code overload reports failure instead of throwing. The code is dropped, and a
      // folder that could not be made shows up later as a failed save.
      std::filesystem::create_directories(native_path(parts.drive + parts.dir), ignored);
    }
  } catch (const std::bad_alloc&) {
  }
  // Must come last: the base saves, and the folder has to exist by then.
  QV_config::BeforeDestruction();
}

void Settings::setDefaultListOptions() {
  showOnlyActiveCollisions = false;
  viewType = ViewType::Collisions;
}

void Settings::setDefaultViewOptions() {
  zoomType = ZoomType::Objects;
  showCollisions = true;
  showCollidingObjects = true;
  showNonCollidingObjects = false;
  transparentizeCollidingObjects = true;
  transparentizeNonCollidingObjects = true;
  colorCollisions = true;
  colorCollidingObjects = true;
  colorNonCollidingObjects = true;
  collisionsColor = kCollisionsColor;
  mainCollidingObjectColor = kMainCollidingObjectColor;
  restCollidingObjectsColor = kRestCollidingObjectsColor;
  allNonCollidingObjectsColor = kAllNonCollidingObjectsColor;
  colorDialogCustomColors.clear();
}

void Settings::setWindowsGeometry(const QV_windows_config& geometry) {
  // Copying from its own collection would otherwise empty the source at clear_items before any
  // item is read.
  if (&geometry == windowsGeometry_.get()) return;
  // Replaces the stored windows entirely; entries not in geometry are gone.
  windowsGeometry_->clear_items();
  for (int i = 0; i < geometry.item_count(); ++i) {
    const QV_window_config& from = *geometry.Items(i);
    QV_window_config& to = *windowsGeometry_->Add();
    to.Id = from.Id;
    to.Left = from.Left;
    to.Top = from.Top;
    to.Width = from.Width;
    to.Height = from.Height;
    to.WindowState = from.WindowState;
    to.Data = from.Data;
  }
}

const std::vector<rtti::Property>& Settings::published_properties() const {
  // Built once on the first call and shared by every Settings object. The accessors take the
  // object as an argument, so no instance is captured. The list is the base's properties followed
  // by these.
  static const std::vector<rtti::Property> properties = rtti::extend(
      QV_config::published_properties(),
      {
          [] {
            // The collection is the owned windowsGeometry_ itself, so reading the file fills that
            // object in place.
            rtti::Property p = rtti::make("windowsGeometry", Kind::Collection);
            p.get_collection = [](rtti::Published& o) -> rtti::Collection* {
              return static_cast<Settings&>(o).windowsGeometry_.get();
            };
            return p;
          }(),
          flag("autoSelectSelectors", &Settings::autoSelectSelectors),
          flag("autoSelectResults", &Settings::autoSelectResults),
          rtti::ordinal("viewType", Kind::Enumeration, &Settings::viewType, std::nullopt, {"Collisions", "Objects"}),
          rtti::ordinal("zoomType", Kind::Enumeration, &Settings::zoomType, std::nullopt,
                        {"None", "Collisions", "Objects"}),
          flag("filterCaseSensitive", &Settings::filterCaseSensitive),
          flag("filterWholeWords", &Settings::filterWholeWords),
          flag("filterHighlightResults", &Settings::filterHighlightResults),
          flag("showOnlyActiveCollisions", &Settings::showOnlyActiveCollisions),
          flag("showCollisions", &Settings::showCollisions),
          flag("showCollidingObjects", &Settings::showCollidingObjects),
          flag("showNonCollidingObjects", &Settings::showNonCollidingObjects),
          flag("transparentizeCollidingObjects", &Settings::transparentizeCollidingObjects),
          flag("transparentizeNonCollidingObjects", &Settings::transparentizeNonCollidingObjects),
          flag("colorCollisions", &Settings::colorCollisions),
          flag("colorCollidingObjects", &Settings::colorCollidingObjects),
          flag("colorNonCollidingObjects", &Settings::colorNonCollidingObjects),
          alpha_color("collisionsColor", &Settings::collisionsColor),
          alpha_color("mainCollidingObjectColor", &Settings::mainCollidingObjectColor),
          alpha_color("restCollidingObjectsColor", &Settings::restCollidingObjectsColor),
          alpha_color("allNonCollidingObjectsColor", &Settings::allNonCollidingObjectsColor),
          rtti::strings("colorDialogCustomColors", &Settings::colorDialogCustomColors),
      });
  return properties;
}
