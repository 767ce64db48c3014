// Geometry caches: what the engine read from the host, kept per object id.
#include "engine/bbcache.h"

#include <algorithm>
#include <vector>

#include "engine/mesh.h"
#include "framework/viewer_functions.h"

namespace collisions {

// The special members are defined here, where Mesh is complete, because destroying or
// move-assigning the unique_ptr<Mesh> member needs its full type.
Faces::Faces() = default;
Faces::Faces(std::unique_ptr<viewer::Face[]> faces, int count) : faces(std::move(faces)), count(count) {}
Faces::Faces(Faces&&) noexcept = default;
Faces& Faces::operator=(Faces&&) noexcept = default;
Faces::~Faces() = default;

geocache::geocache(int sizeMB, void* host) : sizeMB(sizeMB), host(host) {}

geocache::~geocache() { free(); }

// A miss is cached as well: an object with no triangles gets an entry with null faces and count
// kNoGeometry, so the host is asked once per id until the entry is dropped or freed.
Faces* geocache::get(const u64& id) {
  auto found = entries.find(id);
  if (found != entries.end()) return &found->second;
  unsigned count = 0;
  std::unique_ptr<viewer::Face[]> faces = getObjectGeometry(id, count);
  const int stored = faces ? static_cast<int>(count) : kNoGeometry;
  return &entries.emplace(id, Faces(std::move(faces), stored)).first->second;
}

// The Mesh is built on the first call for an id and reused afterwards; it lives as long as its
// entry.
const Mesh* geocache::mesh(const u64& id) {
  Faces* entry = get(id);
  if (!entry->faces) return nullptr;
  if (!entry->mesh) entry->mesh = std::make_unique<Mesh>(entry->faces.get(), entry->count);
  return entry->mesh.get();
}

// Two passes over the object's pieces: the first only counts so that one array can hold every
// piece, the second fills it.
std::unique_ptr<viewer::Face[]> geocache::getObjectGeometry(void* host, const u64& id, unsigned& count) {
  count = 0;
  if (!first_geometry(host, id)) return nullptr;
  // Counting pass: the triangles of every piece; a negative count is none.
  std::vector<unsigned> pieces;
  do {
    const int n = std::max(get_geometry(host, nullptr, 0), 0);
    count += static_cast<unsigned>(n);
    pieces.push_back(static_cast<unsigned>(n));
  } while (next_geometry(host));
  if (count == 0) return nullptr;
  // The walk is restarted for the reading pass; if that fails, null is returned with count still
  // the total of the counting pass.
  if (!first_geometry(host, id)) return nullptr;
  // Reading pass: each piece right after the faces read so far. A piece that answers
  // fewer faces than it counted keeps only those; one that answers more gets no more room.
  auto faces = std::make_unique<viewer::Face[]>(count);
  unsigned read = 0;
  for (unsigned n : pieces) {
    const int answered = get_geometry(host, faces.get() + read, n);
    // Clamping to [0, n] keeps each piece inside the room counted for it; for example, pieces
    // counted 3 and 5 where the second answers 2 give read 5 in an array of 8.
    read += std::min(static_cast<unsigned>(std::max(answered, 0)), n);
    // A second walk with fewer pieces ends the reading early, leaving read below the counted
    // total.
    if (!next_geometry(host)) break;
  }
  count = read;
  if (read == 0) return nullptr;
  return faces;
}

bool geocache::contains(const u64& id) { return get(id)->faces != nullptr; }

// When the id already has an entry the array is not taken, so the caller still owns it.
Faces* geocache::insertToMap(const u64& id, viewer::Face* faces, int count) {
  auto found = entries.find(id);
  if (found != entries.end()) return &found->second;
  return &entries.emplace(id, Faces(std::unique_ptr<viewer::Face[]>(faces), count)).first->second;
}

unsigned geocache::size() const {
  unsigned total = 0;
  // For example, one object with 10 faces and one without give 10 × 96 + 12 + 8 = 980 bytes.
  for (const auto& [id, entry] : entries)
    total += entry.faces ? static_cast<unsigned>(entry.count) * 96u + 12u : 8u;
  return total;
}

void geocache::free() { entries.clear(); }

void geocache::drop(const u64& id) { entries.erase(id); }

// triangles is declared after sizeMB, so this->sizeMB is already set when the triangle cache is
// made.
bbcache::bbcache(void* host, unsigned sizeMB)
    : host(host), sizeMB(static_cast<int>(sizeMB)), triangles(std::make_unique<geocache>(this->sizeMB, host)) {}

bbcache::~bbcache() {
  boxes.clear();
  triangles.reset();
}

// The copy goes through the pointer form, so both forms share one lookup and one host read.
bool bbcache::GetBoundingBox(const u64& id, viewer::Bounds& out) {
  viewer::Bounds* cached = nullptr;
  if (!GetBoundingBox(id, cached)) return false;
  out = *cached;
  return true;
}

bool bbcache::GetBoundingBox(const u64& id, viewer::Bounds*& out) {
  auto found = boxes.find(id);
  if (found == boxes.end()) {
    // Checked before inserting, so a failed object leaves no entry and a later call asks the host
    // again.
    if (!first_geometry(host, id)) return false;
    // The box starts zeroed; the host's total bounds then overwrite it in place.
    found = boxes.emplace(id, viewer::Bounds{0, 0, 0, 0, 0, 0}).first;
    get_total_geometry_bounds(host, &found->second);
  }
  out = &found->second;
  return true;
}

int bbcache::size() const { return static_cast<int>(boxes.size()) * 56; }

void bbcache::free() {
  boxes.clear();
  // The triangle cache is replaced by a new empty one with the same size and host, which drops
  // every entry and its Mesh.
  triangles = std::make_unique<geocache>(sizeMB, host);
}

void bbcache::setCapacity(long mb) {
  capacityMB = static_cast<int>(mb);
  // Only the boxes' estimate is compared, in megabytes. For example, 20000 boxes are 1120000
  // bytes, about 1.07 MB, so a limit of 1 empties both caches, and a limit of 0 or less always
  // does.
  if (static_cast<double>(size()) * (1.0 / 1048576.0) >= static_cast<double>(mb)) free();
}

bool get_bounds_from_cache(bbcache* cache, u64 id, viewer::Bounds& out) { return cache->GetBoundingBox(id, out); }

}  // namespace collisions
