// The comparison of the benchmarks: collision checking as a bounding-volume hierarchy
// library does it, written plainly: every object's triangles read and put into a tree up
// front, a tree over the second group's boxes for the broad phase, and for each pair of
// overlapping boxes a walk of the two triangle trees with the plain triangle test. It has
// no tolerance, no containment test and no progress reports, so it does less than the
// engine; it stands in for a library that is not among the packages the project uses.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

struct BaselineResult {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;  // (first, second), ascending
  std::size_t triangleTests = 0;
};

// Checks every object of first against every object of second (a pair met twice once).
BaselineResult runBaseline(void* host, const std::vector<std::uint64_t>& first,
                           const std::vector<std::uint64_t>& second);

}  // namespace bench
