// The host's intersection solids as the session scripts' target links them: without the
// exact mesh booleans, whose library (CGAL) would take the fuzz build longer to compile
// than every reader together. No plug-in is loaded there, so nothing asks for a solid;
// one asked for is the common part of the two objects' boxes, as the host makes it for
// meshes that bound no volume.
#include "platform/host/SolidStore.h"

namespace ostrel {

SolidResult intersect(const Mesh& a, const Mesh& b, const viewer::Vector3d& origin) {
  return {box_solid(mesh_box(a), mesh_box(b), origin), "boxes stand in: the fuzz build has no mesh booleans"};
}

}  // namespace ostrel
