// The export loop under the progress dialog, the texts of a collision, and the messages
// of quillon and vitrail.
#include "app/sibling_export.h"

#include <cstdint>
#include <optional>

#include "app/Plugin.h"
#include "app/ProgressForm.h"
#include "app/node.h"
#include "base/number_format.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "selection/utils.h"

namespace common {

namespace {

// The message codes of the export.
constexpr std::int32_t kClear = 0;
// Codes that each message carries to the sibling plug-in. The sibling writes its answer code back
// into the same message.
constexpr std::int32_t kAdd = 1;
constexpr std::int32_t kAddObjects = 2;
constexpr std::int32_t kRefresh = 3;
// The answer code of a sibling that took a message.
constexpr std::int32_t kTaken = 1;

// Cubic metres to cm³.
constexpr double kCubicCentimetres = 1000000.0;

const char16_t kCrLf[] = u"\r\n";

// The text's buffer address travels in a 64-bit slot, so the string must outlive the send. The
// callers keep their texts in locals until send returns.
std::uint64_t textSlot(const UnicodeString& text) { return reinterpret_cast<std::uintptr_t>(text.c_str()); }

}  // namespace

bool isExported(node::Collision* collision, double minVolume) {
  // An unchecked collision is never exported. A minVolume of 0 sets no threshold; otherwise the
  // volume must be strictly greater, so with a minimum of 0.001 a volume of exactly 0.001 is left
  // out.
  if (collision->getState() != node::Checked) return false;
  return minVolume == 0 || collision->getVolume() > minVolume;
}

std::vector<node::Collision*> exportedCollisions(node::Root* root, double minVolume) {
  std::vector<node::Collision*> out;
  // Only the root's direct children of collision kind are taken, in tree order.
  for (Smp_Node* child = root->first_child; child != nullptr; child = child->next) {
    auto* each = static_cast<node::Node*>(child);
    if (each->getType() != node::CollisionType) continue;
    auto* collision = static_cast<node::Collision*>(each);
    if (isExported(collision, minVolume)) out.push_back(collision);
  }
  return out;
}

Exporter::Exporter(node::Root* root) : root_(root), plugin_(Plugin::instance()) {
  COLL_ASSERT(root != nullptr && plugin_ != nullptr);
}

void Exporter::exportCollisions() {
  const UnicodeString title(
      utils::detail::fillTextPlaces(plugin_->getText("text.ExportToPlugin").str(), {getPluginName()}));
  // The bar lives for the whole loop. CommonBar::currentBar is checked on each pass, and the loop
  // stops once it is null.
  CommonBar bar(title);
  const std::vector<node::Collision*> collisions = exportedCollisions(root_, plugin_->collision.MinVolume);
  const int count = static_cast<int>(collisions.size());
  // For example, with 4 collisions the progress set is 0, 25, 50 and 75, and the loop ends after
  // the fourth without setting 100. A failed export stops before any progress update, and a cancel
  // stops after the current collision. With no collisions the body never runs, so count never
  // divides.
  for (int i = 1; i <= count; ++i) {
    if (!exportCollision(collisions[static_cast<std::size_t>(i - 1)])) break;
    if (CommonBar::currentBar == nullptr) break;
    const bool cancelled = CommonBar::currentBar->form()->setProgress((i - 1) * 100 / count);
    if (i == count || cancelled) break;
  }
}

UnicodeString Exporter::createTitle(node::Collision* collision) {
  return plugin_->getText("text.Collision") + u" " + UnicodeString(collision->number) + u": " +
         collision->objectA->object.entity + u" - " + collision->objectB->object.entity;
}

UnicodeString Exporter::getVolumeString(node::Collision* collision) {
  // The volume in cubic metres times 1,000,000 gives cm³ with 2 decimals, so 0.0000125 m³ is
  // written from 12.5.
  return plugin_->getText("text.Volume") + u": " +
         UnicodeString(format_wartosc(collision->getVolume() * kCubicCentimetres, 2)) + u" " +
         plugin_->getText("text.cm3");
}

UnicodeString Exporter::getLocationString(const solid::Object& object) {
  // The project is the record's first id, kept last.
  const UnicodeString project = solid::Object::getName(object.ids[2]);
  const UnicodeString first = solid::Object::getName(object.ids[1]);
  const UnicodeString second = solid::Object::getName(object.ids[0]);
  return UnicodeString(utils::detail::fillTextPlaces(u"%s \\ %s \\ %s", {project.view(), first.view(), second.view()}));
}

UnicodeString Exporter::objectLine(const char16_t* letter, const solid::Object& object) {
  return UnicodeString(utils::detail::fillTextPlaces(plugin_->getText("text.ObjectSSS").str(),
                                                     {letter, object.entity.view(), object.name.view()}));
}

UnicodeString Exporter::createDescription(node::Collision* collision) {
  const solid::Object& a = collision->objectA->object;
  const solid::Object& b = collision->objectB->object;
  UnicodeString text = getVolumeString(collision) + kCrLf + kCrLf + objectLine(u"A", a) + kCrLf;
  // When both objects share the same ids, the location is written once, after B. Otherwise each
  // object's line is followed by its own location.
  if (a.ids == b.ids)
    return text + objectLine(u"B", b) + kCrLf + kCrLf + getLocationString(b) + kCrLf;
  return text + getLocationString(a) + kCrLf + kCrLf + objectLine(u"B", b) + kCrLf + getLocationString(b) + kCrLf;
}

void Exporter::clearPreviouslyExported() {
  // The clear message carries no texts; all three slots are 0.
  viewer::PluginMessage message{kClear, 0, 0, 0};
  send(message);
}

void Exporter::showCollision(node::Collision* collision) {
  plugin_->updateView(collision);
  plugin_->updateZoom(collision);
}

// The message goes by pointer so that the sibling can write its code and slot1 back into it.
void Exporter::send(viewer::PluginMessage& message) { send_plugin_massage(plugin_->host(), getPluginDll(), &message); }

}  // namespace common

namespace bcf {

bool Exporter::exportCollision(node::Collision* collision) {
  showCollision(collision);
  const UnicodeString title = createTitle(collision);
  const UnicodeString description = createDescription(collision);
  viewer::PluginMessage topic{common::kAdd, common::textSlot(title), common::textSlot(description), 0};
  send(topic);
  // The sibling must take the topic and answer a non-zero slot1. The second message passes that
  // value back so the two objects are added under the topic. A false answer stops the loop in
  // exportCollisions.
  if (topic.code != common::kTaken || topic.slot1 == 0) return false;
  const std::uint64_t objects[2] = {collision->objectA->object.id, collision->objectB->object.id};
  // The two ids stay on the stack for the send; the message carries their count and the array's
  // address.
  viewer::PluginMessage add{common::kAddObjects, topic.slot1, 2, reinterpret_cast<std::uintptr_t>(objects)};
  send(add);
  return add.code == common::kTaken;
}

void Exporter::refreshAfterExport() {
  viewer::PluginMessage message{common::kRefresh, 0, 0, 0};
  send(message);
}

}  // namespace bcf

namespace vitrail {

bool Exporter::exportCollision(node::Collision* collision) {
  showCollision(collision);
  const UnicodeString description = createDescription(collision);
  // The vitrail title carries only the number; the objects' names appear in the description.
  const UnicodeString title = plugin_->getText("text.Collision") + u" " + UnicodeString(collision->number);
  return addView(title, description);
}

bool Exporter::addView(const UnicodeString& title, const UnicodeString& description) {
  const UnicodeString category = plugin_->getText("text.Collision");
  // The three slots carry the category, the title and the description, in that order.
  viewer::PluginMessage view{common::kAdd, common::textSlot(category), common::textSlot(title),
                             common::textSlot(description)};
  send(view);
  return view.code == common::kTaken;
}

}  // namespace vitrail
