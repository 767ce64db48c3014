// The common solid of two objects, computed with exact polygon-mesh booleans. Each
// geometry piece of an object is taken as one closed mesh; the common part of every
// pair of pieces whose boxes meet is computed, and the parts are united. Where a piece
// does not bound a volume (open, self-intersecting, not a manifold), the common part
// of the two objects' boxes stands in.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <cmath>
#include <map>
#include <new>
#include <tuple>

#include "platform/host/Scene.h"
#include "platform/host/SolidStore.h"

namespace ostrel {

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using SurfaceMesh = CGAL::Surface_mesh<Point>;

// A common solid thinner than this (cubic metres) is a contact, not a collision.
constexpr double kMinimumVolume = 1e-12;

struct Piece {
  SurfaceMesh mesh;
  viewer::Bounds box;  // relative to the origin
};

bool boxes_meet(const viewer::Bounds& a, const viewer::Bounds& b) {
  return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y && a.min_z < b.max_z &&
         b.min_z < a.max_z;
}

// One piece as a closed mesh that bounds a volume, or an explanation why it is none.
std::optional<Piece> closed_piece(const std::vector<viewer::Face>& faces, const viewer::Vector3d& origin,
                                  std::string& why) {
  std::vector<Point> points;
  std::vector<std::array<std::size_t, 3>> triangles;
  std::map<std::tuple<double, double, double>, std::size_t> numbers;
  Piece piece{SurfaceMesh{}, empty_box()};
  auto number = [&](const viewer::Vector3d& p) {
    const viewer::Vector3d local{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    const auto [at, added] = numbers.try_emplace({local.x, local.y, local.z}, points.size());
    if (added) {
      points.emplace_back(local.x, local.y, local.z);
      grow(piece.box, local);
    }
    return at->second;
  };
  for (const viewer::Face& face : faces) {
    const std::array<std::size_t, 3> triangle{number(face.p1), number(face.p2), number(face.p3)};
    if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2]) triangles.push_back(triangle);
  }
  PMP::repair_polygon_soup(points, triangles);
  if (triangles.size() < 4 || !PMP::orient_polygon_soup(points, triangles) ||
      !PMP::is_polygon_soup_a_polygon_mesh(triangles)) {
    why = "a piece is not a manifold surface";
    return std::nullopt;
  }
  PMP::polygon_soup_to_polygon_mesh(points, triangles, piece.mesh);
  if (!CGAL::is_closed(piece.mesh)) {
    why = "a piece is not closed";
    return std::nullopt;
  }
  if (PMP::does_self_intersect(piece.mesh)) {
    why = "a piece intersects itself";
    return std::nullopt;
  }
  PMP::orient_to_bound_a_volume(piece.mesh);
  return piece;
}

std::optional<std::vector<Piece>> closed_pieces(const Mesh& mesh, const viewer::Vector3d& origin, std::string& why) {
  std::vector<Piece> pieces;
  for (const auto& faces : mesh) {
    std::optional<Piece> piece = closed_piece(faces, origin, why);
    if (!piece) return std::nullopt;
    pieces.push_back(std::move(*piece));
  }
  return pieces;
}

// Volume, area and centre of a closed mesh, and its faces in model coordinates.
Solid measure(const std::vector<SurfaceMesh>& parts, const viewer::Vector3d& origin) {
  Solid solid;
  solid.box = empty_box();
  double volume = 0, cx = 0, cy = 0, cz = 0, area = 0;
  for (const SurfaceMesh& mesh : parts) {
    for (const auto face : mesh.faces()) {
      std::array<viewer::Vector3d, 3> p{};
      int i = 0;
      for (const auto vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh)) {
        if (i == 3) break;
        const Point& point = mesh.point(vertex);
        p[i++] = {CGAL::to_double(point.x()), CGAL::to_double(point.y()), CGAL::to_double(point.z())};
      }
      if (i != 3) continue;
      // Signed volume of the tetrahedron from the origin, and its centroid.
      const double v = (p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) - p[0].y * (p[1].x * p[2].z - p[1].z * p[2].x) +
                        p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x)) / 6.0;
      volume += v;
      cx += v * (p[0].x + p[1].x + p[2].x) / 4.0;
      cy += v * (p[0].y + p[1].y + p[2].y) / 4.0;
      cz += v * (p[0].z + p[1].z + p[2].z) / 4.0;
      const viewer::Vector3d normal = face_normal(p[0], p[1], p[2]);
      const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
      const double wx = p[2].x - p[0].x, wy = p[2].y - p[0].y, wz = p[2].z - p[0].z;
      const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
      area += std::sqrt(nx * nx + ny * ny + nz * nz) / 2.0;
      viewer::Face out{};
      viewer::Vector3d* corners[3] = {&out.p1, &out.p2, &out.p3};
      for (int c = 0; c < 3; ++c) {
        *corners[c] = {p[c].x + origin.x, p[c].y + origin.y, p[c].z + origin.z};
        grow(solid.box, *corners[c]);
      }
      out.normal = normal;
      solid.faces.push_back(out);
    }
  }
  solid.volume = volume;
  solid.area = area;
  // The centre relative to the project centre, which is the origin of the computation.
  if (volume > 0) solid.center = {cx / volume, cy / volume, cz / volume};
  return solid;
}

}  // namespace

SolidResult intersect(const Mesh& a, const Mesh& b, const viewer::Vector3d& origin) {
  SolidResult result;
  const viewer::Bounds box_a = mesh_box(a), box_b = mesh_box(b);
  if (!boxes_meet(box_a, box_b)) return result;

  std::string why;
  std::optional<std::vector<Piece>> pieces_a = closed_pieces(a, origin, why);
  std::optional<std::vector<Piece>> pieces_b = pieces_a ? closed_pieces(b, origin, why) : std::nullopt;
  if (!pieces_a || !pieces_b) {
    result.note = "boxes stand in: " + why;
    result.solid = box_solid(box_a, box_b, origin);
    return result;
  }

  try {
    std::vector<SurfaceMesh> parts;
    for (Piece& piece_a : *pieces_a) {
      for (Piece& piece_b : *pieces_b) {
        if (!boxes_meet(piece_a.box, piece_b.box)) continue;
        SurfaceMesh first = piece_a.mesh, second = piece_b.mesh, common;
        if (!PMP::corefine_and_compute_intersection(first, second, common)) {
          result.note = "boxes stand in: the common part is not a manifold solid";
          result.solid = box_solid(box_a, box_b, origin);
          return result;
        }
        if (!CGAL::is_empty(common)) parts.push_back(std::move(common));
      }
    }
    // Parts of touching pieces are united into one solid where they can be.
    while (parts.size() > 1) {
      SurfaceMesh first = parts[parts.size() - 2], second = parts.back(), united;
      if (!PMP::corefine_and_compute_union(first, second, united)) break;
      parts.pop_back();
      parts.back() = std::move(united);
    }
    Solid solid = measure(parts, origin);
    if (solid.volume > kMinimumVolume) result.solid = std::move(solid);
  } catch (const std::bad_alloc&) {
    throw;  // memory running out is no fault of the meshes: the caller makes no solid
  } catch (const std::exception& error) {
    result.note = std::string("boxes stand in: ") + error.what();
    result.solid = box_solid(box_a, box_b, origin);
  }
  return result;
}

}  // namespace ostrel
