// A generated building for the benchmarks: storeys of square bays, each with a slab,
// two walls, a column, two pipes that run through walls, a fitting on a pipe (every
// third bay a small one inside it), and in every tenth bay a space and an opening. Walls stand on slabs and
// meet at faces, so most neighbours touch without colliding.
#pragma once

#include <string>
#include <vector>

#include "platform/host/Host.h"

namespace bench {

struct BuildingOptions {
  int objects = 2000;                    // at least this many objects
  viewer::Vector3d origin{1e5, 2e5, 0};  // model coordinates are large
};

// The objects of the building, ids from 100001 up.
std::vector<ostrel::ModelObject> generateBuilding(const BuildingOptions& options);
// The building as a whole model with what an exported model carries besides geometry:
// names, GUIDs, materials, fourteen properties in four sets per object and a type style
// of five properties per entity.
ostrel::Model generateModelWithProperties(const BuildingOptions& options);
// Writes the objects as a scene file (shared vertices per piece); false when it cannot.
bool writeScene(const std::vector<ostrel::ModelObject>& objects, const std::string& path);
// Number of triangles of the objects.
std::size_t triangleCount(const std::vector<ostrel::ModelObject>& objects);

}  // namespace bench
