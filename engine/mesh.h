// Exact tests on prepared geometry: an object's faces with their boxes, degeneracy flags
// and a bounding-volume hierarchy, and the search for a crossing triangle pair of two
// objects that visits only the face pairs the triangle test could accept.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/viewer_records.h"

namespace collisions {

class Mesh {
 public:
  struct Node {
    viewer::Bounds box;  // the box of every face below the node
    std::int32_t first;  // a leaf: its first entry of order(); an inner node: its left child
    std::int32_t count;  // a leaf: its number of faces; an inner node: 0
    std::int32_t right;  // an inner node: its right child
  };

  // Prepares the count faces; faces is not null when count is positive, and must outlive
  // the mesh.
  Mesh(const viewer::Face* faces, int count);

  const viewer::Face* faces() const { return faces_; }
  int count() const { return count_; }
  const viewer::Bounds& faceBox(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
  bool degenerate(int i) const { return degenerate_[static_cast<std::size_t>(i)] != 0; }
  // Number of faces that are not degenerate.
  int wellFormedCount() const { return static_cast<int>(order_.size() + loose_.size()); }
  // The hierarchy over the well-formed faces with finite coordinates (root first).
  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<std::int32_t>& order() const { return order_; }
  // The well-formed faces with a coordinate that is not finite: no box can bound them.
  const std::vector<std::int32_t>& loose() const { return loose_; }

 private:
  std::int32_t build(std::int32_t begin, std::int32_t end);

  const viewer::Face* faces_;
  int count_;
  std::vector<viewer::Bounds> boxes_;
  std::vector<std::uint8_t> degenerate_;
  std::vector<std::int32_t> order_;
  std::vector<std::int32_t> loose_;
  std::vector<Node> nodes_;
};

// Whether some face pair (i of a, j of b) passes the pair test's filters and accept(i, j):
// neither face degenerate, face i not apart from boxB and face j not apart from boxA by the
// 0.0001 contact rule. Pairs that the triangle test rejects for certain (one face wholly on
// one side of the other's plane) are not offered. Stops at the first accepted pair.
bool anyFacePair(const Mesh& a, const viewer::Bounds& boxA, const Mesh& b, const viewer::Bounds& boxB,
                 const std::function<bool(int i, int j)>& accept);

}  // namespace collisions
