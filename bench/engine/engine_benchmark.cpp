// The engine on generated buildings: a whole model checked against itself, against the
// FCL library (where the benchmarks were built with it), and the literal reference.
#include <benchmark/benchmark.h>


#include "bench/engine/bench_runs.h"
#include "bench/engine/generated_building.h"
#include "platform/host/Host.h"

namespace {

struct Loaded {
  std::vector<std::uint64_t> ids;
  std::size_t triangles = 0;
  ostrel::Host* host = nullptr;
};

// The building of the given size, served by the one host of the process (the host
// functions serve the host made last, so there is only one).
Loaded& building(int objects) {
  static ostrel::Host host;
  static Loaded loaded;
  static int served = -1;
  if (served != objects) {
    auto model = bench::generateBuilding({objects, {1e5, 2e5, 0}});
    loaded.triangles = bench::triangleCount(model);
    loaded.ids.clear();
    for (const auto& o : model)
      if (o.kind != 1 && o.kind != 12) loaded.ids.push_back(o.id);
    host.set_objects(std::move(model));
    loaded.host = &host;
    served = objects;
  }
  return loaded;
}

void selfCheck(benchmark::State& state, bench::Implementation implementation) {
  Loaded& b = building(static_cast<int>(state.range(0)));
  std::size_t pairs = 0;
  for (auto _ : state) {
    const bench::Run run = bench::runOnHost(b.host->handle(), b.ids, b.ids, 0.01, implementation);
    pairs = run.pairs.size();
  }
  state.counters["objects"] = static_cast<double>(b.ids.size());
  state.counters["triangles"] = static_cast<double>(b.triangles);
  state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_EngineSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Engine); }
void BM_FclSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Fcl); }
void BM_ReferenceSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Reference); }

BENCHMARK(BM_EngineSelfCheck)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
#ifdef COLLISIONS_BENCH_FCL
BENCHMARK(BM_FclSelfCheck)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_ReferenceSelfCheck)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
