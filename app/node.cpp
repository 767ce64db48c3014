// Nodes of the result trees: kinds, objects, volumes and areas summed over children, and
// the check states of collisions and their roots.
#include "app/node.h"

#include <utility>

#include "app/Plugin.h"

#include "base/number_format.h"
#include "platform/assertions.h"
#include "selection/number_text.h"

namespace node {

namespace {

// The coordinate rounded to 6 decimals as FloatToStr writes it.
UnicodeString coordinateText(double value) {
  // The value is rounded before FloatToStr writes it. For example, 1.23456789 becomes "1.234568",
  // and with a comma as the user's separator it becomes "1,234568".
  std::u16string text = utils::floatToStr(round_double(value, 6)).str();
  const char16_t separator = decimal_separator();
  for (char16_t& c : text) {
    if (c == u'.') c = separator;
  }
  return UnicodeString(text);
}

}  // namespace

Node::~Node() {
  // Plugin::instance may answer null, in which case there is nothing to tell.
  if (Plugin* owner = Plugin::instance()) owner->forgetNode(this);
}

double Node::getVolume() {
  double sum = 0.0;
  // Each child is taken to be a Node. The sum goes through the children's overrides, so a Root
  // sums its collisions' solid volumes and an Object sums its Solid_ children.
  for (Smp_Node* child = first_child; child != nullptr; child = child->next) {
    sum += static_cast<Node*>(child)->getVolume();
  }
  return sum;
}

double Node::getArea() {
  double sum = 0.0;
  for (Smp_Node* child = first_child; child != nullptr; child = child->next) {
    sum += static_cast<Node*>(child)->getArea();
  }
  return sum;
}

void Node::setState(State) {}

Node* Node::appendChild(Node* child) {
  COLL_ASSERT(child != nullptr);
  add_last_child(child);
  // Nothing else changes childCount, so it counts appends, not the children present.
  ++childCount;
  return child;
}

Root::Root(UnicodeString caption) : text(std::move(caption)) { set_expanded(true); }

void Root::setState(State state) {
  for (Smp_Node* child = first_child; child != nullptr; child = child->next) {
    static_cast<Node*>(child)->setState(state);
  }
}

State Root::getState() const {
  // For example, Checked then Checked gives Checked, and Checked then Unchecked gives Mixed. None
  // then Checked gives Checked, because a None read before is not compared.
  State read = None;
  for (Smp_Node* child = first_child; child != nullptr; child = child->next) {
    const State state = static_cast<const Node*>(child)->getState();
    if (read != None && state != read) return Mixed;
    read = state;
  }
  return read;
}

Collision::Collision(int collisionNumber, solid::Solid* pairSolid) : solid(pairSolid), number(collisionNumber) {
  COLL_ASSERT(pairSolid != nullptr);
  // objectA is always the pair's id1 and the first child; objectB is id2 and the second.
  objectA = static_cast<Object*>(appendChild(new Object(pairSolid->id1)));
  objectB = static_cast<Object*>(appendChild(new Object(pairSolid->id2)));
}

Object::Object(std::uint64_t id) : object(id) { object.update(); }

void Object::addSolid(solid::Solid* solid, std::uint64_t otherId) {
  COLL_ASSERT(solid != nullptr);
  // solids and the children appended here grow together, one Solid_ child for each solid pushed.
  solids.push_back(solid);
  appendChild(new Solid_(solid, otherId));
}

Solid_::Solid_(solid::Solid* pairSolid, std::uint64_t otherId) : object(otherId), solid(pairSolid) {
  COLL_ASSERT(pairSolid != nullptr);
  object.update();
}

UnicodeString getCenterString(Node* node) {
  solid::Solid* solid = nullptr;
  // Only collision and solid nodes carry a solid. A null node or any other kind gives empty text.
  if (node != nullptr && node->getType() == CollisionType) solid = static_cast<Collision*>(node)->solid;
  if (node != nullptr && node->getType() == SolidType) solid = static_cast<Solid_*>(node)->solid;
  if (solid == nullptr) return UnicodeString();
  return pointText(solid->getCenter());
}

UnicodeString pointText(const viewer::Vector3d& point) {
  return UnicodeString(u"x: ") + coordinateText(point.x) + u"\ny: " + coordinateText(point.y) + u"\nz: " +
         coordinateText(point.z);
}

}  // namespace node
