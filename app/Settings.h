// The plug-in's settings, kept from one run of the host to the next in "settings.xml":
// the positions of its dialogs, the library dialogs' filter options, the results
// window's list and view options and the colours used in the host view.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/QV_config.h"
#include "base/QV_windows_config.h"

// How the results are listed: by collision or by object.
enum class ViewType : int { Collisions = 0, Objects = 1 };
// What selecting a result zooms to.
enum class ZoomType : int { None = 0, Collisions = 1, Objects = 2 };

class Settings : public QV_config {
 public:
  // Alpha colours: alpha, red, green, blue from the most to the least significant byte.
  static constexpr std::uint32_t kCollisionsColor = 0xFFFF4650u;
  static constexpr std::uint32_t kMainCollidingObjectColor = 0xFFFF8787u;
  static constexpr std::uint32_t kRestCollidingObjectsColor = 0xFFFFB4B4u;
  static constexpr std::uint32_t kAllNonCollidingObjectsColor = 0xFFFFFFFFu;

  // Every property at its default; the file is read once the object is complete
  // (make_config), and values found there replace the defaults.
  explicit Settings(const UnicodeString& fileName);
  ~Settings() override;

  // The settings file of the user: "settings.xml" in the folder Tarnvell/Collisions of
  // the local application data.
  static UnicodeString defaultFileName();

  // Creates the settings file's folder, with every missing parent, then saves: the file
  // is replaced whole or, when the save fails (memory running out included), stays as it
  // was. Throws nothing.
  void BeforeDestruction() override;

  // showOnlyActiveCollisions false, viewType Collisions.
  void setDefaultListOptions();
  // The zoom, visibility, transparency and colour options back to their defaults, and an
  // empty list of custom colours; the list view and the filter and auto-select options
  // stay as they are.
  void setDefaultViewOptions();
  void setWindowsGeometry(const QV_windows_config& geometry);
  void setColorDialogCustomColors(const std::vector<UnicodeString>& colors) { colorDialogCustomColors = colors; }

  const std::vector<rtti::Property>& published_properties() const override;

  QV_windows_config& windowsGeometry() { return *windowsGeometry_; }

  bool autoSelectSelectors = false;
  bool autoSelectResults = false;
  ViewType viewType = ViewType::Collisions;
  ZoomType zoomType = ZoomType::Objects;
  bool filterCaseSensitive = false;
  bool filterWholeWords = false;
  bool filterHighlightResults = true;
  bool showOnlyActiveCollisions = false;
  bool showCollisions = true;
  bool showCollidingObjects = true;
  bool showNonCollidingObjects = false;
  bool transparentizeCollidingObjects = true;
  bool transparentizeNonCollidingObjects = true;
  bool colorCollisions = true;
  bool colorCollidingObjects = true;
  bool colorNonCollidingObjects = true;
  std::uint32_t collisionsColor = kCollisionsColor;
  std::uint32_t mainCollidingObjectColor = kMainCollidingObjectColor;
  std::uint32_t restCollidingObjectsColor = kRestCollidingObjectsColor;
  std::uint32_t allNonCollidingObjectsColor = kAllNonCollidingObjectsColor;
  // The colour dialog's custom colours in the dialog's own string form.
  std::vector<UnicodeString> colorDialogCustomColors;

 private:

  std::unique_ptr<QV_windows_config> windowsGeometry_;
};
