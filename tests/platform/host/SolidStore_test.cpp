// Intersection solids: exact common solids of closed meshes with their volume, area
// and centre; contacts and disjoint objects give none; open meshes fall back to their
// boxes; the store is safe under concurrent creation and catches bad deletes; memory
// that runs out as a solid is made makes none, and nothing leaves the host.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/SolidStore.h"
#include "platform/host/host_functions.h"
#include "tests/failing_allocation.h"

// The address sanitizer's leak checker, as GCC and clang tell that it is built in.
#if defined(__SANITIZE_ADDRESS__)
#define SOLIDS_TEST_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLIDS_TEST_LEAK_CHECKER 1
#endif
#endif
#if defined(SOLIDS_TEST_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using ostrel::box_mesh;
using ostrel::Host;
using ostrel::ModelObject;
using viewer::ObjectId;

// Far from the origin, as survey coordinates are.
constexpr double kX = 452300.0, kY = 5412800.0, kZ = 100.0;

ModelObject box_object(ObjectId id, double x0, double y0, double z0, double x1, double y1, double z1) {
  ModelObject object;
  object.id = id;
  object.entity = "IFCBUILDINGELEMENTPROXY";
  object.pieces = {box_mesh({kX + x0, kY + y0, kZ + z0, kX + x1, kY + y1, kZ + z1})};
  return object;
}

class Solids : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelObject open = box_object(9, 0.5, 0.5, 0.5, 1.5, 1.5, 1.5);
    open.pieces[0].pop_back();  // one triangle short of a closed box
    host.set_objects({
        box_object(1, 0, 0, 0, 2, 2, 2),
        box_object(2, 5, 5, 5, 6, 6, 6),          // far from 1
        box_object(3, 2, 0, 0, 3, 2, 2),          // shares a face with 1
        box_object(4, 0.5, 0.5, 0.5, 1, 1, 1.5),  // inside 1
        box_object(5, 1, 1, 1, 3, 4, 5),          // crosses 1
        open,
    });
  }
  void* handle() { return host.handle(); }
  Host host;
};

TEST_F(Solids, DisjointAndTouchingObjectsHaveNoCommonSolid) {
  EXPECT_EQ(create_intersection_solid(handle(), 1, 2), nullptr);
  EXPECT_EQ(create_intersection_solid(handle(), 1, 3), nullptr);
  EXPECT_EQ(create_intersection_solid(handle(), 1, 777), nullptr);
  EXPECT_EQ(host.solids().size(), 0u);
}

TEST_F(Solids, ABoxInsideAnotherGivesTheSmallerBox) {
  void* solid = create_intersection_solid(handle(), 1, 4);
  ASSERT_NE(solid, nullptr);
  EXPECT_NEAR(get_solid_volume(handle(), solid), 0.5 * 0.5 * 1.0, 1e-9);
  EXPECT_NEAR(get_solid_area(handle(), solid), 2 * (0.25 + 0.5 + 0.5), 1e-9);
  delete_solid(handle(), solid);
}

TEST_F(Solids, CrossingBoxesGiveTheExactOverlapAndItsCentre) {
  void* solid = create_intersection_solid(handle(), 5, 1);
  ASSERT_NE(solid, nullptr);
  // The overlap is the unit cube from (1, 1, 1) to (2, 2, 2).
  EXPECT_NEAR(get_solid_volume(handle(), solid), 1.0, 1e-9);
  EXPECT_NEAR(get_solid_area(handle(), solid), 6.0, 1e-9);
  viewer::Vector3d center{}, project{}, coordinates{};
  get_solid_center_point(handle(), solid, &center);
  get_project_and_coordinate_center(handle(), &project, &coordinates);
  EXPECT_NE(project.x, 0.0);
  EXPECT_NEAR(project.x + center.x, kX + 1.5, 1e-6);
  EXPECT_NEAR(project.y + center.y, kY + 1.5, 1e-6);
  EXPECT_NEAR(project.z + center.z, kZ + 1.5, 1e-6);
  delete_solid(handle(), solid);
  EXPECT_EQ(host.solids().size(), 0u);
}

TEST_F(Solids, AnOpenMeshFallsBackToTheBoxesAndTheLogSaysSo) {
  void* solid = create_intersection_solid(handle(), 1, 9);
  ASSERT_NE(solid, nullptr);
  EXPECT_NEAR(get_solid_volume(handle(), solid), 1.0, 1e-9);
  bool said = false;
  for (const std::string& detail : host.details_of("create_intersection_solid"))
    said = said || detail.find("boxes stand in") != std::string::npos;
  EXPECT_TRUE(said);
  delete_solid(handle(), solid);
}

TEST_F(Solids, DoubleAndUnknownDeletesAreCaughtAndLogged) {
  void* solid = create_intersection_solid(handle(), 1, 4);
  ASSERT_NE(solid, nullptr);
  delete_solid(handle(), solid);
  delete_solid(handle(), solid);
  delete_solid(handle(), reinterpret_cast<void*>(0x1234));
  const std::vector<std::string> details = host.details_of("delete_solid");
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[0].find("no such solid"), std::string::npos);
  EXPECT_NE(details[1].find("no such solid"), std::string::npos);
  EXPECT_NE(details[2].find("no such solid"), std::string::npos);
  EXPECT_EQ(get_solid_volume(handle(), solid), 0.0);
}

TEST_F(Solids, SolidsAreDrawnOnlyDuringADrawPass) {
  void* solid = create_intersection_solid(handle(), 1, 5);
  draw_solid(handle(), solid, 0xFF0000FF);
  set_draw_object_id(handle(), 666);
  EXPECT_TRUE(host.drawn().empty());
  EXPECT_NE(host.details_of("draw_solid").at(0).find("refused outside a draw pass"), std::string::npos);
  delete_solid(handle(), solid);
}

TEST_F(Solids, TheStoreHoldsUnderConcurrentCreation) {
  constexpr int kThreads = 4, kRounds = 6;
  std::atomic<int> made{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        void* solid = create_intersection_solid(handle(), 1, (t + round) % 2 == 0 ? 4 : 5);
        invalidate(handle());
        if (solid == nullptr) continue;
        ++made;
        if (round % 2 == 0) delete_solid(handle(), solid);
      }
    });
  }
  // Meanwhile the user-interface thread reads geometry, measures and draws.
  std::atomic<bool> done{false};
  std::thread joiner([&] {
    for (std::thread& worker : workers) worker.join();
    done = true;
  });
  int reads = 0;
  while (!done || reads == 0) {
    ASSERT_TRUE(first_geometry(handle(), 1));
    std::vector<viewer::Face> faces(12);
    EXPECT_EQ(get_geometry(handle(), faces.data(), 12), 12);
    EXPECT_EQ(get_solid_volume(handle(), reinterpret_cast<void*>(0x10)), 0.0);
    host.draw_pass();
    (void)host.solids().size();
    ++reads;
  }
  joiner.join();
  EXPECT_EQ(made.load(), kThreads * kRounds);
  EXPECT_EQ(host.solids().size(), static_cast<std::size_t>(kThreads * kRounds / 2));
  EXPECT_EQ(host.redraw_requests(), kThreads * kRounds);
}

// Memory runs out as the plug-in's worker asks for a solid, at the first allocation of
// its making, where the first object's piece is read into a closed mesh: the worker gets
// null, as for objects without a common solid, and goes on; nothing leaves the host, the
// log says why, no solid is kept or counted in progress, and the next request, with
// memory, makes the solid.
TEST_F(Solids, MemoryRunningOutAsAPieceIsReadGivesTheWorkerNullAndTheNextRequestTheSolid) {
  void* solid = reinterpret_cast<void*>(0x1);
  bool failed = false;
  std::thread worker([&] {
    test::FailingAllocation failing(1);
    solid = create_intersection_solid(handle(), 5, 1);
    failed = failing.failed();
  });
  worker.join();
  ASSERT_TRUE(failed);
  EXPECT_EQ(solid, nullptr);
  EXPECT_EQ(host.solids().size(), 0u);
  EXPECT_EQ(host.solids_in_progress(), 0);
  EXPECT_EQ(host.details_of("create_intersection_solid"),
            (std::vector<std::string>{"5 1: no solid: memory ran out", "5 1 -> null"}));
  solid = create_intersection_solid(handle(), 5, 1);
  ASSERT_NE(solid, nullptr);
  EXPECT_NEAR(get_solid_volume(handle(), solid), 1.0, 1e-9);
  EXPECT_EQ(host.solids_in_progress(), 0);
  delete_solid(handle(), solid);
}

// The mesh library leaves a block behind where memory runs out between making the block
// and noting it in a list (CGAL 5.5: a property array, a block of a triangulation's
// container). The leak checker skips the blocks that this thread makes while it lives:
// they are the library's loss when memory runs out, not the host's.
class MeshLibraryLeftovers {
#if defined(SOLIDS_TEST_LEAK_CHECKER)
  __lsan::ScopedDisabler disabler_;
#endif
};

// Memory runs out at one allocation after another of a solid's making (every seventh:
// the pieces read into closed meshes, the mesh booleans, the solid kept and logged):
// nothing leaves the host; the answer is the exact solid, never the boxes standing in,
// or null with the log saying that memory ran out and no solid kept; none stays in
// progress.
TEST_F(Solids, MemoryRunningOutAnywhereInASolidsMakingAnswersTheSolidOrNull) {
  // 7: every allocation (some 2,700) would take some 40 seconds under the address sanitizer.
  constexpr int kStride = 7;
  int nulls = 0, solids = 0;
  for (int skipped = 0;; skipped += kStride) {
    SCOPED_TRACE(skipped);
    host.clear_calls();
    void* solid = nullptr;
    bool failed = false;
    {
      [[maybe_unused]] MeshLibraryLeftovers leftovers;
      test::FailingAllocation failing(1, skipped);
      try {
        solid = create_intersection_solid(handle(), 5, 1);
      } catch (...) {
        ADD_FAILURE() << "an exception left create_intersection_solid";
      }
      failed = failing.failed();
    }
    EXPECT_EQ(host.solids_in_progress(), 0);
    if (!failed) {
      EXPECT_NE(solid, nullptr) << "memory did not run out";
    }
    const std::vector<std::string> details = host.details_of("create_intersection_solid");
    for (const std::string& detail : details) EXPECT_EQ(detail.find("boxes stand in"), std::string::npos) << detail;
    if (solid == nullptr) {
      ++nulls;
      EXPECT_EQ(host.solids().size(), 0u);
      EXPECT_FALSE(details.empty());
      if (!details.empty()) {
        EXPECT_EQ(details.front(), "5 1: no solid: memory ran out");
      }
    } else {
      ++solids;
      EXPECT_EQ(host.solids().size(), 1u);
      EXPECT_NEAR(get_solid_volume(handle(), solid), 1.0, 1e-9);
      delete_solid(handle(), solid);
    }
    if (!failed) break;
  }
  // Memory ran out often enough to try both outcomes: most failures leave no solid.
  EXPECT_GT(nulls, 100);
  EXPECT_GT(solids, 0);
}

TEST(SampleSolids, CollisionsHaveSolidsAndContactsHaveNone) {
  const ostrel::SampleBuilding sample = ostrel::sample_building();
  Host host;
  host.load_model(sample.model);
  for (const auto& [a, b] : sample.collisions) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    void* solid = create_intersection_solid(host.handle(), a, b);
    ASSERT_NE(solid, nullptr);
    EXPECT_GT(get_solid_volume(host.handle(), solid), 1e-4);
    delete_solid(host.handle(), solid);
  }
  for (const auto& [a, b] : sample.contacts) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    EXPECT_EQ(create_intersection_solid(host.handle(), a, b), nullptr);
  }
  for (const std::string& detail : host.details_of("create_intersection_solid"))
    EXPECT_EQ(detail.find("boxes stand in"), std::string::npos) << detail;
}

}  // namespace
