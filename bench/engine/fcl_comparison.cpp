// The FCL comparison.
#include "bench/engine/fcl_comparison.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include <fcl/broadphase/broadphase_dynamic_AABB_tree.h>
#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/narrowphase/collision.h>

#include "engine/bbcache.h"

namespace bench {
namespace {

using Mesh = fcl::BVHModel<fcl::OBBRSSd>;

// One entry per distinct id of either group: the flags say which groups it is in, and collision
// owns its FCL object, whose user data points back at this entry.
struct Object {
  std::uint64_t id = 0;
  bool inFirst = false, inSecond = false;
  std::unique_ptr<fcl::CollisionObjectd> collision;
};

// Reads the object's faces from the host into an FCL mesh; null when it has none.
std::unique_ptr<fcl::CollisionObjectd> loadMesh(void* host, std::uint64_t id) {
  unsigned count = 0;
  // The call sets count to the number of faces; an object without faces gets no FCL object and so
  // is in neither tree.
  const auto faces = collisions::geocache::getObjectGeometry(host, id, count);
  if (!faces || count == 0) return nullptr;
  std::vector<fcl::Vector3d> vertices;
  std::vector<fcl::Triangle> triangles;
  // Vertices are not shared: face k gets its own three, at 3k, 3k + 1 and 3k + 2, so a 12-face
  // object gives 36 vertices.
  vertices.reserve(3 * std::size_t{count});
  triangles.reserve(count);
  for (unsigned k = 0; k < count; ++k) {
    const auto& f = faces[k];
    const std::size_t v = vertices.size();
    for (const auto* p : {&f.p1, &f.p2, &f.p3}) vertices.emplace_back(p->x, p->y, p->z);
    triangles.emplace_back(v, v + 1, v + 2);
  }
  // endModel builds the mesh's bounding-volume hierarchy from what was added after beginModel; the
  // collision object holds the mesh by shared pointer.
  auto mesh = std::make_shared<Mesh>();
  mesh->beginModel(static_cast<int>(count), static_cast<int>(vertices.size()));
  mesh->addSubModel(vertices, triangles);
  mesh->endModel();
  auto object = std::make_unique<fcl::CollisionObjectd>(mesh);
  // The broad-phase trees sort by this box, so it must be computed before the object is
  // registered.
  object->computeAABB();
  return object;
}

struct Search {
  FclResult* result;
  fcl::CollisionRequestd request;  // the first contact is enough
};

// The broad phase's callback: a pair of objects whose boxes overlap.
bool onCandidate(fcl::CollisionObjectd* o1, fcl::CollisionObjectd* o2, void* data) {
  auto& search = *static_cast<Search*>(data);
  const auto& a = *static_cast<const Object*>(o1->getUserData());
  const auto& b = *static_cast<const Object*>(o2->getUserData());
  if (a.id == b.id) return false;
  // Oriented as (first, second); a pair both ways round is met once, smaller id first.
  const Object* one = &a;
  const Object* two = &b;
  // Example: a = 7 and b = 3, both in both groups: b also fits as first and has the smaller id, so
  // the pair becomes (3, 7); a only in second and b only in first swaps to (b, a).
  if (!(a.inFirst && b.inSecond) || (b.inFirst && a.inSecond && b.id < a.id)) std::swap(one, two);
  if (!(one->inFirst && two->inSecond)) return false;
  ++search.result->narrowTests;
  fcl::CollisionResultd found;
  if (fcl::collide(one->collision.get(), two->collision.get(), search.request, found) > 0)
    search.result->pairs.emplace_back(one->id, two->id);
  return false;
}

}  // namespace

FclResult runFcl(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second) {
  std::unordered_map<std::uint64_t, Object> objects;
  objects.reserve(first.size() + second.size());
  for (auto id : first) objects[id].inFirst = true;
  for (auto id : second) objects[id].inSecond = true;
  // Stays true only when each id is in both groups, that is when the two groups hold the same ids.
  bool sameGroups = true;
  fcl::DynamicAABBTreeCollisionManagerd firstTree, secondTree;
  std::vector<fcl::CollisionObjectd*> firstObjects, secondObjects;
  for (auto& [id, object] : objects) {
    object.id = id;
    sameGroups = sameGroups && object.inFirst && object.inSecond;
    object.collision = loadMesh(host, id);
    if (!object.collision) continue;
    // The map's nodes stay where they are as it grows, so this back pointer stays valid while
    // objects lives.
    object.collision->setUserData(&object);
    if (object.inFirst) firstObjects.push_back(object.collision.get());
    if (object.inSecond) secondObjects.push_back(object.collision.get());
  }
  FclResult result;
  Search search{&result, {}};
  secondTree.registerObjects(secondObjects);
  secondTree.setup();
  if (sameGroups) {
    secondTree.collide(&search, onCandidate);  // all against all: the tree against itself
  } else {
    firstTree.registerObjects(firstObjects);
    firstTree.setup();
    // An object in both groups sits in both trees, so a pair can come up both ways round and be
    // tested twice, oriented the same.
    firstTree.collide(&secondTree, &search, onCandidate);
  }
  // Sorting, then dropping equal neighbours, gives each pair once in ascending order.
  std::sort(result.pairs.begin(), result.pairs.end());
  result.pairs.erase(std::unique(result.pairs.begin(), result.pairs.end()), result.pairs.end());
  return result;
}

}  // namespace bench
