// The sample model: a small office building made of bays (a 6 m by 8 m room between
// two slabs), each with walls, a door and a window in their openings, a space, a
// column, a beam, a duct, two pipes and a cabinet with a terminal inside. Every bay
// holds the same deliberate collisions (a pipe through the next wall, the beam through
// the duct, a terminal inside the cabinet, in every fourth bay a duplicated column) and
// the same contacts that must not count (walls standing on slabs, slabs sharing a
// face, a pipe ending flush on a wall, a duct flush between two walls). Generated
// deterministically, far from the origin as real survey coordinates are.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/host/Host.h"

namespace ostrel {

struct SampleOptions {
  // About this many objects (a whole number of bays); the small sample has 2 storeys of 2 bays.
  std::size_t objects = 0;
  // Sides of the pipes' prisms: more sides, more triangles.
  unsigned pipe_sides = 8;
};

struct SampleBuilding {
  Model model;
  // Pairs of objects whose solids overlap, and pairs that only touch.
  std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>> collisions;
  std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>> contacts;
};

SampleBuilding sample_building(const SampleOptions& options = {});

// The triangles of a box and of a prism around an axis-parallel segment, counter-clockwise
// seen from outside, with their normals.
std::vector<viewer::Face> box_mesh(const viewer::Bounds& box);
std::vector<viewer::Face> pipe_mesh(const viewer::Vector3d& from, const viewer::Vector3d& to, double radius,
                                    unsigned sides);

}  // namespace ostrel
