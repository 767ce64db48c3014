// Timed runs on the stand-in host.
#include "bench/engine/bench_runs.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>

#include "bench/engine/bvh_baseline.h"
#include "engine/CollisionsImpl.h"
#include "tests/engine/reference/reference.h"

namespace bench {
namespace {

unsigned long long reports = 0;
unsigned lastTick = 0;
unsigned shownPercent = 0;

// The millisecond tick count, as cheap as the platform makes it.
unsigned tickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<unsigned>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// 300 ms: how often the plug-in refreshes its progress dialog.
bool progress(unsigned percent, unsigned long long /*found*/) {
  ++reports;
  const unsigned now = tickCount();
  if (now - lastTick >= 300) {
    lastTick = now;
    shownPercent = percent;
  }
  return false;
}

}  // namespace

Run runOnHost(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second, double eps,
              Implementation implementation) {
  Run run;
  reports = 0;
  lastTick = tickCount();
  const auto start = std::chrono::steady_clock::now();
  if (implementation == Implementation::Baseline) {
    run.pairs = runBaseline(host, first, second).pairs;
  } else {
    collisions::CollisionsData data;
    data.firstIds.insert(first.begin(), first.end());
    data.secondIds.insert(second.begin(), second.end());
    data.callback = progress;
    std::set<collisions::CollisionResult> out;
    std::vector<collisions::Proximity> records;
    if (implementation == Implementation::Reference) {
      records = reference::ChceckColisions(host, eps, data, out);
    } else {
      std::unique_ptr<collisions::Engine> engine(collisions::CreateEngineImpl(host, {100, 0}));
      std::unique_ptr<collisions::CollisionsImpl> calculator(
          static_cast<collisions::CollisionsImpl*>(engine->CreateCollisions({})));
      calculator->cfg.epsilon = eps;
      calculator->ChceckColisions(data, out);
      records = calculator->lastProximities();
    }
    for (const auto& p : records) run.pairs.emplace_back(p.id1, p.id2);
    std::sort(run.pairs.begin(), run.pairs.end());
  }
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.reports = reports;
  return run;
}

}  // namespace bench
