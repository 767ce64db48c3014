// The export of collisions to the host's two sibling plug-ins through the host's
// plug-in messages: quillon takes an issue topic with the pair's two objects, vitrail a
// view with a category, a title and a description. Each collision is shown and zoomed to
// in the host view while its messages go; the loop runs under the progress dialog.
#pragma once

#include <vector>

#include "framework/viewer_records.h"
#include "platform/vcl/UnicodeString.h"

class Plugin;

namespace node {
class Collision;
class Root;
}  // namespace node
namespace solid {
class Object;
}

namespace common {

// Whether a collision goes into an export: checked, and its solid's volume above the
// minimum volume (cubic metres), any volume when the minimum is exactly 0.
bool isExported(node::Collision* collision, double minVolume);
// The direct children of the root that go into an export, in the tree's order.
std::vector<node::Collision*> exportedCollisions(node::Root* root, double minVolume);

class Exporter {
 public:
  // An export of the collisions under the root (the results window's tree by collision)
  // for the plug-in object of the library. Precondition: both are not null.
  explicit Exporter(node::Root* root);
  virtual ~Exporter() = default;
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  // Sends the collisions that go into an export, in order, under the progress dialog
  // titled "text.ExportToPlugin" with the sibling's name; stops at the first collision
  // the sibling refuses and after the collision in progress when the user cancels. The
  // dialog closes and the other windows come back on every exit, an exception's too.
  void exportCollisions();

  // "text.Collision" + " N: " + the first object's entity + " - " + the second's.
  UnicodeString createTitle(node::Collision* collision);
  // The volume line, then each object's line with its location (one location after
  // both lines when the two objects share their project and places), lines ended by CRLF.
  UnicodeString createDescription(node::Collision* collision);
  // "text.Volume" + ": " + the volume in cm³ with 2 decimals (empty for 0) + " " + "text.cm3".
  UnicodeString getVolumeString(node::Collision* collision);
  // The names of the object's project and its two further places: "P \ A \ B".
  UnicodeString getLocationString(const solid::Object& object);

  // The message that clears what was exported before (code 0); every export starts with it.
  virtual void clearPreviouslyExported();
  // Sends the collision; true when the sibling took it.
  virtual bool exportCollision(node::Collision* collision) = 0;
  // The message that follows every export; nothing here.
  virtual void refreshAfterExport() {}
  virtual const char16_t* getPluginName() const = 0;
  virtual const char16_t* getPluginDll() const = 0;

 protected:
  // The collision becomes the current result, shown and zoomed to in the host view.
  void showCollision(node::Collision* collision);
  // Hands the record to the sibling; the answer is read from the record.
  void send(viewer::PluginMessage& message);
  // "text.ObjectSSS" filled with the letter, the object's entity and its name.
  UnicodeString objectLine(const char16_t* letter, const solid::Object& object);

  node::Root* root_;
  Plugin* plugin_;
};

}  // namespace common

namespace bcf {

inline constexpr char16_t PluginDll[] = u"quillon.dll";
inline constexpr char16_t PluginName[] = u"Quillon";
inline constexpr int RequiredMajor = 2;
inline constexpr int RequiredMinor = 6;

// Issue topics: code 1 makes a topic with the title and the description, code 2 adds
// the two objects to it, code 3 follows the export.
class Exporter : public common::Exporter {
 public:
  using common::Exporter::Exporter;

  bool exportCollision(node::Collision* collision) override;
  void refreshAfterExport() override;
  const char16_t* getPluginName() const override { return PluginName; }
  const char16_t* getPluginDll() const override { return PluginDll; }
};

}  // namespace bcf

namespace vitrail {

inline constexpr char16_t PluginDll[] = u"vitrail.dll";
inline constexpr char16_t PluginName[] = u"Vitrail";
inline constexpr int RequiredMajor = 2;
inline constexpr int RequiredMinor = 2;

// Views: code 1 with the category "text.Collision", the title and the description.
class Exporter : public common::Exporter {
 public:
  using common::Exporter::Exporter;

  bool exportCollision(node::Collision* collision) override;
  // Sends one view of the current host view; true when the sibling took it.
  bool addView(const UnicodeString& title, const UnicodeString& description);
  const char16_t* getPluginName() const override { return PluginName; }
  const char16_t* getPluginDll() const override { return PluginDll; }
};

}  // namespace vitrail
