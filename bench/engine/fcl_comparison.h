// The comparison of the benchmarks: the FCL library on the same groups, as one would use
// it for this task: every object's triangles read from the host and put into an FCL mesh
// (a bounding-volume hierarchy) up front, FCL's dynamic AABB tree over the objects for the
// broad phase, and FCL's mesh-mesh collide on each pair whose boxes overlap. It has no
// tolerance, no containment test and no progress reports, so it does less than the engine.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

struct FclResult {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;  // (first, second), ascending
  std::size_t narrowTests = 0;                                  // mesh-mesh collides run
};

// Checks every object of first against every object of second (a pair met twice once).
FclResult runFcl(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second);

}  // namespace bench
