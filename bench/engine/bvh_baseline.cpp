// The plain bounding-volume hierarchy comparison.
#include "bench/engine/bvh_baseline.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/bbcache.h"
#include "engine/box_utils.h"
#include "engine/tri_tri.h"

namespace bench {
namespace {

using viewer::Bounds;
using viewer::Face;

Bounds unite(const Bounds& a, const Bounds& b) {
  return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::min(a.min_z, b.min_z),
          std::max(a.max_x, b.max_x), std::max(a.max_y, b.max_y), std::max(a.max_z, b.max_z)};
}

bool overlap(const Bounds& a, const Bounds& b) { return collisions::AABBClosedOverlap(a, b); }

// A binary tree of boxes over items, leaves of up to four, split at the median centre.
struct Tree {
  struct Node {
    Bounds box;
    // For a leaf, count > 0. For an inner node, count is 0, first is the left child's index and
    // right is the right child's.
    int first, count, right;  // leaf: items [first, first + count); inner: children first, right
  };
  std::vector<Node> nodes;
  std::vector<int> items;

  void build(const std::vector<Bounds>& boxes) {
    items.resize(boxes.size());
    // Empty input builds no nodes, so a tree with no nodes has no root to read.
    nodes.reserve(boxes.size() / 2 + 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) items[i] = static_cast<int>(i);
    if (!items.empty()) split(boxes, 0, static_cast<int>(items.size()));
  }
  int split(const std::vector<Bounds>& boxes, int begin, int end) {
    Bounds box = boxes[static_cast<std::size_t>(items[static_cast<std::size_t>(begin)])];
    // The node's box is the union of its items' boxes.
    for (int k = begin; k < end; ++k) box = unite(box, boxes[static_cast<std::size_t>(items[static_cast<std::size_t>(k)])]);
    const int index = static_cast<int>(nodes.size());
    nodes.push_back({box, begin, end - begin, 0});
    // Four items or fewer stay a leaf. Ten items split 5/5, and each 5 splits 2/3 into leaves.
    if (end - begin <= 4) return index;
    const double ex[3] = {box.max_x - box.min_x, box.max_y - box.min_y, box.max_z - box.min_z};
    // Splits along the longest side of the box; ties prefer x, then y.
    const int axis = ex[0] >= ex[1] && ex[0] >= ex[2] ? 0 : (ex[1] >= ex[2] ? 1 : 2);
    auto centre = [&](int i) {
      const Bounds& b = boxes[static_cast<std::size_t>(i)];
      // min + max is twice the centre, which orders the items the same way without dividing.
      return axis == 0 ? b.min_x + b.max_x : axis == 1 ? b.min_y + b.max_y : b.min_z + b.max_z;
    };
    const int middle = begin + (end - begin) / 2;
    // nth_element puts the median at middle, with smaller centres before it and larger after.
    std::nth_element(items.begin() + begin, items.begin() + middle, items.begin() + end,
                     [&](int l, int r) { return centre(l) < centre(r); });
    const int left = split(boxes, begin, middle);
    const int right = split(boxes, middle, end);
    // Written through the index, not through a reference held across the recursion, because the
    // children's push_back can reallocate nodes.
    nodes[static_cast<std::size_t>(index)] = {box, left, 0, right};
    return index;
  }
};

struct Model {
  std::unique_ptr<Face[]> faces;
  std::vector<Bounds> boxes;
  Tree tree;
  Bounds box{};
};

bool collide(const Model& a, const Model& b, std::size_t& tests) {
  // A stack of (node of a, node of b) pairs, starting from both roots.
  std::vector<std::pair<int, int>> stack{{0, 0}};
  while (!stack.empty()) {
    const auto [i, j] = stack.back();
    stack.pop_back();
    const Tree::Node& na = a.tree.nodes[static_cast<std::size_t>(i)];
    const Tree::Node& nb = b.tree.nodes[static_cast<std::size_t>(j)];
    if (!overlap(na.box, nb.box)) continue;
    const bool leafA = na.count > 0, leafB = nb.count > 0;
    if (leafA && leafB) {
      for (int p = na.first; p < na.first + na.count; ++p) {
        const int fa = a.tree.items[static_cast<std::size_t>(p)];
        for (int q = nb.first; q < nb.first + nb.count; ++q) {
          const int fb = b.tree.items[static_cast<std::size_t>(q)];
          if (!overlap(a.boxes[static_cast<std::size_t>(fa)], b.boxes[static_cast<std::size_t>(fb)])) continue;
          // Counts only triangle pairs whose own boxes overlap.
          ++tests;
          double d = 0;
          // Returns at the first intersecting triangle pair, so the result says whether the models
          // touch, not how often.
          if (collisions::TriIntersectsTri(a.faces[static_cast<std::size_t>(fa)],
                                            b.faces[static_cast<std::size_t>(fb)], d, 0))
            return true;
        }
      }
    } else if (leafB || (!leafA && na.count == 0 &&
                         (na.box.max_x - na.box.min_x) + (na.box.max_y - na.box.min_y) + (na.box.max_z - na.box.min_z) >=
                             (nb.box.max_x - nb.box.min_x) + (nb.box.max_y - nb.box.min_y) +
                                 (nb.box.max_z - nb.box.min_z))) {
      // Splits a when b is a leaf, or when both are inner and a's box is at least as large by the
      // sum of its side lengths. Otherwise b is split.
      stack.push_back({na.first, j});
      stack.push_back({na.right, j});
    } else {
      stack.push_back({i, nb.first});
      stack.push_back({i, nb.right});
    }
  }
  return false;
}

}  // namespace

BaselineResult runBaseline(void* host, const std::vector<std::uint64_t>& first,
                           const std::vector<std::uint64_t>& second) {
  // An id that appears in both groups is loaded only once.
  std::unordered_map<std::uint64_t, Model> models;
  models.reserve(first.size() + second.size());
  auto load = [&](std::uint64_t id) {
    if (models.count(id)) return;
    Model& m = models[id];
    unsigned count = 0;
    m.faces = collisions::geocache::getObjectGeometry(host, id, count);
    // An object with no geometry keeps an entry without faces, and every later step skips it.
    if (!m.faces) return;
    m.boxes.reserve(count);
    for (unsigned k = 0; k < count; ++k) m.boxes.push_back(collisions::faceBounds(m.faces[k]));
    m.tree.build(m.boxes);
    m.box = m.tree.nodes.front().box;
  };
  for (auto id : first) load(id);
  for (auto id : second) load(id);

  // The broad tree is built over the second group's whole-model boxes; secondIndex maps each broad
  // item back to its position in second.
  std::vector<Bounds> secondBoxes;
  std::vector<std::size_t> secondIndex;
  for (std::size_t k = 0; k < second.size(); ++k) {
    const Model& m = models[second[k]];
    if (!m.faces) continue;
    secondBoxes.push_back(m.box);
    secondIndex.push_back(k);
  }
  Tree broad;
  broad.build(secondBoxes);
  std::vector<std::uint64_t> sortedFirst(first), sortedSecond(second);
  std::sort(sortedFirst.begin(), sortedFirst.end());
  std::sort(sortedSecond.begin(), sortedSecond.end());

  BaselineResult result;
  std::vector<int> stack;
  for (std::uint64_t a : first) {
    const Model& ma = models[a];
    if (!ma.faces || broad.nodes.empty()) continue;
    const bool aInSecond = std::binary_search(sortedSecond.begin(), sortedSecond.end(), a);
    stack.assign(1, 0);
    while (!stack.empty()) {
      const Tree::Node& node = broad.nodes[static_cast<std::size_t>(stack.back())];
      stack.pop_back();
      if (!overlap(node.box, ma.box)) continue;
      if (node.count == 0) {
        stack.push_back(node.first);
        stack.push_back(node.right);
        continue;
      }
      for (int k = node.first; k < node.first + node.count; ++k) {
        const int item = broad.items[static_cast<std::size_t>(k)];
        const std::uint64_t b = second[secondIndex[static_cast<std::size_t>(item)]];
        // An object is never paired with itself.
        if (a == b) continue;
        // When both ids belong to both groups, each pair is met twice, and only the a < b visit is
        // kept. With first = second = {1,2}, (1,2) is kept and (2,1) skipped.
        if (a > b && aInSecond && std::binary_search(sortedFirst.begin(), sortedFirst.end(), b)) continue;
        const Model& mb = models[b];
        // A whole-model box test first, then the triangle-level search.
        if (!overlap(ma.box, mb.box)) continue;
        if (collide(ma, mb, result.triangleTests)) result.pairs.emplace_back(a, b);
      }
    }
  }
  // Pairs are listed as (first-group id, second-group id), in ascending order.
  std::sort(result.pairs.begin(), result.pairs.end());
  return result;
}

}  // namespace bench
