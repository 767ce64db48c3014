/*
 * Tests GetCheckVolume, which reads the faces in volume.dat from a folder set for each test, shows
 * message boxes and returns a code, and the geometry helpers it rests on. The fixture makes the
 * folder, points the engine at it and clears the recorded message boxes before each test, then
 * unsets and removes it afterwards. Each test writes the file, sets the host's objects, and
 * compares the returned code and the full list of shown messages. The codes seen are -1 when the
 * file cannot be opened, -2 for a wrong type parameter, 0 when the volume contains or collides
 * with an object, and 1 when it does neither.
 */
#include "engine/volume_checks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/message_box.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"
#include "toolkit_scene.h"

namespace storey {
namespace {

using toolkit_test::box;
using toolkit_test::shown;
using viewer::Face;
using viewer::Vector3d;

class VolumeFile : public ::testing::Test {
 protected:
  VolumeFile() {
    // The process id and the test's name keep parallel test processes and separate tests from
    // sharing one file.
    folder = std::filesystem::temp_directory_path() /
             ("volume_checks_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // GetCheckVolume looks for volume.dat in this folder, as MissingFile shows.
    detail::setVolumeFolder(folder.string());
    // shown() is compared as a whole list, so boxes left over from an earlier test would break the
    // expectations.
    win::clear_message_boxes();
  }
  ~VolumeFile() override {
    // The folder is unset before it is removed, so no later call reads a path that no longer
    // exists.
    detail::setVolumeFolder("");
    std::filesystem::remove_all(folder);
  }
  // Binary mode writes the text byte for byte, with no line-ending translation.
  void write(const std::string& text) { std::ofstream(folder / "volume.dat", std::ios::binary) << text; }
  // The faces of a box, one line each.
  static std::string lines(const std::vector<Face>& faces) {
    std::string text;
    for (const Face& f : faces) {
      char line[400];
      // %.17g prints each double with enough digits to read back the same value. Nine such numbers
      // fit well within 400 bytes.
      std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", f.p1.x, f.p1.y,
                    f.p1.z, f.p2.x, f.p2.y, f.p2.z, f.p3.x, f.p3.y, f.p3.z);
      text += line;
    }
    return text;
  }
  std::filesystem::path folder;
  ostrel::Host host;
};

TEST_F(VolumeFile, MissingFile) {
  EXPECT_EQ(GetCheckVolume(host.handle(), 1), -1);
  EXPECT_EQ(shown(), std::vector<std::u16string>{u"Cannot open file volume.dat"});
}

TEST_F(VolumeFile, NoRegularFile) {
  test::for_each_non_regular_file((folder / "volume.dat").string(), [&](const test::NonRegularFileCase&) {
    win::clear_message_boxes();
    EXPECT_EQ(GetCheckVolume(host.handle(), 1), -1);
    EXPECT_EQ(shown(), std::vector<std::u16string>{u"Cannot open file volume.dat"});
  });
}

// Past its cap, on its size or, for a file that reports none, while it is read, the file
// cannot be opened.
TEST_F(VolumeFile, AFilePastTheCapCannotBeOpened) {
  struct Row {
    const char* name;
    std::function<void(const std::filesystem::path& path)> make;
  };
  const Row rows[] = {
      {"one byte over, on its size",
       [](const std::filesystem::path& path) {
         std::ofstream(path) << "0 0 0 1 0 0 0 1 0\n";
         // The padding makes the file one byte over the cap while its first line stays valid, so
         // only the size check can reject it.
         std::filesystem::resize_file(path, kMaxVolumeFileSize + 1);
       }},
      // Reports size 0 but yields some 256 GiB.
      {"reports no size",
       [](const std::filesystem::path& path) { std::filesystem::create_symlink(test::kEndlessUnsizedFile, path); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // This row is skipped where the platform offers no unsized file to link to.
    if (!test::has_unsized_files() && std::string(row.name) == "reports no size") continue;
    // The previous row's file or link is removed first, because create_symlink fails on an
    // existing path.
    std::filesystem::remove(folder / "volume.dat");
    row.make(folder / "volume.dat");
    win::clear_message_boxes();
    EXPECT_EQ(GetCheckVolume(host.handle(), 1), -1);
    EXPECT_EQ(shown(), std::vector<std::u16string>{u"Cannot open file volume.dat"});
  }
}

TEST_F(VolumeFile, EmptyFileContainsNothing) {
  write("");
  EXPECT_EQ(GetCheckVolume(host.handle(), 1), 1);
  EXPECT_EQ(shown(),
            (std::vector<std::u16string>{u"Number of faces read  0", u"Volume does not contain any element"}));
}

TEST_F(VolumeFile, IncorrectType) {
  write("0 0 0 1 0 0 0 1 0\n0 0 0 1 0 0 0 1 0");  // the last line without a line feed counts
  // Type 3 is rejected only after the two faces are counted and their number shown.
  EXPECT_EQ(GetCheckVolume(host.handle(), 3), -2);
  EXPECT_EQ(shown(),
            (std::vector<std::u16string>{u"Number of faces read  2", u"Incorrect value of type parameter"}));
}

TEST_F(VolumeFile, ContainsAnObject) {
  host.set_objects({toolkit_test::object(40000, {box({1, 1, 1}, {2, 2, 2})}),
                    toolkit_test::object(40001, {box({20, 20, 20}, {21, 21, 21})})});
  // With type 1, one object inside the box is enough for code 0, even though the other object lies
  // at 20 to 21, outside it.
  write(lines(box({0, 0, 0}, {10, 10, 10})));
  EXPECT_EQ(GetCheckVolume(host.handle(), 1), 0);
  EXPECT_EQ(shown(),
            (std::vector<std::u16string>{u"Number of faces read  12", u"Volume contains other objects"}));
}

TEST_F(VolumeFile, CollidesWithAnObject) {
  // The triangles read get their normals from their vertices, so the triangle test sees their
  // planes: a slab crossing the volume's wall collides.
  host.set_objects({toolkit_test::object(40000, {box({-2, 4, 4}, {2, 6, 6})})});
  write(lines(box({0, 0, 0}, {10, 10, 10})));
  // Type 2 asks for collision rather than containment.
  EXPECT_EQ(GetCheckVolume(host.handle(), 2), 0);
  EXPECT_EQ(shown(),
            (std::vector<std::u16string>{u"Number of faces read  12", u"Volume collides with other objects"}));
  win::clear_message_boxes();
  // The same slab moved to x 20 to 22 clears the volume, so the result becomes 1.
  host.set_objects({toolkit_test::object(40000, {box({20, 4, 4}, {22, 6, 6})})});
  EXPECT_EQ(GetCheckVolume(host.handle(), 2), 1);
  EXPECT_EQ(shown().back(), u"Volume does not collides with any element");
}

TEST_F(VolumeFile, EveryGeometryPieceCounts) {
  // The object's first piece lies far away; its second piece crosses the volume's wall.
  host.set_objects({toolkit_test::object(40000, {box({50, 50, 50}, {51, 51, 51}), box({-2, 4, 4}, {2, 6, 6})})});
  const std::vector<Face> volume = box({0, 0, 0}, {10, 10, 10});
  // This is a copy, because isVolumeColliding takes a writable array, while volume stays as read
  // for the containment call.
  std::vector<Face> withNormals = volume;
  EXPECT_TRUE(isVolumeColliding(host.handle(), withNormals.data(), 12));
  // Containment needs every piece inside.
  EXPECT_FALSE(isVolumeContaining(host.handle(), volume.data(), 12, false));
}

TEST(IsContaining, StrictBox) {
  const std::vector<Face> volume = box({0, 0, 0}, {10, 10, 10});
  const std::vector<Face> inside = box({1, 1, 1}, {2, 2, 2});
  // This box shares the plane x = 0 with the volume's wall, so strict containment rejects it.
  const std::vector<Face> onWall = box({0, 1, 1}, {2, 2, 2});
  EXPECT_TRUE(isContaining(volume.data(), inside.data(), 12, 12));
  EXPECT_FALSE(isContaining(volume.data(), onWall.data(), 12, 12));
  // No inner faces count as contained, but a volume with no faces contains nothing.
  EXPECT_TRUE(isContaining(volume.data(), nullptr, 12, 0));
  EXPECT_FALSE(isContaining(nullptr, inside.data(), 0, 12));
  // A volume whose triangles all start at its centre still spans its whole box.
  const std::vector<Face> fan = {{{5, 5, 5}, {0, 0, 0}, {10, 10, 10}, {}}};
  const Face point{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {}};
  EXPECT_TRUE(isContaining(fan.data(), &point, 1, 1));
}

TEST(IsVertexInside, ClosedCube) {
  const std::vector<Face> cube = box({0, 0, 0}, {10, 10, 10});
  EXPECT_TRUE(isVertexInside({5, 5, 5}, cube.data(), 12));
  // A point 0.001 from the wall at x = 0 still counts as inside.
  EXPECT_TRUE(isVertexInside({1e-3, 9.9, 0.5}, cube.data(), 12));
  EXPECT_FALSE(isVertexInside({15, 5, 5}, cube.data(), 12));
  EXPECT_FALSE(isVertexInside({5, 5, 5}, nullptr, 0));
  const std::vector<Face> inner = box({2, 2, 2}, {3, 3, 3});
  EXPECT_TRUE(isContainingPrecise(cube.data(), inner.data(), 12, 12));
  // This box spans x 8 to 12, across the wall at x = 10.
  const std::vector<Face> across = box({8, 2, 2}, {12, 3, 3});
  EXPECT_FALSE(isContainingPrecise(cube.data(), across.data(), 12, 12));
}

TEST(RayIntersectsTriangle, ToleranceOf001) {
  const Face f{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {}};
  EXPECT_TRUE(RayIntersectsTriangle({0.5, 0.5, 1}, {0, 0, -1}, f));
  EXPECT_FALSE(RayIntersectsTriangle({0.5, 0.5, 1}, {0, 0, 1}, f));
  EXPECT_FALSE(RayIntersectsTriangle({0.5, 0.5, 0.005}, {0, 0, -1}, f));  // t below 0.01
  EXPECT_FALSE(RayIntersectsTriangle({0.5, 0.5, 1}, {1, 0, 0.001}, f));  // nearly parallel
  const Vector3d c = crossProd({1, 0, 0}, {0, 1, 0});
  // (1,0,0) × (0,1,0) = (0,0,1).
  EXPECT_EQ(c.z, 1);
  // 1·4 + 2·5 + 3·6 = 32.
  EXPECT_EQ(dotProd({1, 2, 3}, {4, 5, 6}), 32);
}

}  // namespace
}  // namespace storey
