// A model load as the plug-in makes it: reading every object's ids, records, properties
// and type-style properties (Plugin::reloadObjectsInfo), on the generated building with
// properties and on the sample building. The host's share is the time of the same host
// calls made back to back without the plug-in's work; the plug-in's share is the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/Plugin.h"
#include "bench/engine/generated_building.h"
#include "framework/viewer_functions.h"
#include "platform/host/Host.h"
#include "selection/objects_info.h"

namespace {

using Clock = std::chrono::steady_clock;

// The one host of the process (the host functions serve the host made last).
ostrel::Host& host() {
  static ostrel::Host instance;
  return instance;
}

// The calls a reload makes of the host, without the plug-in's work on their answers.
void hostCallsOfAReload(void* handle) {
  const int count = get_all_objects(handle, nullptr, 0);
  std::vector<viewer::ObjectId> ids(static_cast<std::size_t>(count));
  get_all_objects(handle, ids.data(), static_cast<unsigned>(ids.size()));
  std::vector<viewer::ObjectInfo> infos(ids.size());
  std::vector<viewer::ObjectInfo2> infos2(ids.size());
  get_object_info(handle, ids.data(), infos.data(), static_cast<unsigned>(ids.size()));
  get_object_info2(handle, ids.data(), infos2.data(), static_cast<unsigned>(ids.size()));
  // The plug-in's property buffer holds 1000 records, more than any object here has.
  std::vector<viewer::PropertySetData> records(1000);
  for (viewer::ObjectId id : ids) get_object_properties(handle, id, 0, records.data(), 1000);
  for (viewer::ObjectId id : ids) {
    viewer::TypeStyle style{};
    if (get_object_type_style2(handle, id, &style))
      get_type_style_properties(handle, style.id, 0, records.data(), 1000);
  }
}

void reload(benchmark::State& state, const ostrel::Model& model) {
  host().load_model(model);
  Plugin reader(nullptr);
  objectsInfo.reset();
  objectsInfo.setHost(host().handle());
  double total = 0, hostOnly = 0;
  for (auto _ : state) {
    host().clear_calls();
    const Clock::time_point start = Clock::now();
    reader.reloadObjectsInfo();
    const Clock::time_point reloaded = Clock::now();
    host().clear_calls();
    const Clock::time_point replay = Clock::now();
    hostCallsOfAReload(host().handle());
    const Clock::time_point replayed = Clock::now();
    total += std::chrono::duration<double>(reloaded - start).count();
    hostOnly += std::chrono::duration<double>(replayed - replay).count();
    state.SetIterationTime(std::chrono::duration<double>(reloaded - start).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(objectsInfo.objectIds.size());
  state.counters["property_names"] = static_cast<double>(reader.properties.size());
  state.counters["host_ms"] = 1000 * hostOnly / n;
  state.counters["plugin_ms"] = 1000 * (total - hostOnly) / n;
  objectsInfo.reset();
  host().clear_calls();
}

void BM_ReloadGeneratedBuilding(benchmark::State& state) {
  static const ostrel::Model model =
      bench::generateModelWithProperties({static_cast<int>(state.range(0)), {1e5, 2e5, 0}});
  reload(state, model);
}

void BM_ReloadSampleBuilding(benchmark::State& state) {
  static ostrel::Model model = [] {
    host().load_scene(COLLISIONS_SAMPLE_SCENE);
    return host().model();
  }();
  reload(state, model);
}

BENCHMARK(BM_ReloadGeneratedBuilding)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadSampleBuilding)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
