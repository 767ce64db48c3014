// The engine on generated buildings: a whole model checked against itself, against the
// plain hierarchy of the comparison, and the pair loop's cost without exact tests.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/engine/bench_runs.h"
#include "bench/engine/generated_building.h"
#include "platform/host/Host.h"

namespace {

struct Loaded {
  ostrel::Host host;
  std::vector<std::uint64_t> ids;
  std::size_t triangles = 0;
};

Loaded& building(int objects) {
  static std::map<int, std::unique_ptr<Loaded>> loaded;
  auto& slot = loaded[objects];
  if (!slot) {
    slot = std::make_unique<Loaded>();
    auto model = bench::generateBuilding({objects, {1e5, 2e5, 0}});
    slot->triangles = bench::triangleCount(model);
    for (const auto& o : model)
      if (o.kind != 1 && o.kind != 12) slot->ids.push_back(o.id);
    slot->host.set_objects(std::move(model));
  }
  return *slot;
}

void selfCheck(benchmark::State& state, bench::Implementation implementation) {
  Loaded& b = building(static_cast<int>(state.range(0)));
  std::size_t pairs = 0;
  for (auto _ : state) {
    const bench::Run run = bench::runOnHost(b.host.handle(), b.ids, b.ids, 0.01, implementation);
    pairs = run.pairs.size();
  }
  state.counters["objects"] = static_cast<double>(b.ids.size());
  state.counters["triangles"] = static_cast<double>(b.triangles);
  state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_EngineSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Engine); }
void BM_BvhBaselineSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Baseline); }
void BM_ReferenceSelfCheck(benchmark::State& state) { selfCheck(state, bench::Implementation::Reference); }

BENCHMARK(BM_EngineSelfCheck)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BvhBaselineSelfCheck)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSelfCheck)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
