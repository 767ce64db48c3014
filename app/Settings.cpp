#include "app/Settings.h"

#include <filesystem>
#include <system_error>

#include "base/path_parts.h"
#include "framework/folders.h"
#include "platform/win/codepage.h"

namespace {

using rtti::Kind;

// A window geometry record seen as a settings item with published properties.
class GeometryItem : public rtti::Published {
 public:
  explicit GeometryItem(QV_window_config* item) : item_(item) {}

  const std::vector<rtti::Property>& published_properties() const override {
    static const std::vector<rtti::Property> properties = {
        narrow_text("Id", &QV_window_config::Id),
        number("Left", &QV_window_config::Left),
        number("Top", &QV_window_config::Top),
        number("Width", &QV_window_config::Width),
        number("Height", &QV_window_config::Height),
        number("WindowState", &QV_window_config::WindowState),
        narrow_text("Data", &QV_window_config::Data),
    };
    return properties;
  }

 private:
  static QV_window_config& item(const rtti::Published& o) { return *static_cast<const GeometryItem&>(o).item_; }

  static rtti::Property number(const char* name, int QV_window_config::*field) {
    rtti::Property p = rtti::make(name, Kind::Integer);
    p.get_ordinal = [field](const rtti::Published& o) { return static_cast<std::int64_t>(item(o).*field); };
    p.set_ordinal = [field](rtti::Published& o, std::int64_t v) { item(o).*field = static_cast<int>(v); };
    return p;
  }

  static rtti::Property narrow_text(const char* name, std::string QV_window_config::*field) {
    rtti::Property p = rtti::make(name, Kind::String);
    p.get_text = [field](const rtti::Published& o) { return UnicodeString(win::ansi_to_wide(item(o).*field)); };
    p.set_text = [field](rtti::Published& o, const UnicodeString& v) { item(o).*field = win::wide_to_ansi(v.view()); };
    return p;
  }

  QV_window_config* item_;
};

// An alpha colour stored as the signed 32-bit value of its bits.
rtti::Property alpha_color(const char* name, std::uint32_t Settings::*field) {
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
  return rtti::ordinal(name, Kind::Boolean, field);
}

}  // namespace

// The window geometry records as the collection property windowsGeometry.
class Settings::GeometryItems : public rtti::Collection {
 public:
  explicit GeometryItems(QV_windows_config& geometry) : geometry_(geometry) {}

  int item_count() const override { return geometry_.Count(); }
  rtti::Published* item_at(int index) override {
    views_.resize(static_cast<std::size_t>(geometry_.Count()));
    auto& view = views_[static_cast<std::size_t>(index)];
    view = std::make_unique<GeometryItem>(geometry_.Items(index));
    return view.get();
  }
  rtti::Published* add_item() override {
    views_.push_back(std::make_unique<GeometryItem>(geometry_.Add()));
    return views_.back().get();
  }
  void clear_items() override {
    views_.clear();
    geometry_ = QV_windows_config();
  }

 private:
  QV_windows_config& geometry_;
  std::vector<std::unique_ptr<GeometryItem>> views_;
};

Settings::Settings(const UnicodeString& fileName)
    : QV_config(fileName),
      windowsGeometry_(std::make_unique<QV_windows_config>()),
      geometryItems_(std::make_unique<GeometryItems>(*windowsGeometry_)) {}

Settings::~Settings() = default;

UnicodeString Settings::defaultFileName() {
  return combine_filename(combine_paths(get_app_data_path(LocalAppData), u"Tarnvell/Collisions"), u"settings.xml",
                          u"");
}

void Settings::BeforeDestruction() {
  // On a fresh account the folder does not exist yet: without it nothing would be saved.
  const PathParts parts = split_path(file_name.c_str());
  if (!parts.dir.empty()) {
    std::error_code ignored;  // a folder that cannot be made shows as a failed save
    std::filesystem::create_directories(native_path(parts.drive + parts.dir), ignored);
  }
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
  if (&geometry == windowsGeometry_.get()) return;
  geometryItems_->clear_items();
  for (int i = 0; i < geometry.Count(); ++i) *windowsGeometry_->Add() = *geometry.Items(i);
}

const std::vector<rtti::Property>& Settings::published_properties() const {
  static const std::vector<rtti::Property> properties = rtti::extend(
      QV_config::published_properties(),
      {
          [] {
            rtti::Property p = rtti::make("windowsGeometry", Kind::Collection);
            p.get_collection = [](rtti::Published& o) -> rtti::Collection* {
              return static_cast<Settings&>(o).geometryItems_.get();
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
