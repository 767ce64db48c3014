// Intersection solids of the results: one solid per colliding pair with the host solid
// that the two objects have in common and its cached volume, area and centre; the map
// that owns the solids of the current results; and the texts of one object that the
// result trees, the grid and the exports show.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "framework/viewer_records.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UnicodeString.h"

namespace solid {

// 0 asks in turn (the worker's queue); anything else asks next (the worker's stack).
enum Priority : int { Normal = 0, Urgent = 1 };

// The draw-object id under which every intersection solid is drawn.
constexpr unsigned kDrawObjectId = 666;

// One colliding pair and its host solid. The user-interface thread makes the requests,
// reads the handle and the cached values and deletes the solid; the worker thread only
// writes the handle, once.
class Solid {
 public:
  // The pair as the result set stores it (the smaller id first).
  Solid(std::uint64_t id1, std::uint64_t id2);
  Solid(const Solid&) = delete;
  Solid& operator=(const Solid&) = delete;

  // Asks the worker for the host solid: nothing when it is known already; urgent
  // requests are served next, and an urgent request that had to create the worker
  // starts it; a normal request never starts the worker.
  void generateAsync(Priority priority);
  // Asks the host for the solid on the calling thread; nothing when it is known already.
  void generate();
  // Draws the solid under draw-object id 666 in the colour (low 24 bits) with the
  // opacity; nothing without a host solid. Valid only inside the host's draw callback.
  void draw(TColor colour, unsigned char alpha);
  // The volume in cubic metres, asked of the host at most once; 0 without a host solid.
  double getVolume();
  // The surface area in square metres, asked of the host at most once; 0 without one.
  double getArea();
  // The centre in model coordinates (the host's centre plus the project centre), asked
  // at most once; zeros without a host solid.
  viewer::Vector3d getCenter();
  // Frees the host solid, if any; the handle is left as it was (the solid goes next).
  void deleteSolid();

  // The host solid, or null while not computed and when the objects share no volume.
  viewer::SolidHandle getHandle() const { return handle.load(); }
  // Computes the host solid when there is none yet; true when this call set it. Called
  // by the worker and by generate.
  bool computeHandle();

  const std::uint64_t id1;
  const std::uint64_t id2;
  std::atomic<viewer::SolidHandle> handle{nullptr};
  bool volumeKnown = false;
  double volume = 0.0;
  bool areaKnown = false;
  double area = 0.0;
  bool centreKnown = false;
  viewer::Vector3d centre{0, 0, 0};
};

// The solids of the current results, in the order of the test's result set; it owns
// them and frees their host solids with them. Delete it (or clear it) only while no
// worker runs: call IntersectionThread::abortCalculations first.
class SolidMap {
 public:
  SolidMap() = default;
  SolidMap(const SolidMap&) = delete;
  SolidMap& operator=(const SolidMap&) = delete;
  ~SolidMap();

  // Appends a new solid for the pair and answers it.
  Solid* add(std::uint64_t id1, std::uint64_t id2);
  // Frees every host solid, deletes every solid and empties the map.
  void clear();

  std::vector<Solid*> solids;
  // Declared for lookups by id; nothing fills it.
  std::map<std::uint64_t, Solid*> byId;
};

// The texts of one object, read from the plug-in's object store.
class Object {
 public:
  Object() = default;
  explicit Object(std::uint64_t objectId) : id(objectId) {}

  // Fills the texts and ids from the object store's records of `id`.
  void update();
  // The name of any object id (the results use it with project ids); empty when the
  // object store holds no record of the id.
  static UnicodeString getName(std::uint64_t objectId);
  // "ostrel://" + the first loaded IFC file name + "?" + guid; empty when no IFC file
  // is loaded.
  UnicodeString getLink() const;

  std::uint64_t id = 0;
  UnicodeString guid;
  UnicodeString entity;
  UnicodeString name;
  UnicodeString fileName;
  // The host's third, second and first id of the object's second record; the last is
  // the id of the object's project.
  std::array<std::uint64_t, 3> ids{0, 0, 0};
};

}  // namespace solid
