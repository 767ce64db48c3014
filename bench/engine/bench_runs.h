// One run of the engine, of the literal reference or of the FCL comparison on the objects the
// stand-in host serves, timed, with a progress callback that does per pair what the
// plug-in's does: look at the tick count and refresh the progress every 300 ms.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

struct Run {
  Pairs pairs;  // (first, second), ascending
  double ms = 0;      // wall-clock time
  double cpuMs = 0;   // processor time of the calling thread (steadier on a busy machine)
  unsigned long long reports = 0;  // progress callback calls
};

// Fcl runs only where the benchmarks were built with FCL (fclAvailable); elsewhere it finds nothing.
enum class Implementation { Engine, Reference, Fcl };

// Whether the benchmarks were built with the FCL library for the comparison.
constexpr bool fclAvailable =
#ifdef COLLISIONS_BENCH_FCL
    true;
#else
    false;
#endif

// Runs the chosen implementation on the two groups with the tolerance eps.
Run runOnHost(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second, double eps,
              Implementation implementation);

}  // namespace bench
