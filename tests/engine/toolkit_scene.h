// Small scenes for the engine toolkit's tests: boxes as closed triangle meshes with outward
// unit normals, a stand-in host serving them, and the message boxes it showed.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "framework/viewer_records.h"
#include "platform/host/Host.h"
#include "platform/win/message_box.h"

namespace toolkit_test {

inline viewer::Face face(viewer::Vector3d a, viewer::Vector3d b, viewer::Vector3d c) {
  const viewer::Vector3d u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  viewer::Vector3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (l > 0) n = {n.x / l, n.y / l, n.z / l};
  return {a, b, c, n};
}

// The twelve triangles of the box [lo, hi], counter-clockwise seen from outside.
inline std::vector<viewer::Face> box(viewer::Vector3d lo, viewer::Vector3d hi) {
  const double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  const viewer::Vector3d p000{x0, y0, z0}, p100{x1, y0, z0}, p110{x1, y1, z0}, p010{x0, y1, z0};
  const viewer::Vector3d p001{x0, y0, z1}, p101{x1, y0, z1}, p111{x1, y1, z1}, p011{x0, y1, z1};
  return {face(p000, p110, p100), face(p000, p010, p110),  // bottom
          face(p001, p101, p111), face(p001, p111, p011),  // top
          face(p000, p100, p101), face(p000, p101, p001),  // front
          face(p010, p111, p110), face(p010, p011, p111),  // back
          face(p000, p001, p011), face(p000, p011, p010),  // left
          face(p100, p110, p111), face(p100, p111, p101)};  // right
}

inline ostrel::ModelObject object(viewer::ObjectId id, std::vector<std::vector<viewer::Face>> pieces) {
  ostrel::ModelObject o;
  o.id = id;
  o.entity = "IFCWALL";
  o.pieces = std::move(pieces);
  return o;
}

// The texts of the message boxes shown since the last clear, oldest first.
inline std::vector<std::u16string> shown() {
  std::vector<std::u16string> texts;
  for (const win::ShownMessageBox& box : win::shown_message_boxes()) texts.push_back(box.text);
  return texts;
}

}  // namespace toolkit_test
