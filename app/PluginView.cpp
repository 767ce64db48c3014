// View control and drawing in the host view: the current result node shown with its
// colliding objects coloured, shown, hidden or transparent and selected as the settings
// say, the view zoomed to it, and its intersection solids drawn whenever the host draws.
#include <cstdint>
#include <vector>

#include "app/Plugin.h"
#include "app/node.h"
#include "framework/viewer_functions.h"
#include "platform/devex/dxCoreGraphics.h"
#include "selection/objects_info.h"

namespace {

// The colour of the solids while colorCollisions is off: red 255, green 80, blue 70.
constexpr TColor kFixedSolidColour = 0x4650FF;
constexpr std::uint8_t kOpaque = 255;

// The host's visibility states.
constexpr int kHidden = 0;
constexpr int kShown = 1;
constexpr int kTransparent = 2;

// Hiding wins over transparency: (false, true) gives kHidden, (true, true) gives kTransparent and
// (true, false) gives kShown.
int visibility(bool shown, bool transparent) { return !shown ? kHidden : transparent ? kTransparent : kShown; }

// Sets the object store's batch flag for the scope: its operations do not redraw.
class Batch {
 public:
  // The object store's redraw checks read this flag, as updateVisibilityAndTransparency and
  // updateSelection show.
  Batch() { objectsInfo.batch = true; }
  // The flag is cleared, not restored, so the end of an inner Batch also ends batching for any
  // Batch still open around it.
  ~Batch() { objectsInfo.batch = false; }
  // Copying is deleted so that each scope sets the flag once and clears it once.
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

// The node and every node of its subtree, in pre-order.
template <class Visit>
void walkSubtree(node::Node* start, Visit&& visit) {
  // The walk relies on get_next giving pre-order and on level growing with depth. It stops at the
  // first later node not deeper than start: from a node at level 2, its level-3 descendants are
  // visited and its next level-2 sibling ends the walk.
  visit(start);
  for (Smp_Node* n = start->get_next(); n != nullptr && n->level > start->level; n = n->get_next())
    visit(static_cast<node::Node*>(n));
}

// The host handle of a solid as the zoom takes it; 0 without a host solid.
unsigned long long handleOf(solid::Solid* solid) {
  // The solid is dereferenced, so a node's solid must not be null here.
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(solid->getHandle()));
}

void zoomToSolids(void* host, const std::vector<unsigned long long>& handles) {
  // An empty vector passes a count of 0.
  zoom_to_solids(host, handles.data(), static_cast<unsigned>(handles.size()));
}

void zoomToObjects(void* host, const std::vector<viewer::ObjectId>& ids) {
  zoom_to_objects(host, ids.data(), static_cast<unsigned>(ids.size()));
}

// Whether the collision counts: checked, and above the test's minimum volume (any
// volume when the minimum is 0).
bool counts(node::Node* collision, double minVolume) {
  // A collision in any state but Checked never counts, whatever its volume.
  if (collision->getState() != node::Checked) return false;
  // The comparison is strict: with a minimum of 1.5, a collision of exactly 1.5 is left out.
  return minVolume == 0.0 || collision->getVolume() > minVolume;
}

}  // namespace

void Plugin::updateView(node::Node* node) {
  // The node is stored before the null checks, so a null node also leaves drawCurrentNode with
  // nothing to draw.
  currentNode = node;
  // Clearing marks the active objects stale, which makes the updateActiveObjects call below
  // rebuild them for the new node.
  clearObjectColor();
  if (node == nullptr || settings == nullptr) return;
  {
    // Inside the batch, updateVisibilityAndTransparency and updateSelection skip their own
    // invalidate, so the host redraws once, after the scope. Active objects come first because the
    // colour, visibility and selection steps read activeObjects and mainObjectId.
    Batch batch;
    updateActiveObjects(node);
    updateColors();
    updateVisibilityAndTransparency();
    updateSelection(node);
  }
  invalidate(host());
}

void Plugin::clearObjectColor() {
  objectsInfo.showObjectsAndResetRest({}, false, false, true, false);
  objectsInfo.setObjectColor(all_objects_id(), clNone, kOpaque);
  // Object id 0 stands for no main object: updateSelection treats an id of 0 as a cue to select
  // the whole active list.
  clearActiveObjects();
}

void Plugin::clearActiveObjects() {
  mainObjectId = 0;
  activeObjects.clear();
  activeObjectsStale = true;
}

void Plugin::updateActiveObjects(node::Node* node) {
  // Only a stale list is rebuilt, so the second call from updateSelection during updateView costs
  // nothing.
  if (!activeObjectsStale || settings == nullptr) return;
  clearActiveObjects();
  if (node == nullptr) return;
  node::Node* start = node;
  // The gathering starts from the parent when the node is an object in the collision view or a
  // solid in the object view. The node's siblings under that parent are then gathered too. For
  // example, a solid chosen in the object view brings in its own object and every solid under that
  // object.
  const bool byCollision = settings->viewType == ViewType::Collisions;
  if ((node->getType() == node::ObjectType && byCollision) || (node->getType() == node::SolidType && !byCollision)) {
    start = static_cast<node::Node*>(node->parent);
    // A solid node's own object, in the tree by object.
    if (start != nullptr && start->getType() == node::ObjectType) activeObjects.push_back(start->getObjectId());
  }
  if (start != nullptr) addNodesToActiveObjects(start);
  // This is set even when the parent is null and nothing was gathered.
  mainObjectId = node->getObjectId();
  activeObjectsStale = false;
}

// Object nodes are added and searched further, solid nodes are added as leaves, and collision
// nodes are searched only when they count. Nodes of other types are passed through. No duplicate
// check is made, so an object reached by two paths is pushed twice.
void Plugin::addNodesToActiveObjects(node::Node* parent) {
  for (Smp_Node* c = parent->first_child; c != nullptr; c = c->next) {
    auto* child = static_cast<node::Node*>(c);
    switch (child->getType()) {
      case node::ObjectType:
        activeObjects.push_back(child->getObjectId());
        addNodesToActiveObjects(child);
        break;
      case node::SolidType:
        activeObjects.push_back(child->getObjectId());
        break;
      case node::CollisionType:
        if (counts(child, collision.MinVolume)) addNodesToActiveObjects(child);
        break;
      default:
        addNodesToActiveObjects(child);
        break;
    }
  }
}

void Plugin::updateColors() {
  if (settings == nullptr) return;
  const Settings& s = *settings;
  const auto colourOf = [](bool on, TdxAlphaColor colour) { return on ? dxAlphaColorToColor(colour) : clNone; };
  // The order matters: every object is coloured first, then the active ones, then the main object,
  // so each later call overrides the earlier ones for its ids. A switch that is off gives clNone,
  // but the alpha still comes from the setting's colour.
  objectsInfo.setObjectColor(all_objects_id(), colourOf(s.colorNonCollidingObjects, s.allNonCollidingObjectsColor),
                             dxGetAlpha(s.allNonCollidingObjectsColor));
  objectsInfo.setObjectsColor(activeObjects, colourOf(s.colorCollidingObjects, s.restCollidingObjectsColor),
                              dxGetAlpha(s.restCollidingObjectsColor));
  objectsInfo.setObjectColor(mainObjectId, colourOf(s.colorCollidingObjects, s.mainCollidingObjectColor),
                             dxGetAlpha(s.mainCollidingObjectColor));
}

void Plugin::updateVisibilityAndTransparency() {
  if (settings == nullptr) return;
  const Settings& s = *settings;
  objectsInfo.showObjectsAndResetRest(activeObjects, s.showCollidingObjects, s.transparentizeCollidingObjects,
                                      s.showNonCollidingObjects, s.transparentizeNonCollidingObjects);
  // The main object gets the colliding settings through a direct host call, on top of the list
  // call above.
  set_object_visible(host(), mainObjectId, visibility(s.showCollidingObjects, s.transparentizeCollidingObjects), false);
  // Outside a batch, the change is drawn at once.
  if (!objectsInfo.batch) invalidate(host());
}

void Plugin::updateSelection(node::Node* node) {
  if (settings == nullptr) return;
  if (!settings->autoSelectResults) {
    // With auto-select off, every object is deselected and nothing is selected in its place.
    select(host(), all_objects_id(), false);
    if (!objectsInfo.batch) invalidate(host());
    return;
  }
  // This rebuilds the active list when the method is called on its own, outside updateView.
  updateActiveObjects(node);
  // The node's own object is selected. A null node or a node with no object (id 0) selects the
  // whole active list instead.
  const viewer::ObjectId id = node != nullptr ? node->getObjectId() : 0;
  if (id != 0)
    objectsInfo.selectObject(id, true);
  else
    objectsInfo.selectObjects(activeObjects, true);
}

void Plugin::updateZoom(node::Node* node) {
  if (node == nullptr || settings == nullptr) return;
  {
    Batch batch;
    const ZoomType zoom = settings->zoomType;
    // In collision zoom, an object under a collision zooms to that object itself. Any other object
    // zooms to its child solids, and a solid or a collision zooms to its own solid. Every other
    // node zooms to all collision and solid nodes below it, taken whatever their state or volume.
    if (zoom == ZoomType::Collisions) {
      std::vector<unsigned long long> handles;
      if (node->getType() == node::ObjectType && node->parent != nullptr &&
          static_cast<node::Node*>(node->parent)->getType() == node::CollisionType) {
        zoom_to(host(), node->getObjectId());
      } else if (node->getType() == node::ObjectType) {
        for (Smp_Node* c = node->first_child; c != nullptr; c = c->next)
          if (static_cast<node::Node*>(c)->getType() == node::SolidType)
            handles.push_back(handleOf(static_cast<node::Solid_*>(c)->solid));
        zoomToSolids(host(), handles);
      } else if (node->getType() == node::SolidType) {
        zoomToSolids(host(), {handleOf(static_cast<node::Solid_*>(node)->solid)});
      } else if (node->getType() == node::CollisionType) {
        zoomToSolids(host(), {handleOf(static_cast<node::Collision*>(node)->solid)});
      } else {
        walkSubtree(node, [&](node::Node* n) {
          if (n->getType() == node::CollisionType) handles.push_back(handleOf(static_cast<node::Collision*>(n)->solid));
          if (n->getType() == node::SolidType) handles.push_back(handleOf(static_cast<node::Solid_*>(n)->solid));
        });
        zoomToSolids(host(), handles);
      }
    } else if (zoom == ZoomType::Objects) {
      // In object zoom, a collision zooms to the two objects of its solid. Nodes of other types
      // zoom to every object node in their subtree.
      if (node->getType() == node::ObjectType || node->getType() == node::SolidType) {
        zoom_to(host(), node->getObjectId());
      } else if (node->getType() == node::CollisionType) {
        const solid::Solid* solid = static_cast<node::Collision*>(node)->solid;
        zoomToObjects(host(), {solid->id1, solid->id2});
      } else {
        std::vector<viewer::ObjectId> ids;
        walkSubtree(node, [&](node::Node* n) {
          if (n->getType() == node::ObjectType) ids.push_back(n->getObjectId());
        });
        zoomToObjects(host(), ids);
      }
    }
  }
  // Any other zoom type zooms nothing but still redraws.
  invalidate(host());
}

void Plugin::drawCurrentNode() {
  if (currentNode == nullptr || settings == nullptr) return;
  node::Node* start = currentNode;
  // In the collision view, an object node draws from its parent, so the collision and its sibling
  // solids are drawn as well.
  if (start->getType() == node::ObjectType && settings->viewType == ViewType::Collisions)
    start = static_cast<node::Node*>(start->parent);
  if (start == nullptr) return;
  const bool own = settings->colorCollisions;
  // With colorCollisions on, the colour and alpha come from collisionsColor. Otherwise the fixed
  // colour is drawn fully opaque.
  const TColor colour = own ? dxAlphaColorToColor(settings->collisionsColor) : kFixedSolidColour;
  const std::uint8_t alpha = own ? dxGetAlpha(settings->collisionsColor) : kOpaque;
  walkSubtree(start, [&](node::Node* n) {
    // Collisions are drawn only when they count. Solids are drawn whatever their state.
    if (n->getType() == node::CollisionType && counts(n, collision.MinVolume))
      static_cast<node::Collision*>(n)->solid->draw(colour, alpha);
    else if (n->getType() == node::SolidType)
      static_cast<node::Solid_*>(n)->solid->draw(colour, alpha);
  });
}

void Plugin::forgetNode(const node::Node* node) {
  // Only this pointer is cleared: activeObjects and mainObjectId keep the ids taken from the node.
  if (currentNode == node) currentNode = nullptr;
}
