// Broad phase: a bounding-volume hierarchy over the second group's boxes.
#include "engine/candidates.h"

#include <algorithm>
#include <cmath>

#include "platform/assertions.h"

namespace collisions {
namespace {

// Boxes per leaf.
constexpr int kLeafSize = 4;
// Deeper than any median split of 2^31 boxes; beyond it a node stays a leaf.
constexpr int kMaxDepth = 60;

viewer::Bounds unite(const viewer::Bounds& a, const viewer::Bounds& b) {
  return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::min(a.min_z, b.min_z),
          std::max(a.max_x, b.max_x), std::max(a.max_y, b.max_y), std::max(a.max_z, b.max_z)};
}

// Halving before adding keeps the midpoint finite for very large coordinates, and a not-a-number
// centre becomes 0 so the sort comparison stays consistent.
double key(double lo, double hi) {
  const double c = lo * 0.5 + hi * 0.5;
  return std::isnan(c) ? 0.0 : c;
}

}  // namespace

// Only a pointer to boxes is kept, so that vector must outlive the index and stay unchanged.
BoxIndex::BoxIndex(const std::vector<viewer::Bounds>& boxes, const std::vector<std::uint8_t>& indexed)
    : boxes_(&boxes) {
  COLL_ASSERT(indexed.size() == boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (indexed[i]) items_.push_back(static_cast<std::int32_t>(i));
  // The key arrays are indexed by box position, not by position in items_, so they are sized to
  // all boxes. They are needed only during build and are released afterwards by swapping with
  // empty vectors.
  for (auto& k : keys_) k.resize(boxes.size());
  for (std::int32_t i : items_) {
    const viewer::Bounds& b = boxes[static_cast<std::size_t>(i)];
    keys_[0][static_cast<std::size_t>(i)] = key(b.min_x, b.max_x);
    keys_[1][static_cast<std::size_t>(i)] = key(b.min_y, b.max_y);
    keys_[2][static_cast<std::size_t>(i)] = key(b.min_z, b.max_z);
  }
  if (!items_.empty()) build(0, static_cast<std::int32_t>(items_.size()), 0);
  for (auto& k : keys_) std::vector<double>().swap(k);
}

std::int32_t BoxIndex::build(std::int32_t begin, std::int32_t end, int depth) {
  const auto& boxes = *boxes_;
  // Seeding with the first item's box requires begin < end; uniting it with itself again leaves it
  // unchanged.
  viewer::Bounds box = boxes[static_cast<std::size_t>(items_[static_cast<std::size_t>(begin)])];
  // The spread is measured on the box centres, not on the boxes' extents.
  double lo[3] = {1e308, 1e308, 1e308}, hi[3] = {-1e308, -1e308, -1e308};
  for (std::int32_t k = begin; k < end; ++k) {
    const auto i = static_cast<std::size_t>(items_[static_cast<std::size_t>(k)]);
    box = unite(box, boxes[i]);
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], keys_[axis][i]);
      hi[axis] = std::max(hi[axis], keys_[axis][i]);
    }
  }
  const auto index = static_cast<std::int32_t>(nodes_.size());
  // The node is appended before its children, so a parent's index is below its children's and the
  // left child is index + 1.
  nodes_.push_back({box, begin, end - begin, 0});
  // A leaf keeps first as its start in items_ and count as its number of boxes; for example, 4
  // items stay one leaf and 5 are split.
  if (end - begin <= kLeafSize || depth >= kMaxDepth) return index;
  int axis = 0;
  // The axis whose centres spread widest is split, and on a tie the earlier axis wins.
  for (int k = 1; k < 3; ++k)
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  const std::vector<double>& keys = keys_[axis];
  // nth_element puts the median key at middle with no larger key before it; for example, 9 items
  // from 0 give 4 to the left and 5 to the right.
  const std::int32_t middle = begin + (end - begin) / 2;
  std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                   [&](std::int32_t l, std::int32_t r) {
                     return keys[static_cast<std::size_t>(l)] < keys[static_cast<std::size_t>(r)];
                   });
  const std::int32_t left = build(begin, middle, depth + 1);
  const std::int32_t right = build(middle, end, depth + 1);
  nodes_[static_cast<std::size_t>(index)].first = left;
  // count 0 marks an interior node, whose first and right then hold the child indices.
  nodes_[static_cast<std::size_t>(index)].count = 0;
  nodes_[static_cast<std::size_t>(index)].right = right;
  return index;
}

}  // namespace collisions
