/*
 * Exercises the collision calculator end to end: each test loads test meshes into a host, builds a
 * fresh engine and CollisionsImpl over it, and runs ChceckColisions on two id groups with a
 * recording progress callback. Three outputs are checked: the callback log, the result set and
 * lastProximities(). SetUp swaps the random source for fixed functions and TearDown restores the
 * saved one, so runs repeat exactly. The cases cover how pairs are visited, how often geometry is
 * read, box tolerances, touching and nested solids, domains, callback handling, failures, and the
 * standalone findCollisions and detail queries.
 */
#include "engine/CollisionsImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/EngineImpl.h"
#include "engine/point_in_solid.h"
#include "platform/vcl/SysUtils.h"
#include "tests/engine/support/meshes.h"

namespace {

using engine_test::box;
using engine_test::object;

// One progress report as the calculator passed it; operator== lets whole call logs be compared
// with EXPECT_EQ.
struct Call {
  unsigned percent;
  unsigned long long found;
  bool operator==(const Call& o) const { return percent == o.percent && found == o.found; }
};
// Global log shared by record and the tests; SetUp clears it so each test starts with no calls.
std::vector<Call> calls;
std::size_t stopAt = 0;  // 1-based call that answers true; 0: never
// 1-based call on which record throws; 0 means never.
std::size_t throwAt = 0;
// Progress callback handed to every run. It logs each report, throws on call throwAt and answers
// true (stop) only on call stopAt. The throw is checked first, so if both counters name the same
// call it throws.
bool record(unsigned percent, unsigned long long found) {
  calls.push_back({percent, found});
  if (throwAt != 0 && calls.size() == throwAt) throw std::runtime_error("progress window gone");
  return stopAt != 0 && calls.size() == stopAt;
}

// Replacement random source: reseeding does nothing and every draw returns 20000, so any
// randomised step takes the same course on every run.
void restart() {}
int fixedNumber() { return 20000; }

class PairLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    stopAt = throwAt = 0;
    // setRandomSource returns the source it replaced; it is kept so TearDown can put it back for
    // other tests.
    previous = collisions::setRandomSource({restart, fixedNumber});
  }
  void TearDown() override { collisions::setRandomSource(previous); }

  // Host objects must be set before the engine is created from the host handle; a new engine and
  // calculator are built on every call. The static_cast relies on CreateCollisions returning a
  // CollisionsImpl.
  void load(std::vector<ostrel::ModelObject> objects) {
    host.set_objects(std::move(objects));
    engine.reset(collisions::CreateEngineImpl(host.handle(), {100, 0}));
    calculator.reset(static_cast<collisions::CollisionsImpl*>(engine->CreateCollisions({})));
  }
  // Runs one check and returns the result set, with record as callback and eps as tolerance (0.01
  // unless given).
  std::set<collisions::CollisionResult> run(std::unordered_set<collisions::u64> first,
                                            std::unordered_set<collisions::u64> second, double eps = 0.01) {
    collisions::CollisionsData data;
    data.firstIds = std::move(first);
    data.secondIds = std::move(second);
    data.callback = record;
    calculator->cfg.epsilon = eps;
    // Seeded with a pair so each test also shows that the run clears what the set held before.
    std::set<collisions::CollisionResult> out{{1, 2}};  // emptied by the run
    calculator->ChceckColisions(data, out);
    return out;
  }
  // Finds the stored proximity with exactly this id order. It returns 0 when there is none, so 0
  // also means missing.
  double valueOf(collisions::u64 a, collisions::u64 b) const {
    for (const auto& p : calculator->lastProximities())
      if (p.id1 == a && p.id2 == b) return p.value;
    return 0;
  }

  collisions::RandomSource previous{};
  ostrel::Host host;
  std::unique_ptr<collisions::Engine> engine;
  std::unique_ptr<collisions::CollisionsImpl> calculator;
};

using Set = std::vector<std::pair<collisions::u64, collisions::u64>>;

// The pairs of a result set, in its order, as they were stored.
Set pairs(const std::set<collisions::CollisionResult>& results) {
  Set out;
  for (const auto& r : results) out.emplace_back(r.id1, r.id2);
  return out;
}

// Two equal groups of two give four visits, reported as 25, 50, 75 and 100 percent. found rises to
// 1 once the only crossing pair is counted. A single proximity is stored, so the reversed pair and
// the self pairs are never tested. Crossing boxes get value -1.
TEST_F(PairLoop, EqualGroupsVisitEveryPairAndTestEachOnce) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3}))});
  const auto out = run({1, 2}, {1, 2});
  EXPECT_EQ(pairs(out), (Set{{1, 2}}));
  EXPECT_EQ(calls, (std::vector<Call>{{25, 0}, {50, 0}, {75, 1}, {100, 1}}));
  EXPECT_EQ(calculator->lastProximities().size(), 1u);
  EXPECT_EQ(valueOf(1, 2), -1);
}

// Each object is asked for its box once and its faces once (a counting and a reading
// pass), also when the groups are equal or overlap.
TEST_F(PairLoop, GeometryIsReadOncePerRun) {
  // Four mutually overlapping boxes are run under three group layouts: equal, overlapping, and
  // groups that together still cover all four ids.
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3})),
        object(3, box({1.5, 1.5, 1.5}, {4, 4, 4})), object(4, box({0.5, 0.5, 0.5}, {3.5, 3.5, 3.5}))});
  for (const auto& groups : std::vector<std::pair<std::unordered_set<collisions::u64>, std::unordered_set<collisions::u64>>>{
           {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3}, {2, 3, 4}}, {{4, 1}, {1, 2, 3}}}) {
    // The host log is cleared before each run so the counts below belong to that run alone.
    host.clear_calls();
    run(groups.first, groups.second);
    std::map<std::string, int> reads;
    for (const auto& call : host.calls())
      if (call.name == "first_geometry") ++reads[call.detail];
    for (const auto& [id, count] : reads) {
      SCOPED_TRACE(id);
      // Three first_geometry calls per object: one for the box and two for the counting and
      // reading passes of the faces.
      EXPECT_EQ(count, 3);
    }
    EXPECT_EQ(reads.size(), 4u);
  }
}

// The pair (3, 5) is skipped only when both ids are in both groups. Here each id sits in one
// group, so the pair is kept in the order the groups give, with 5 as id1.
TEST_F(PairLoop, ReverseSkipNeedsBothMemberships) {
  load({object(3, box({0, 0, 0}, {2, 2, 2})), object(5, box({1, 1, 1}, {3, 3, 3}))});
  EXPECT_EQ(pairs(run({5}, {3})), (Set{{5, 3}}));
  EXPECT_EQ(calculator->lastProximities().front().id1, 5u);
}

// An empty first group gives no visits and no callback calls. Then stopAt = 1 makes the first
// report stop the run before any pair is stored.
TEST_F(PairLoop, EmptyGroupAndImmediateStop) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3}))});
  EXPECT_TRUE(run({}, {1, 2}).empty());
  EXPECT_TRUE(calls.empty());
  stopAt = 1;
  EXPECT_TRUE(run({1}, {2}).empty());
  EXPECT_EQ(calls.size(), 1u);
}

// Box 1 ends at x = 1. Box 2 starts at 0.9375, an overlap of 0.0625 that equals the tolerance, so
// it is not reported. Box 3 starts at 0.875, an overlap of 0.125, so it is reported. These
// fractions are exact in binary, so the comparison is not blurred by rounding.
TEST_F(PairLoop, BoxOverlapMustExceedTheTolerance) {
  load({object(1, box({0, 0, 0}, {1, 1, 1})), object(2, box({0.9375, 0.25, 0.25}, {2, 0.75, 0.75})),
        object(3, box({0.875, 0.25, 0.25}, {2, 0.75, 0.75}))});
  EXPECT_EQ(pairs(run({1}, {2, 3}, 0.0625)), (Set{{1, 3}}));  // 2 overlaps by exactly 0.0625
}

TEST_F(PairLoop, TouchingAndApartAreNoCollisions) {
  // The same layout is run at the origin and shifted far away, so the tolerances must hold at
  // large coordinates too.
  for (const viewer::Vector3d& o : {viewer::Vector3d{0, 0, 0}, viewer::Vector3d{1e5, 2e5, 50}}) {
    SCOPED_TRACE(o.x);
    load({object(1, engine_test::translated(box({0, 0, 0}, {1, 1, 1}), o)),
          object(2, engine_test::translated(box({1, 0, 0}, {2, 1, 1}), o)),     // face to face
          object(3, engine_test::translated(box({0, 0, 1}, {1, 1, 1.2}), o)),   // slab on top
          object(4, engine_test::translated(box({1.2, 0.2, 0.995}, {1.8, 0.8, 2}), o)),  // dips 0.005 into 2
          object(5, engine_test::translated(box({5, 5, 5}, {6, 6, 6}), o))});
    // Shared faces, a shared top face, a 0.005 dip below the 0.01 tolerance and a distant box all
    // give an empty result.
    EXPECT_TRUE(run({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}).empty());
  }
}

// A 10 m box holds a 1 m box. With the container as first id the value is -2222; with the
// contained box first it is -1111. The reported pair keeps the group order either way.
TEST_F(PairLoop, ContainmentValues) {
  load({object(40001, box({0, 0, 0}, {10, 10, 10})), object(40002, box({2, 2, 2}, {3, 3, 3}))});
  EXPECT_EQ(pairs(run({40001}, {40002})), (Set{{40001, 40002}}));
  EXPECT_EQ(valueOf(40001, 40002), -2222);
  EXPECT_EQ(pairs(run({40002}, {40001})), (Set{{40002, 40001}}));
  EXPECT_EQ(valueOf(40002, 40001), -1111);
}

// Elements of one cross-section along one axis: the first from 0 to 5 m, the second 5 m
// long from its start on. Overlapping, their side faces lie in one another's planes and
// their end faces meet the other's sides only along edges, so no triangles cross; the
// overlap is found by the points of the end faces that lie inside the other.
TEST_F(PairLoop, ElementsOfOneSectionOverlappingAlongTheirAxis) {
  using Make = std::function<std::vector<viewer::Face>(double from, double to)>;
  // Wraps a cross-section into a Make that extrudes it from `from` to `to` along the element's
  // axis.
  auto prismOf = [](std::vector<engine_test::Corner> section) -> Make {
    return [section](double from, double to) { return engine_test::prism(section, from, to); };
  };
  struct Profile {
    const char* name;
    Make make;
  } profiles[] = {
      {"wall 0.2 x 3", prismOf(engine_test::rectangle(0, 0, 0.2, 3))},
      {"pipe, 24 sides, caps fanned from the rim", prismOf(engine_test::regularPolygon(24, 0.1))},
      {"pipe, 16 sides, caps fanned from the centre",
       [](double from, double to) { return engine_test::tube({from, 0, 0}, {to, 0, 0}, 0.08, 16); }},
      {"duct 0.6 x 0.4", prismOf(engine_test::rectangle(0, 0, 0.6, 0.4))},
      {"beam 0.3 x 0.5", prismOf(engine_test::rectangle(0, 0, 0.3, 0.5))},
      {"angle 0.2 x 0.2 x 0.05", prismOf({{0, 0}, {0.2, 0}, {0.2, 0.05}, {0.05, 0.05}, {0.05, 0.2}, {0, 0.2}})},
  };
  // The second element runs from start to start + 5, so the overlap along the axis is 5 - start,
  // e.g. 2 m for start 3. found is whether the pair is reported at tolerance eps.
  struct Case {
    const char* name;
    double start;
    double eps;
    bool found;
  } cases[] = {
      {"overlapping by 2 m", 3, 0.01, true},
      {"overlapping by 5 mm, less than the tolerance", 5 - 0.005, 0.01, false},
      {"butting end to end", 5, 0.01, false},
      {"10 mm apart", 5.01, 0.01, false},
      {"overlapping by 2 m, no tolerance", 3, 0, true},
      {"overlapping by 5 mm, no tolerance", 5 - 0.005, 0, true},
      // Nearer than the containment test's surface margin counts as touching.
      {"overlapping by 0.5 mm, no tolerance", 5 - 0.0005, 0, false},
      {"butting end to end, no tolerance", 5, 0, false},
  };
  // Each placement gives rotation angles and an offset, so the axis-aligned and far-from-origin
  // cases are covered.
  const engine_test::Placement placements[] = {
      {"along x at the origin", 0, 0, 0, {0, 0, 0}},
      {"turned off the axes", 30, 20, 15, {0, 0, 0}},
      {"along x far from the origin", 0, 0, 0, {6.5e5, 9.8e5, 120}},
      {"turned, far from the origin", -40, 10, 70, {2.3e5, 8.1e5, 300}},
  };
  // 4 placements × 6 profiles × 8 cases = 192 runs, each with freshly loaded objects.
  for (const engine_test::Placement& at : placements) {
    SCOPED_TRACE(at.name);
    for (const Profile& profile : profiles) {
      SCOPED_TRACE(profile.name);
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load({object(1, engine_test::placed(profile.make(0, 5), at)),
              object(2, engine_test::placed(profile.make(c.start, c.start + 5), at))});
        // Both ids are in both groups, so the pair can appear at most once, as (1, 2).
        EXPECT_EQ(pairs(run({1, 2}, {1, 2}, c.eps)), c.found ? (Set{{1, 2}}) : Set{});
        if (c.found) {
          // Overlap found through contained end-face points carries the same value -1 as crossing
          // boxes.
          EXPECT_EQ(valueOf(1, 2), -1);
        }
      }
    }
  }
}

// Faces lying on the other element's surface show no overlap, however the boxes overlap.
TEST_F(PairLoop, ElementsSideBySideTurnedOffTheAxes) {
  // Run at the origin and far away. In each run every element is extruded along x and then turned
  // 35 about the same axis.
  for (const viewer::Vector3d& o : {viewer::Vector3d{0, 0, 0}, viewer::Vector3d{4e5, 7e5, 60}}) {
    SCOPED_TRACE(o.x);
    const auto along = [&](const std::vector<engine_test::Corner>& section, double x0, double x1) {
      return engine_test::placed(engine_test::prism(section, x0, x1), 35, 0, 0, o);
    };
    // A wall 0.2 thick and 3 high in section, 5 long from x0. Walls 1 and 2 lie side by side over
    // x 2..5, and wall 4 continues wall 1 from x = 5.
    const auto wall = [&](double y0, double x0) {
      return along(engine_test::rectangle(y0, 0, y0 + 0.2, 3), x0, x0 + 5);
    };
    // The slab lies directly under the walls in section (0.3 thick) and spans x -1..9 under all of
    // them, so every box overlaps it.
    const auto slab = along(engine_test::rectangle(-1, -0.3, 1, 0), -1, 9);
    load({object(1, wall(0, 0)), object(2, wall(0.2, 2)), object(3, slab), object(4, wall(0, 5))});
    EXPECT_TRUE(run({1, 2, 3, 4}, {1, 2, 3, 4}).empty());
  }
}

TEST_F(PairLoop, ObjectsWithoutGeometryAreNeverReported) {
  // Object 2 has no faces and id 4 is not in the host. Neither appears in any pair; only the
  // crossing boxes 1 and 3 are reported.
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, std::vector<viewer::Face>{}), object(3, box({1, 1, 1}, {3, 3, 3}))});
  EXPECT_EQ(pairs(run({1, 2, 3, 4}, {1, 2, 3, 4})), (Set{{1, 3}}));
}

// Domain type 7 is outside the enum. ChceckColisions throws Exception with this message and has
// already emptied the seeded output.
TEST_F(PairLoop, UnknownDomainThrows) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3}))});
  calculator->cfg.domain.type = static_cast<collisions::Domain::Type>(7);
  collisions::CollisionsData data;
  data.firstIds = {1};
  data.secondIds = {2};
  std::set<collisions::CollisionResult> out{{1, 2}};
  try {
    calculator->ChceckColisions(data, out);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unknow proxyType in ChceckColisions");
  }
  EXPECT_TRUE(out.empty());
}

// For these overlapping boxes, both the plane and the line domain report no pair.
TEST_F(PairLoop, PlaneAndLineDomainsFindNothing) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3}))});
  for (auto type : {collisions::Domain::Plane, collisions::Domain::Line}) {
    calculator->cfg.domain.type = type;
    EXPECT_TRUE(run({1}, {2}).empty());
  }
}

// The first run installs record. The second run's data has no callback, yet record still gets the
// single report of the one visit.
TEST_F(PairLoop, NullCallbackKeepsThePreviousOne) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3}))});
  run({1}, {2});
  calls.clear();
  collisions::CollisionsData data;
  data.firstIds = {1};
  data.secondIds = {2};
  std::set<collisions::CollisionResult> out;
  calculator->ChceckColisions(data, out);
  EXPECT_EQ(calls.size(), 1u);
}

// A failure that is not the geometry of one pair ends the run: the pairs found so far
// stay, and the caller gets an exception that names the failure.
TEST_F(PairLoop, FailureKeepsThePairsFoundAndIsReported) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3})),
        object(3, box({1.5, 1.5, 1.5}, {4, 4, 4}))});
  throwAt = 3;  // before the pair (1, 3); (1, 2) has been found
  collisions::CollisionsData data;
  data.firstIds = {1};
  data.secondIds = {1, 2, 3};
  data.callback = record;
  calculator->cfg.epsilon = 0.01;
  std::set<collisions::CollisionResult> out;
  try {
    calculator->ChceckColisions(data, out);
    FAIL();
  } catch (const Exception& e) {
    // The callback's exception text is carried inside the Exception the caller receives.
    EXPECT_NE(std::string(e.what()).find("progress window gone"), std::string::npos);
  }
  EXPECT_EQ(pairs(out), (Set{{1, 2}}));
}

// Calls the pair test directly on the engine's box cache. With the fourth argument false it gives
// value 10000 and with true it gives -1. A pair of one id with itself, or a pair with an object
// without faces, gives false.
TEST_F(PairLoop, FindCollisionsWithoutFirstHit) {
  load({object(1, box({0, 0, 0}, {2, 2, 2})), object(2, box({1, 1, 1}, {3, 3, 3})),
        object(3, std::vector<viewer::Face>{})});
  // The cache is reached through the EngineImpl, so the engine must be an EngineImpl.
  auto* cache = static_cast<collisions::EngineImpl*>(engine.get())->boxCache();
  double value = 0;
  EXPECT_TRUE(collisions::findCollisions(cache, 1, 2, false, collisions::Collision3D, value, 0.01));
  EXPECT_EQ(value, 10000);
  EXPECT_TRUE(collisions::findCollisions(cache, 1, 2, true, collisions::Collision3D, value, 0.01));
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(collisions::findCollisions(cache, 1, 1, true, collisions::Collision3D, value, 0.01));
  EXPECT_FALSE(collisions::findCollisions(cache, 1, 3, true, collisions::Collision3D, value, 0.01));
  // The plane kind records no crossing and the boxes are not nested.
  EXPECT_FALSE(collisions::findCollisions(cache, 1, 2, false, collisions::Collision2D, value, 0.01));
}

// After a run over the pair, GetColisionDetails returns an empty list. An id not in the host
// throws Exception; the delete only frees a result if one is returned.
TEST_F(PairLoop, DetailsOfModelObjectsWithAnEmptyCache) {
  load({object(40001, box({0, 0, 0}, {2, 2, 2})), object(40002, box({1, 1, 1}, {3, 3, 3}))});
  run({40001}, {40002});
  std::unique_ptr<std::vector<collisions::Place>> places(calculator->GetColisionDetails({40001, 40002}));
  EXPECT_TRUE(places->empty());
  EXPECT_THROW(delete calculator->GetColisionDetails({40009, 40002}), Exception);
}

}  // namespace
