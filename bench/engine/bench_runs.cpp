// Timed runs on the stand-in host.
#include "bench/engine/bench_runs.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <atomic>
#include <thread>

#ifdef COLLISIONS_BENCH_FCL
#include "bench/engine/fcl_comparison.h"
#endif
#include "engine/CollisionsImpl.h"
#include "tests/engine/reference/reference.h"

namespace bench {
namespace {

// Shared with the progress callback. reports and lastTick are reset at the start of each run.
unsigned long long reports = 0;
unsigned lastTick = 0;
unsigned shownPercent = 0;

// The millisecond tick count as Windows keeps it: a counter in memory that a timer
// advances, so that reading it costs a load and not a system call.
class Ticker {
 public:
  // A background thread stores the milliseconds since construction about every 1 ms, so now() is
  // only a relaxed load. It reads 0 until the first store.
  Ticker() : thread_([this] {
      const auto start = std::chrono::steady_clock::now();
      while (!stop_.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ticks_.store(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
                     std::memory_order_relaxed);
      }
    }) {}
  // Joins the thread before the members it reads are destroyed.
  ~Ticker() {
    stop_.store(true);
    thread_.join();
  }
  unsigned now() const { return ticks_.load(std::memory_order_relaxed); }

 private:
  std::atomic<unsigned> ticks_{0};
  std::atomic<bool> stop_{false};
  // Declared after the atomics, so they are constructed before the thread starts using them.
  std::thread thread_;
};

// The ticker of the run in progress.
const Ticker* running = nullptr;

// Valid only while runOnHost has running set.
unsigned tickCount() { return running->now(); }

// 300 ms: how often the plug-in refreshes its progress dialog.
bool progress(unsigned percent, unsigned long long /*found*/) {
  ++reports;
  const unsigned now = tickCount();
  // The unsigned difference stays right even when the counter wraps.
  if (now - lastTick >= 300) {
    lastTick = now;
    shownPercent = percent;
  }
  // Every call returns false, and the found count is ignored.
  return false;
}

double threadCpuMs() {
  timespec t;
  // Counts only this thread's processor time, so work on other threads is not included.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

Run runOnHost(void* host, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second, double eps,
              Implementation implementation) {
  Run run;
  // The ticker thread is started before the clocks are read, so its startup stays outside the
  // timing.
  const Ticker ticks;
  running = &ticks;
  reports = 0;
  lastTick = tickCount();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = threadCpuMs();
  if (implementation == Implementation::Fcl) {
#ifdef COLLISIONS_BENCH_FCL
    run.pairs = runFcl(host, first, second).pairs;
#endif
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
    // Each Proximity gives its (id1, id2) pair, and the list is then sorted; the FCL path keeps
    // its pairs as runFcl returns them.
    for (const auto& p : records) run.pairs.emplace_back(p.id1, p.id2);
    std::sort(run.pairs.begin(), run.pairs.end());
  }
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.cpuMs = threadCpuMs() - cpuStart;
  run.reports = reports;
  return run;
}

}  // namespace bench
