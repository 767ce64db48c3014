// The engine's segment: two host points held by value, the start and the end. Used by the
// records of the detail searches and by the segment kernels.
#pragma once

#include "framework/viewer_records.h"

namespace collisions {

struct Segment3D {
  viewer::Vector3d start;
  viewer::Vector3d end;
};

}  // namespace collisions
