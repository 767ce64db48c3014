// Storey membership and object clusters: which objects of a list belong to the storey formed
// by other objects, drawing the lists of the last check, object boxes and distances, and
// clusters of objects that lie within a distance of each other.
#pragma once

#include <memory>
#include <vector>

#include "framework/viewer_records.h"

namespace storey {

// The lists of the last membership check.
struct StoreyInfo {
  std::vector<unsigned long long> checkedObjects;
  std::vector<unsigned long long> storeyElements;
  std::vector<unsigned long long> members;
};
extern StoreyInfo s_info;

// The members of the storey formed by storeyElements among objects; remembers the three lists
// for DrawGroups.
std::vector<unsigned long long> GetCheckAssignment(void* host, std::vector<unsigned long long>& objects,
                                                   std::vector<unsigned long long>& storeyElements);
// The objects that belong to the storey of storeyElements. The per-object test accepts every
// object, so this is every object of the list; x is not read.
std::vector<unsigned long long> GetMembershipInfo(void* host, std::vector<unsigned long long> objects,
                                                  std::vector<unsigned long long> storeyElements, double x);
// Colours the storey elements, the checked objects and the members of the last check.
void DrawGroups(void* host);

// The box of the objects' triangles; the empty box (1e80 ... -1e80) for none.
viewer::Bounds GetBB(void* host, std::vector<unsigned long long> ids);
// The box of the triangles' vertices; the empty box for none.
viewer::Bounds GetBBFaces(const viewer::Face* faces, int count);
// a widened by b.
viewer::Bounds expandBB(viewer::Bounds a, viewer::Bounds b);
// True when every vertex of the object lies strictly inside the box; true without triangles.
bool isObjectInBB(void* host, unsigned long long id, viewer::Bounds box);
// Reads the object's triangles and answers true without testing them.
bool isObjectInTD(void* host, unsigned long long id, viewer::Bounds box);
bool isVertexInsideBB(double x, double y, double z, double minX, double minY, double minZ, double maxX, double maxY,
                      double maxZ);
double minVal(double a, double b, double c);
double maxVal(double a, double b, double c);

// The least distance of b's vertices from a's triangles (feet inside a triangle only), at
// most 100000.0.
double GetObjectDistance(void* host, unsigned long long a, unsigned long long b);
// Cluster numbers from 1, one per id: ids whose distance from an expanded id is within
// maxDistance join its cluster. Shows the table in message boxes.
std::vector<int> GetClusterAssignment(void* host, std::vector<unsigned long long> ids, double maxDistance);

namespace detail {

// The triangles of an object: all its geometry pieces, read from the host.
struct ObjectTriangles {
  std::unique_ptr<viewer::Face[]> faces;
  int count = 0;
};
ObjectTriangles readObjectTriangles(void* host, unsigned long long id);
// The objects of the model, in the host's order, that have geometry.
std::vector<unsigned long long> modelObjectsWithGeometry(void* host);

}  // namespace detail

}  // namespace storey
