// The benchmark program: loads a scene into the in-process stand-in host, picks the two
// groups by their IFC entity, runs the engine (or the literal reference), then the FCL
// library on the same groups, and prints what each found and how long it took.
//
//   collisions-bench SCENE.json [--first REGEX] [--second REGEX] [--epsilon E] [--pairs]
//                    [--reference] [--no-fcl]
//   collisions-bench --generate OUT.json [--objects N]
//
// The last line: objects=N triangles=T first=F second=S pairs=P read_ms=R calc_ms=C
// peak_mb=M, where read_ms is the time to load the scene into the host, calc_ms the run,
// host geometry reads included, and peak_mb the peak memory up to the end of the run
// (the FCL run comes after). The line before gives the run's processor time and its
// number of progress reports; the one before that FCL's times, its number of colliding
// pairs and ratio=FCL/engine of processor times (above 1: the engine is faster). FCL
// has no tolerance and no containment test, so its pairs are those whose triangles cross
// or touch. Built without FCL (libfcl-dev), that line says the comparison is missing.
// Generated scenes: --generate writes this program's building (20,000 objects give
// about 2 million triangles); the host's generate_sample writes its own.
// Arguments that cannot be read are refused before anything runs: a tolerance must be a
// number from 0 to 1000 m, a count of objects a whole number from 1 to 10 million.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bench/engine/bench_runs.h"
#include "bench/engine/generated_building.h"
#include "platform/host/Host.h"

namespace {

// Peak resident memory of the process in megabytes.
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

int usage() {
  std::fputs(
      "usage: collisions-bench SCENE.json [--first REGEX] [--second REGEX] [--epsilon E] [--pairs] [--reference] "
      "[--no-fcl]\n       collisions-bench --generate OUT.json [--objects N]\n",
      stderr);
  return 2;
}

// A refused argument: the argument, why, and the usage.
int refuse(const std::string& argument, const std::string& why) {
  std::fprintf(stderr, "collisions-bench: %s: %s\n", argument.c_str(), why.c_str());
  return usage();
}

// The largest tolerance: 1 km, far beyond any collision test of a building; a larger
// one only makes every box overlap every other.
constexpr double kMaxEpsilon = 1000.0;
// The largest generated building: 10 million objects, about a billion triangles.
constexpr long kMaxObjects = 10000000;

// The whole text as a number, or nothing when any of it is not one.
template <class Number>
std::optional<Number> number(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, generate, firstPattern = ".*", secondPattern = ".*";
  double eps = 0.01;
  int objects = 20000;
  bool listPairs = false, useReference = false, compare = bench::fclAvailable;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool takesValue = arg == "--first" || arg == "--second" || arg == "--epsilon" || arg == "--generate" ||
                            arg == "--objects";
    if (takesValue && k + 1 >= argc) return refuse(arg, "needs a value");
    const std::string value = takesValue ? argv[++k] : "";
    if (arg == "--first") {
      firstPattern = value;
    } else if (arg == "--second") {
      secondPattern = value;
    } else if (arg == "--epsilon") {
      const auto read = number<double>(value);
      if (!read || !(*read >= 0 && *read <= kMaxEpsilon))
        return refuse(arg + " " + value, "expected a tolerance in metres from 0 to 1000");
      eps = *read;
    } else if (arg == "--pairs") {
      listPairs = true;
    } else if (arg == "--reference") {
      useReference = true;
    } else if (arg == "--no-fcl") {
      compare = false;
    } else if (arg == "--generate") {
      if (value.empty()) return refuse(arg, "needs a file name");
      generate = value;
    } else if (arg == "--objects") {
      const auto read = number<long>(value);
      if (!read || *read < 1 || *read > kMaxObjects)
        return refuse(arg + " " + value, "expected a whole number of objects from 1 to 10000000");
      objects = static_cast<int>(*read);
    } else if (!arg.empty() && arg[0] != '-' && scene.empty()) {
      scene = arg;
    } else {
      return refuse(arg, arg.rfind("-", 0) == 0 ? "unknown option" : "a second scene");
    }
  }
  if (!generate.empty() && !scene.empty()) return refuse(scene, "a scene is not read while --generate writes one");
  if (!generate.empty()) {
    const auto model = bench::generateBuilding({objects, {1e5, 2e5, 0}});
    if (!bench::writeScene(model, generate)) {
      std::fprintf(stderr, "cannot write %s\n", generate.c_str());
      return 1;
    }
    std::printf("objects=%zu triangles=%zu\n", model.size(), bench::triangleCount(model));
    return 0;
  }
  if (scene.empty()) return usage();

  // The scene reader refuses non-finite coordinates and any beyond 1e9 m, farther than a
  // building model reaches (docs/scene-format.md), before the engine or FCL sees them.
  ostrel::Host host;
  const auto loadStart = std::chrono::steady_clock::now();
  try {
    host.load_scene(scene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double readMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();

  std::regex first, second;
  try {
    first = std::regex(firstPattern, std::regex::icase | std::regex::ECMAScript);
    second = std::regex(secondPattern, std::regex::icase | std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    std::fprintf(stderr, "bad pattern: %s\n", e.what());
    return 2;
  }
  // Openings (kind 1) and spaces (kind 12) are left out, as the calculation run does.
  std::vector<std::uint64_t> firstIds, secondIds;
  std::size_t triangles = 0;
  for (const ostrel::ModelObject& o : host.objects()) {
    for (const auto& piece : o.pieces) triangles += piece.size();
    if (o.kind == 1 || o.kind == 12) continue;
    if (std::regex_search(o.entity, first)) firstIds.push_back(o.id);
    if (std::regex_search(o.entity, second)) secondIds.push_back(o.id);
  }

  const bench::Run run = bench::runOnHost(host.handle(), firstIds, secondIds, eps,
                                          useReference ? bench::Implementation::Reference : bench::Implementation::Engine);
  if (listPairs)
    for (const auto& [a, b] : run.pairs) std::printf("%llu %llu\n", (unsigned long long)a, (unsigned long long)b);
  const double peak = peakMegabytes();
  if (compare) {
    const bench::Run fcl = bench::runOnHost(host.handle(), firstIds, secondIds, eps, bench::Implementation::Fcl);
    std::printf("fcl_ms=%.0f fcl_cpu_ms=%.0f fcl_pairs=%zu ratio=%.2f\n", fcl.ms, fcl.cpuMs, fcl.pairs.size(),
                fcl.cpuMs / run.cpuMs);
  } else if (!bench::fclAvailable) {
    std::printf("fcl: no comparison, the benchmarks were built without the FCL library (libfcl-dev)\n");
  }
  std::printf("calc_cpu_ms=%.0f reports=%llu\n", run.cpuMs, run.reports);
  std::printf("objects=%zu triangles=%zu first=%zu second=%zu pairs=%zu read_ms=%.0f calc_ms=%.0f peak_mb=%.0f\n",
              host.objects().size(), triangles, firstIds.size(), secondIds.size(), run.pairs.size(), readMs, run.ms,
              peak);
  return 0;
}
