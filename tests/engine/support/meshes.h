// Test geometry: faces with unit normals from their vertex order, closed boxes and
// tetrahedra facing outward, and model objects for the stand-in host.
#pragma once

#include <vector>

#include "framework/viewer_records.h"
#include "platform/host/Host.h"

namespace engine_test {

using viewer::Face;
using viewer::Vector3d;

// A face with the unit normal of its counter-clockwise vertex order.
Face face(const Vector3d& a, const Vector3d& b, const Vector3d& c);
// The twelve faces of the box [lo, hi], normals outward.
std::vector<Face> box(const Vector3d& lo, const Vector3d& hi);
// The four faces of a tetrahedron, normals outward.
std::vector<Face> tetrahedron(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& d);
// The faces moved by offset.
std::vector<Face> translated(std::vector<Face> faces, const Vector3d& offset);
// A closed tube of n sides around the segment from a to b with the given radius.
std::vector<Face> tube(const Vector3d& a, const Vector3d& b, double radius, int sides);

// A corner of a cross-section in the (y, z) plane.
struct Corner {
  double y, z;
};
// A closed prism along x from x0 to x1 over the section (corners counter-clockwise seen
// from +x, every corner seen from the first): side quads, and end caps fanned from the
// first corner, as tessellated profiles often come.
std::vector<Face> prism(const std::vector<Corner>& section, double x0, double x1);
// The corners of a rectangle [y0, y1] × [z0, z1], and of a regular polygon of n corners
// around (0, 0) with the given radius, counter-clockwise.
std::vector<Corner> rectangle(double y0, double z0, double y1, double z1);
std::vector<Corner> regularPolygon(int n, double radius);
// The faces turned by roll about x, then pitch about y, then yaw about z (in degrees), then
// moved by offset; normals from the new vertices.
std::vector<Face> placed(const std::vector<Face>& faces, double yaw, double pitch, double roll,
                         const Vector3d& offset);
// A named placement for tables of cases, and the faces put there.
struct Placement {
  const char* name;
  double yaw, pitch, roll;
  Vector3d offset;
};
std::vector<Face> placed(const std::vector<Face>& faces, const Placement& at);

// A model object with one geometry piece (none when faces is empty).
ostrel::ModelObject object(viewer::ObjectId id, const std::vector<Face>& faces);
// A model object with several pieces.
ostrel::ModelObject object(viewer::ObjectId id, const std::vector<std::vector<Face>>& pieces);

}  // namespace engine_test
