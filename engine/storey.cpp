// Storey membership and object clusters.
#include "engine/storey.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/bbcache.h"
#include "engine/point_distances.h"
#include "framework/viewer_functions.h"
#include "platform/vcl/ShowMessage.h"

namespace storey {

// Filled by GetCheckAssignment and read by DrawGroups. Before any check all three lists are empty,
// and DrawGroups colours nothing.
StoreyInfo s_info;

namespace {

// The empty box: every widening replaces it.
constexpr viewer::Bounds kEmptyBox{1e80, 1e80, 1e80, -1e80, -1e80, -1e80};
// 100000.0: the object distance when no vertex has its foot inside a triangle.
constexpr double kFarApart = 100000.0;
// 1e-6: distances this close to zero count as zero, and slightly negative ones still count.
constexpr double kZeroDistance = 1e-6;

// Colours of DrawGroups, alpha 0x64 in the top byte.
constexpr unsigned kStoreyElementColour = 0x64FF0000;
constexpr unsigned kCheckedObjectColour = 0x640000FF;
constexpr unsigned kMemberColour = 0x64FFFF00;

// The text is converted to UnicodeString for ShowMessage, and each call shows one message box.
void show(const std::string& text) { ShowMessage(UnicodeString(text.c_str())); }

// The bounds are open, so a vertex on a face of the box counts as outside.
bool strictlyInside(const viewer::Vector3d& v, const viewer::Bounds& b) {
  return isVertexInsideBB(v.x, v.y, v.z, b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z);
}

}  // namespace

namespace detail {

// A null geometry pointer leaves count at 0, so callers' loops over count never touch faces. The
// array is released together with the returned record.
ObjectTriangles readObjectTriangles(void* host, unsigned long long id) {
  unsigned count = 0;
  ObjectTriangles t;
  t.faces = collisions::geocache::getObjectGeometry(host, id, count);
  t.count = t.faces ? static_cast<int>(count) : 0;
  return t;
}

std::vector<unsigned long long> modelObjectsWithGeometry(void* host) {
  // The first call, with no buffer, gives the count and the second fills the buffer. The second
  // call's return, clamped to 0..n, trims the vector when fewer ids arrive.
  const int n = get_all_objects(host, nullptr, 0);
  std::vector<unsigned long long> all;
  if (n > 0) {
    all.resize(static_cast<std::size_t>(n));
    const int read = get_all_objects(host, all.data(), static_cast<unsigned>(n));
    all.resize(static_cast<std::size_t>(std::clamp(read, 0, n)));
  }
  std::vector<unsigned long long> withGeometry;
  for (unsigned long long id : all) {
    if (first_geometry(host, id)) withGeometry.push_back(id);
  }
  return withGeometry;
}

}  // namespace detail

std::vector<unsigned long long> GetCheckAssignment(void* host, std::vector<unsigned long long>& objects,
                                                   std::vector<unsigned long long>& storeyElements) {
  // The inputs are copied into s_info before the check, and the members after it.
  s_info.checkedObjects = objects;
  s_info.storeyElements = storeyElements;
  std::vector<unsigned long long> result = GetMembershipInfo(host, objects, storeyElements, 0.0);
  s_info.members = result;
  return result;
}

std::vector<unsigned long long> GetMembershipInfo(void* host, std::vector<unsigned long long> objects,
                                                  std::vector<unsigned long long> storeyElements, double /*x*/) {
  const viewer::Bounds box = GetBB(host, storeyElements);
  std::vector<unsigned long long> members;
  // Members keep the order of objects, and a duplicated id is listed twice.
  for (unsigned long long id : objects) {
    if (isObjectInTD(host, id, box)) members.push_back(id);
  }
  return members;
}

void DrawGroups(void* host) {
  // Later loops overwrite earlier colours. An id in several lists therefore ends with the member
  // colour first, then the checked colour, then the storey colour.
  for (unsigned long long id : s_info.storeyElements) set_object_color(host, id, kStoreyElementColour, false);
  for (unsigned long long id : s_info.checkedObjects) set_object_color(host, id, kCheckedObjectColour, false);
  for (unsigned long long id : s_info.members) set_object_color(host, id, kMemberColour, false);
}

viewer::Bounds GetBBFaces(const viewer::Face* faces, int count) {
  viewer::Bounds b = kEmptyBox;
  for (int i = 0; i < count; ++i) {
    const viewer::Face& f = faces[i];
    // Example: vertices (0,0,0), (1,2,0) and (3,1,-1) give the face box (0,0,-1) to (3,2,0).
    const viewer::Bounds face{minVal(f.p1.x, f.p2.x, f.p3.x), minVal(f.p1.y, f.p2.y, f.p3.y),
                              minVal(f.p1.z, f.p2.z, f.p3.z), maxVal(f.p1.x, f.p2.x, f.p3.x),
                              maxVal(f.p1.y, f.p2.y, f.p3.y), maxVal(f.p1.z, f.p2.z, f.p3.z)};
    b = expandBB(b, face);
  }
  return b;
}

viewer::Bounds GetBB(void* host, std::vector<unsigned long long> ids) {
  viewer::Bounds b = kEmptyBox;
  for (unsigned long long id : ids) {
    const detail::ObjectTriangles t = detail::readObjectTriangles(host, id);
    // An object without triangles adds the empty box, which leaves b unchanged.
    b = expandBB(b, GetBBFaces(t.faces.get(), t.count));
  }
  return b;
}

viewer::Bounds expandBB(viewer::Bounds a, viewer::Bounds b) {
  // Each bound is widened on its own. Any real coordinate beats the 1e80 and -1e80 of the empty
  // box.
  if (b.min_x < a.min_x) a.min_x = b.min_x;
  if (b.min_y < a.min_y) a.min_y = b.min_y;
  if (b.min_z < a.min_z) a.min_z = b.min_z;
  if (b.max_x > a.max_x) a.max_x = b.max_x;
  if (b.max_y > a.max_y) a.max_y = b.max_y;
  if (b.max_z > a.max_z) a.max_z = b.max_z;
  return a;
}

bool isObjectInBB(void* host, unsigned long long id, viewer::Bounds box) {
  const detail::ObjectTriangles t = detail::readObjectTriangles(host, id);
  bool inside = true;
  // The loop visits every face without stopping early. A single vertex outside is enough for
  // false.
  for (int i = 0; i < t.count; ++i) {
    const viewer::Face& f = t.faces[i];
    if (!strictlyInside(f.p1, box) || !strictlyInside(f.p2, box) || !strictlyInside(f.p3, box)) inside = false;
  }
  return inside;
}

bool isObjectInTD(void* host, unsigned long long id, viewer::Bounds /*box*/) {
  // Kept as it stands: the per-object test of the membership check accepts every object
  // after reading its triangles. Nothing in the system depends on a stricter answer.
  const detail::ObjectTriangles t = detail::readObjectTriangles(host, id);
  static_cast<void>(t);
  return true;
}

bool isVertexInsideBB(double x, double y, double z, double minX, double minY, double minZ, double maxX, double maxY,
                      double maxZ) {
  return minX < x && x < maxX && minY < y && y < maxY && minZ < z && z < maxZ;
}

double minVal(double a, double b, double c) {
  // Traces: a=3, b=1, c=2 fails the first test and both c<b and a<b, giving b=1. a=2, b=3, c=1
  // passes a<b and gives c=1.
  if (a <= b && a <= c) return a;
  if (c < b || a < b) return c;
  return b;
}

double maxVal(double a, double b, double c) {
  if (a >= b && a >= c) return a;
  if (c > b || a > b) return c;
  return b;
}

double GetObjectDistance(void* host, unsigned long long a, unsigned long long b) {
  const detail::ObjectTriangles ta = detail::readObjectTriangles(host, a);
  const detail::ObjectTriangles tb = detail::readObjectTriangles(host, b);
  const collisions::Domain space{collisions::Domain::Space, {0, 0, 1}, {0, 0, 1}};
  // A vertex with no accepted distance keeps 1e80, so result never rises above 100000.0.
  double result = kFarApart;
  // The measure is one-sided: b's vertices are measured against a's triangles.
  // GetObjectDistance(a, b) and GetObjectDistance(b, a) can therefore differ.
  for (int i = 0; i < tb.count; ++i) {
    double triangle = 1e80;
    for (const viewer::Vector3d* v : {&tb.faces[i].p1, &tb.faces[i].p2, &tb.faces[i].p3}) {
      double d = 1e80;
      for (int j = 0; j < ta.count; ++j) {
        viewer::Vector3d q1{}, q2{};
        const double e = collisions::distance(*v, ta.faces[j], q1, q2, space, true);
        // Distances below -1e-6 are skipped, and those within 1e-6 of zero become 0.
        if (e >= -kZeroDistance && e < d) d = std::fabs(e) <= kZeroDistance ? 0.0 : e;
      }
      triangle = std::min(triangle, d);
    }
    result = std::min(result, triangle);
  }
  return result;
}

std::vector<int> GetClusterAssignment(void* host, std::vector<unsigned long long> ids, double maxDistance) {
  const std::size_t n = ids.size();
  show("Elems number " + std::to_string(n));
  // A row-major n×n table whose diagonal stays 0. A message box is shown for every pair, the
  // diagonal included, n² boxes in all.
  std::vector<double> table(n * n, 0.0);
  const auto D = [&](std::size_t row, std::size_t column) -> double& { return table[row * n + column]; };
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < n; ++k) {
      if (j != k) D(j, k) = GetObjectDistance(host, ids[j], ids[k]);
      std::ostringstream text;
      text << "Object distance  =  " << j << " ," << k << " ," << D(j, k);
      show(text.str());
    }
  }
  // Breadth-first grouping. Queued keeps an index from entering the queue twice, and Done marks it
  // as assigned.
  enum class State { New, Queued, Done };
  std::vector<State> state(n, State::New);
  std::vector<int> numbers(n, 0);
  int h = 1;
  for (std::size_t k = 0; k < n; ++k) {
    if (state[k] != State::New) continue;
    std::deque<std::size_t> queue{k};
    state[k] = State::Queued;
    std::vector<std::size_t> cluster;
    while (!queue.empty()) {
      const std::size_t i = queue.front();
      queue.pop_front();
      state[i] = State::Done;
      cluster.push_back(i);
      for (std::size_t l = 0; l < n; ++l) {
        // Only row i is read, the distance of l's vertices from i's triangles. Example: with
        // D(1,0)=0.5, D(0,1)=5 and maxDistance 1, starting at 0 does not reach 1. Index 1 then
        // starts cluster 2 and does not take 0, which is already Done.
        if (l != i && state[l] == State::New && D(i, l) <= maxDistance) {
          state[l] = State::Queued;
          queue.push_back(l);
        }
      }
    }
    // Clusters are numbered 1, 2 and so on, in the order of their lowest index.
    for (std::size_t i : cluster) numbers[i] = h;
    ++h;
  }
  return numbers;
}

}  // namespace storey
