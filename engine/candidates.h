// Broad phase: an index over the boxes of the second group that marks, for each object of
// the first, the candidates the exact tests must see. A candidate is any box that shares a
// point with the query box, so no pair the pair test could keep is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/box_utils.h"

namespace collisions {

class BoxIndex {
 public:
  // Indexes boxes[i] for every i with indexed[i] set; the two vectors have one size, and
  // boxes must outlive the index.
  BoxIndex(const std::vector<viewer::Bounds>& boxes, const std::vector<std::uint8_t>& indexed);

  // Calls visit(i) once for every indexed box that shares a point with box.
  template <typename Visit>
  void query(const viewer::Bounds& box, Visit&& visit) const {
    if (nodes_.empty()) return;
    std::int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
      if (!AABBClosedOverlap(node.box, box)) continue;
      if (node.count == 0) {
        stack[top++] = node.right;
        stack[top++] = node.first;
        continue;
      }
      for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
        const std::int32_t i = items_[static_cast<std::size_t>(k)];
        if (AABBClosedOverlap((*boxes_)[static_cast<std::size_t>(i)], box)) visit(i);
      }
    }
  }

 private:
  struct Node {
    viewer::Bounds box;
    std::int32_t first;  // a leaf: its first item; an inner node: its left child
    std::int32_t count;  // a leaf: its number of items; an inner node: 0
    std::int32_t right;  // an inner node: its right child
  };
  std::int32_t build(std::int32_t begin, std::int32_t end, int depth);

  const std::vector<viewer::Bounds>* boxes_;
  std::vector<std::int32_t> items_;
  std::vector<double> keys_[3];  // box centres per axis; NaN taken as 0 so the order is total
  std::vector<Node> nodes_;
};

// One bit per object of the second group.
class Bitmap {
 public:
  explicit Bitmap(std::size_t size) : words_((size + 63) / 64, 0) {}
  void set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
  void reset(std::size_t i) { words_[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
  bool test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1; }
  // The bits of i .. i + 63 (i a multiple of 64), bit k standing for i + k.
  std::uint64_t word(std::size_t i) const { return words_[i >> 6]; }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace collisions
