// Witnesses of an overlap that the triangle test cannot see. Two elements of one
// cross-section overlapping along a common axis (a duplicated pipe, two walls drawn over
// each other) have no crossing triangles: their side faces lie in one plane and their end
// faces meet the other's sides only along edges, which the triangle test takes for
// touching. A point of one element's faces that lies inside the other, farther from its
// surface than the tolerance, shows such an overlap; a face lying on the other's surface
// has no such point.
#pragma once

#include "framework/viewer_records.h"

namespace collisions {

class Mesh;

// How deep inside the other element a witness must lie: the tolerance, but at least the
// containment test's surface margin, within which a point counts as on the surface.
double witnessDepth(double eps);

// The squared distance from p to the triangle f. f has an area (wellFormed).
double squaredDistanceToTriangle(const viewer::Vector3d& p, const viewer::Face& f);

// The generalized winding number of the faces around p: the sum of the signed solid
// angles under which p sees those that have an area (wellFormed), over 4π. About 1 inside
// a closed mesh whose faces turn counter-clockwise seen from outside, -1 inside one turned
// inside out, 0 outside; holes and stray faces move it only by the angles they cover,
// where they flip a ray's count.
double windingNumber(const viewer::Vector3d& p, const viewer::Face* faces, int count);

// The points of a face that serve as witnesses, in this order: its three vertices, the
// midpoints of its edges P1P2, P2P3 and P3P1, and its centroid.
constexpr int kWitnessesPerFace = 7;
void faceWitnesses(const viewer::Face& f, viewer::Vector3d (&out)[kWitnessesPerFace]);

// Whether some witness of a well-formed face of inner lies inside outer deeper than depth.
// Only faces that may come within depth of outer's surface are asked: some well-formed face
// of outer has its box and its plane (normal from its vertices) meet the face's box
// widened by depth. A face farther away lies wholly inside or wholly outside outer, and a
// run of such faces inside outer meets a face that comes near at a shared vertex, which
// that face offers, unless the run is a whole shell inside outer: the containment test's
// case. A witness lies strictly inside
// outerBox shrunk by depth on every axis, farther than depth from every well-formed face of
// outer, and inside outer by two rays (a direction drawn from the point-in-solid test's
// source when the first point needs it, and the same with its components turned: x, y, z
// from y, z, x), each crossing outer's well-formed faces an odd number of times, and by
// their winding number (magnitude above one half), so that a mesh with holes or doubled
// faces, which can fool a ray, does not. depth is positive.
bool anyWitnessInside(const Mesh& outer, const viewer::Bounds& outerBox, const Mesh& inner, double depth);

}  // namespace collisions
