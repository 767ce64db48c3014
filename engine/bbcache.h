// Geometry caches: the bounding box and the triangles of each object, read from the host
// on demand and kept until the engine empties them. The triangle cache also keeps, per
// object, the prepared form the exact tests walk (face boxes, degeneracy flags, index).
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/Engine.h"

namespace collisions {

class Mesh;

// The cached geometry of one object.
struct Faces {
  Faces();
  Faces(std::unique_ptr<viewer::Face[]> faces, int count);
  Faces(Faces&&) noexcept;
  Faces& operator=(Faces&&) noexcept;
  ~Faces();

  std::unique_ptr<viewer::Face[]> faces;  // null when the object has no triangles
  int count = 0;                          // number of faces; kNoGeometry when faces is null
  std::unique_ptr<Mesh> mesh;             // prepared on first use by the exact tests
};

// The count of an object without triangles.
constexpr int kNoGeometry = -7;

// The triangle cache.
class geocache {
 public:
  geocache(int sizeMB, void* host);
  ~geocache();
  geocache(const geocache&) = delete;
  geocache& operator=(const geocache&) = delete;

  // The faces of the object, read from the host when not cached yet; never null.
  Faces* get(const u64& id);
  // The prepared form of the object's faces, or null when it has no triangles.
  const Mesh* mesh(const u64& id);
  // Reads the object's triangles into a new array (null when it has none); count is the
  // number of faces in the array (the total counted when the second read failed).
  static std::unique_ptr<viewer::Face[]> getObjectGeometry(void* host, const u64& id, unsigned& count);
  std::unique_ptr<viewer::Face[]> getObjectGeometry(const u64& id, unsigned& count) {
    return getObjectGeometry(host, id, count);
  }
  // Whether the object has triangles (reads and caches them when not cached yet).
  bool contains(const u64& id);
  // Takes the array when the id has no entry yet; answers the id's entry.
  Faces* insertToMap(const u64& id, viewer::Face* faces, int count);
  // Whether the id has an entry, without reading anything.
  bool cached(const u64& id) const { return entries.count(id) != 0; }
  // Estimated bytes held: count × 96 + 12 per object with faces, 8 per object without.
  unsigned size() const;
  // Releases every entry.
  void free();
  // Releases one object's entry, if any.
  void drop(const u64& id);

  int sizeMB;
  void* host;
  std::unordered_map<u64, Faces> entries;
};

// The bounding-box cache; it owns the triangle cache.
class bbcache {
 public:
  bbcache(void* host, unsigned sizeMB);
  ~bbcache();
  bbcache(const bbcache&) = delete;
  bbcache& operator=(const bbcache&) = delete;

  // Copies the object's box into out; false when the host has no geometry for it (then
  // nothing is cached and the host is asked again next time).
  bool GetBoundingBox(const u64& id, viewer::Bounds& out);
  // Points out at the cached box (valid until the cache changes); false as above.
  bool GetBoundingBox(const u64& id, viewer::Bounds*& out);
  // Estimated bytes held: 56 per box.
  int size() const;
  // Forgets every box and every object's triangles.
  void free();
  // Sets the capacity and empties both caches when they hold at least that many megabytes.
  void setCapacity(long mb);
  geocache* getTriangles() const { return triangles.get(); }

  std::unordered_map<u64, viewer::Bounds> boxes;
  void* host;
  int sizeMB;
  int capacityMB = 100;
  std::unique_ptr<geocache> triangles;
};

// The box of an object through the cache; false when it has none.
bool get_bounds_from_cache(bbcache* cache, u64 id, viewer::Bounds& out);

}  // namespace collisions
