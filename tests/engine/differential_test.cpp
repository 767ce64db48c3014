// The engine against the literal reference on generated scenes: the same pairs, the same
// values and the same progress reports, also when the run is stopped at any report.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/CollisionsImpl.h"
#include "engine/point_in_solid.h"
#include "tests/engine/reference/reference.h"
#include "tests/engine/support/meshes.h"

namespace {

using engine_test::box;
using engine_test::face;
using engine_test::object;
using engine_test::translated;
using viewer::Face;
using viewer::Vector3d;

struct Report {
  unsigned percent;
  unsigned long long found;
  bool operator==(const Report& o) const { return percent == o.percent && found == o.found; }
};
std::vector<Report> reports;
std::size_t stopAt = 0;
bool record(unsigned percent, unsigned long long found) {
  reports.push_back({percent, found});
  return stopAt != 0 && reports.size() == stopAt;
}

// Every direction the same, whoever draws it and how often.
int drawn = 0;
void restart() { drawn = 0; }
int next() {
  static const int numbers[] = {21001, 9876, 30111};
  return numbers[drawn++ % 3];
}

struct Outcome {
  std::vector<std::pair<collisions::u64, collisions::u64>> results;
  std::vector<std::tuple<collisions::u64, collisions::u64, double>> values;
  std::vector<Report> reports;
  std::string failure;
};

struct Scene {
  std::string name;
  std::vector<ostrel::ModelObject> objects;
  std::unordered_set<collisions::u64> first;
  std::unordered_set<collisions::u64> second;
  double eps = 0.01;
};

Outcome finish(const std::set<collisions::CollisionResult>& out, const std::vector<collisions::Proximity>& records) {
  Outcome o;
  for (const auto& r : out) o.results.emplace_back(r.id1, r.id2);
  for (const auto& p : records) o.values.emplace_back(p.id1, p.id2, p.value);
  o.reports = reports;
  return o;
}

Outcome runEngine(ostrel::Host& host, const Scene& s) {
  std::unique_ptr<collisions::Engine> engine(collisions::CreateEngineImpl(host.handle(), {100, 0}));
  std::unique_ptr<collisions::CollisionsImpl> calculator(
      static_cast<collisions::CollisionsImpl*>(engine->CreateCollisions({})));
  calculator->cfg.epsilon = s.eps;
  collisions::CollisionsData data;
  data.firstIds = s.first;
  data.secondIds = s.second;
  data.callback = record;
  std::set<collisions::CollisionResult> out;
  reports.clear();
  calculator->ChceckColisions(data, out);
  return finish(out, calculator->lastProximities());
}

Outcome runReference(ostrel::Host& host, const Scene& s) {
  collisions::CollisionsData data;
  data.firstIds = s.first;
  data.secondIds = s.second;
  data.callback = record;
  std::set<collisions::CollisionResult> out;
  reports.clear();
  const auto records = reference::ChceckColisions(host.handle(), s.eps, data, out);
  return finish(out, records);
}

std::unordered_set<collisions::u64> idsOf(const std::vector<ostrel::ModelObject>& objects, std::size_t from = 0,
                                          std::size_t to = ~std::size_t{0}) {
  std::unordered_set<collisions::u64> ids;
  for (std::size_t k = from; k < objects.size() && k < to; ++k) ids.insert(objects[k].id);
  return ids;
}

// Walls, slabs and pipes of a small storey: walls stand on the slab and meet at corners,
// pipes run through some walls, fittings sit inside pipes' boxes.
std::vector<ostrel::ModelObject> storey(const Vector3d& o, std::mt19937& random) {
  std::vector<ostrel::ModelObject> objects;
  collisions::u64 id = 40001;
  objects.push_back(object(id++, translated(box({0, 0, -0.3}, {6, 6, 0}), o)));  // slab
  objects.push_back(object(id++, translated(box({0, 0, 3}, {6, 6, 3.3}), o)));   // slab above
  for (int k = 0; k < 3; ++k) {
    const double x = 2.0 * k;
    objects.push_back(object(id++, translated(box({x, 0, 0}, {x + 0.2, 6, 3}), o)));  // walls between the slabs
  }
  objects.push_back(object(id++, translated(box({0, 0, 0}, {6, 0.2, 3}), o)));  // wall meeting the others
  std::uniform_real_distribution<double> along(0.5, 5.5), height(0.5, 2.5);
  for (int k = 0; k < 4; ++k) {
    const double y = along(random), z = height(random);
    objects.push_back(object(id++, translated(engine_test::tube({-0.5, y, z}, {6.5, y, z}, 0.05, 8), o)));
  }
  // A box inside a wall, a duplicate of a wall, a wall with a sliver and a zero-area face.
  objects.push_back(object(id++, translated(box({2.05, 1, 1}, {2.15, 1.2, 1.2}), o)));
  objects.push_back(object(id++, translated(box({4, 0, 0}, {4.2, 6, 3}), o)));
  auto withBadFaces = box({3, 3, 0.5}, {3.5, 3.5, 1});
  withBadFaces.push_back(face({3, 3, 0.5}, {3, 3, 0.5}, {3.5, 3.5, 1}));
  withBadFaces.push_back(face({3, 3, 0.5}, {3.5, 3.5, 1}, {3.25, 3.25, 0.75}));
  objects.push_back(object(id++, translated(withBadFaces, o)));
  // An object without geometry, one with empty pieces, one in several pieces.
  objects.push_back(object(id++, std::vector<Face>{}));
  objects.push_back(object(id++, std::vector<std::vector<Face>>{{}, {}}));
  auto pieces = box({1, 1, 0.5}, {1.5, 1.5, 2.5});
  objects.push_back(object(id++, std::vector<std::vector<Face>>{
                                     translated({pieces.begin(), pieces.begin() + 5}, o), {},
                                     translated({pieces.begin() + 5, pieces.end()}, o)}));
  // Coplanar neighbours: two boxes whose sides lie in one plane and overlap there.
  objects.push_back(object(id++, translated(box({5, 4, 0}, {5.5, 5, 1}), o)));
  objects.push_back(object(id++, translated(box({5.5, 4.5, 0}, {5.9, 5.5, 1}), o)));
  return objects;
}

// Random tetrahedra and tubes crowded into a small volume: many crossings, some nested.
std::vector<ostrel::ModelObject> crowd(const Vector3d& o, std::mt19937& random, int count) {
  std::uniform_real_distribution<double> at(0, 3), size(0.05, 1.2);
  std::vector<ostrel::ModelObject> objects;
  for (int k = 0; k < count; ++k) {
    const Vector3d c{o.x + at(random), o.y + at(random), o.z + at(random)};
    const double s = size(random);
    if (k % 3 == 2) {
      objects.push_back(object(40001 + k, engine_test::tube(c, {c.x + s, c.y + s * 0.5, c.z - s}, s * 0.1, 6)));
    } else {
      std::uniform_real_distribution<double> d(-s, s);
      objects.push_back(object(40001 + k, engine_test::tetrahedron({c.x + d(random), c.y + d(random), c.z},
                                                                   {c.x + s, c.y, c.z + d(random)},
                                                                   {c.x, c.y + s, c.z + d(random)},
                                                                   {c.x, c.y, c.z + s})));
    }
  }
  return objects;
}

// Walls and pipes of one section along one axis, overlapping, butting, apart, and
// overlapping by less than the tolerance, on the axes and turned off them: only the pairs
// named in the comments overlap.
std::vector<ostrel::ModelObject> runs(const Vector3d& o) {
  std::vector<ostrel::ModelObject> objects;
  collisions::u64 id = 40001;
  const auto wall = engine_test::rectangle(0, 0, 0.2, 3);
  const auto pipe = engine_test::regularPolygon(24, 0.1);
  for (double yaw : {0.0, 30.0}) {
    auto add = [&](const std::vector<engine_test::Corner>& section, double from, double to, double y) {
      auto faces = engine_test::translated(engine_test::prism(section, from, to), {0, y, 0});
      objects.push_back(object(id++, engine_test::placed(faces, yaw, 0, 0, o)));
    };
    const double y = yaw == 0 ? 0 : 10;
    add(wall, 0, 5, y);               // 40001, 40011
    add(wall, 3, 8, y);               // overlaps the one before by 2 m
    add(wall, 8, 13, y);              // butts the one before
    add(wall, 13 - 0.005, 18, y);     // overlaps the one before by 5 mm
    add(pipe, 0, 5, y + 2);           // 40005, 40015
    add(pipe, 4, 9, y + 2);           // overlaps the one before by 1 m
    add(pipe, 9.01, 14, y + 2);       // 10 mm apart from the one before
    add(pipe, 14.01, 19, y + 2);      // 10 mm apart again
    add(wall, 0, 5, y + 4);           // 40009, 40019: side by side with the next
    add(engine_test::rectangle(0.2, 0, 0.4, 3), 1, 6, y + 4);
  }
  return objects;
}

std::vector<Scene> scenes() {
  std::vector<Scene> out;
  std::mt19937 random(20261214);
  for (const Vector3d& o : {Vector3d{0, 0, 0}, Vector3d{1e5, -1e5, 1e5}}) {
    const std::string where = o.x == 0 ? "" : " far from the origin";
    auto objects = storey(o, random);
    out.push_back({"storey, all against all" + where, objects, idsOf(objects), idsOf(objects)});
    out.push_back({"storey, overlapping groups" + where, objects, idsOf(objects, 0, 12), idsOf(objects, 6)});
    out.push_back({"storey, second group first" + where, objects, idsOf(objects, 8), idsOf(objects, 0, 10)});
    Scene coarse{"storey, large tolerance" + where, objects, idsOf(objects), idsOf(objects)};
    coarse.eps = 0.1;
    out.push_back(coarse);
    Scene exact{"storey, no tolerance" + where, objects, idsOf(objects), idsOf(objects)};
    exact.eps = 0;
    out.push_back(exact);
    auto axial = runs(o);
    out.push_back({"runs of one section" + where, axial, idsOf(axial), idsOf(axial)});
    Scene axialExact{"runs of one section, no tolerance" + where, axial, idsOf(axial), idsOf(axial)};
    axialExact.eps = 0;
    out.push_back(axialExact);
    auto crowded = crowd(o, random, 30);
    out.push_back({"crowd, all against all" + where, crowded, idsOf(crowded), idsOf(crowded)});
    out.push_back({"crowd, two halves" + where, crowded, idsOf(crowded, 0, 15), idsOf(crowded, 15)});
  }
  return out;
}

class Differential : public ::testing::Test {
 protected:
  void SetUp() override { previous = collisions::setRandomSource({restart, next}); }
  void TearDown() override {
    collisions::setRandomSource(previous);
    stopAt = 0;
  }
  collisions::RandomSource previous{};
};

void expectSame(const Outcome& engine, const Outcome& expected) {
  EXPECT_EQ(engine.results, expected.results);
  EXPECT_EQ(engine.values, expected.values);
  EXPECT_EQ(engine.reports, expected.reports);
}

TEST_F(Differential, SameResultsValuesAndReports) {
  std::set<double> seen;
  std::size_t found = 0;
  for (const Scene& s : scenes()) {
    SCOPED_TRACE(s.name);
    ostrel::Host host;
    host.set_objects(s.objects);
    const Outcome expected = runReference(host, s);
    const Outcome engine = runEngine(host, s);
    expectSame(engine, expected);
    EXPECT_FALSE(expected.results.empty());
    for (const auto& v : expected.values) seen.insert(std::get<2>(v));
    found += expected.values.size();
  }
  // The scenes reach every outcome of the pair test.
  EXPECT_EQ(seen, (std::set<double>{-2222, -1111, -1}));
  EXPECT_GT(found, 100u);
}

// The reference itself finds the overlaps along a common axis, and only those; at no
// tolerance the 5 mm overlap counts too.
TEST_F(Differential, ReferenceFindsOverlapsAlongACommonAxis) {
  using Pairs = std::vector<std::pair<collisions::u64, collisions::u64>>;
  for (const Vector3d& o : {Vector3d{0, 0, 0}, Vector3d{1e5, -1e5, 1e5}}) {
    SCOPED_TRACE(o.x);
    ostrel::Host host;
    Scene s{"runs", runs(o), {}, {}};
    s.first = s.second = idsOf(s.objects);
    host.set_objects(s.objects);
    EXPECT_EQ(runReference(host, s).results, (Pairs{{40001, 40002}, {40005, 40006}, {40011, 40012}, {40015, 40016}}));
    s.eps = 0;
    EXPECT_EQ(runReference(host, s).results,
              (Pairs{{40001, 40002}, {40003, 40004}, {40005, 40006}, {40011, 40012}, {40013, 40014}, {40015, 40016}}));
  }
}

TEST_F(Differential, SameWhenStoppedAtAnyReport) {
  for (const Scene& s : scenes()) {
    SCOPED_TRACE(s.name);
    ostrel::Host host;
    host.set_objects(s.objects);
    const std::size_t total = runReference(host, s).reports.size();
    const std::size_t step = std::max<std::size_t>(1, total / 40);
    for (std::size_t k = 1; k <= total; k += (k < 30 ? 1 : step)) {
      SCOPED_TRACE(k);
      stopAt = k;
      const Outcome expected = runReference(host, s);
      const Outcome engine = runEngine(host, s);
      expectSame(engine, expected);
      ASSERT_EQ(engine.reports.size(), k);
    }
    stopAt = 0;
  }
}

}  // namespace
