// What the host opens it can save, and what it saves it opens again: the largest scene
// the host reads is saved as a project and that project is opened with the same model.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Scene.h"
#include "tests/base/temp_dir.h"

namespace {

// The round trip of a model at the cap parses some 200 MB of text twice and writes it
// once: about half a minute of processor time in an optimised build, many minutes
// under the sanitizers or unoptimised, where it is skipped (the caps' logic is tested at
// small caps in Scene_test and ProjectFile_save_test).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
constexpr bool kFullSizeRun = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kFullSizeRun = false;
#else
constexpr bool kFullSizeRun = true;
#endif
#else
constexpr bool kFullSizeRun = true;
#endif

// Whether the tests run under an emulator (the 32-bit build under qemu-i386, where the
// kernel runs no 32-bit programs), some six times slower than natively.
#ifdef COLLISIONS_TESTS_EMULATED
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif

void append_number(std::string& text, std::uint64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// A coordinate in millimetres, written with four decimals ("512345.1230"): one
// character longer than the host writes it back ("512345.123").
void append_coordinate(std::string& text, std::uint64_t millimetres) {
  append_number(text, millimetres / 1000);
  text += '.';
  const std::uint64_t fraction = millimetres % 1000;
  text += static_cast<char>('0' + fraction / 100);
  text += static_cast<char>('0' + fraction / 10 % 10);
  text += static_cast<char>('0' + fraction % 10);
  text += "0,";
}

// A building of walls as one scene text of exactly `bytes`, its triangles as a model
// converted from IFC gives them: each object's own vertices, mostly not shared, at
// survey coordinates, about 95 bytes a triangle. The text ends in blanks to fill it.
std::string building_scene(std::uint64_t bytes, std::size_t& objects, std::size_t& triangles) {
  constexpr std::size_t kTrianglesPerObject = 400;
  std::string text;
  text.reserve(bytes);
  text += R"({"format":"collisions-scene","version":1,"files":["tower.ifc"],"objects":[)";
  objects = triangles = 0;
  std::uint64_t seed = 12345;
  const auto next = [&seed](std::uint64_t range) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;  // Knuth's MMIX generator
    return (seed >> 33) % range;
  };
  std::string object;
  for (;;) {
    object.clear();
    if (objects > 0) object += ',';
    object += R"({"id":)";
    append_number(object, objects + 1);
    object += R"(,"entity":"IFCWALL","name":"Wall","pieces":[{"positions":[)";
    // Walls stand 7.25 m apart on a grid of 100 by 100, a storey 3.5 m high each.
    const std::uint64_t x0 = 512000000 + objects % 100 * 7250, y0 = 6412000000 + objects / 100 % 100 * 5500,
                        z0 = objects / 10000 * 3500;
    std::size_t vertices = 0;
    std::string indices;
    for (std::size_t t = 0; t < kTrianglesPerObject; ++t) {
      // Every sixth triangle starts a strip of three new vertices; the others share one.
      for (int k = t % 6 == 0 ? 3 : 2; k > 0; --k, ++vertices) {
        append_coordinate(object, x0 + next(5000));
        append_coordinate(object, y0 + next(5000));
        append_coordinate(object, z0 + next(3000));
      }
      for (std::size_t v = vertices - 3; v < vertices; ++v) {
        append_number(indices, v);
        indices += ',';
      }
    }
    object.back() = ']';
    indices.back() = ']';
    object += R"(,"indices":[)" + indices + "}]}";
    constexpr std::size_t kEnd = 3;  // "]}\n"
    if (text.size() + object.size() + kEnd > bytes) break;
    text += object;
    ++objects;
    triangles += kTrianglesPerObject;
  }
  text += "]}";
  text.append(bytes - text.size(), ' ');
  return text;
}

std::size_t triangles_of(const ostrel::Host& host) {
  std::size_t count = 0;
  for (const ostrel::ModelObject& object : host.objects())
    for (const auto& piece : object.pieces) count += piece.size();
  return count;
}

TEST(HostFiles, TheLargestSceneOpensIsSavedAndItsProjectOpensAgain) {
  if (!kFullSizeRun) GTEST_SKIP() << "a model of 192 MiB: only in an optimised build without sanitizers";
  // Under qemu-i386 it took 3 minutes of CI's 30 (30 s natively): the 64-bit build opens
  // the largest scene, and the 32-bit one where the kernel runs it.
  if (kEmulated) GTEST_SKIP() << "a model of 192 MiB: not under an emulator";
  TempDir dir;
  std::size_t objects = 0, triangles = 0;
  {
    std::ofstream(dir.file("tower.json"), std::ios::binary) << building_scene(ostrel::kMaxSceneBytes, objects, triangles);
  }
  ASSERT_EQ(std::filesystem::file_size(dir.file("tower.json")), ostrel::kMaxSceneBytes);
  // More than the building that the default caps once refused to open again (146,847,090
  // bytes, 1.9 million triangles).
  EXPECT_GT(triangles, 1900000u);
  {
    ostrel::Host host;
    host.load_scene(dir.file("tower.json"));
    ASSERT_EQ(host.objects().size(), objects);
    ASSERT_EQ(triangles_of(host), triangles);
    std::filesystem::remove(dir.file("tower.json"));
    host.save_project(dir.file("tower.oqf"));
  }
  ostrel::Host host;
  EXPECT_TRUE(host.load_project(dir.file("tower.oqf")).empty());
  EXPECT_EQ(host.objects().size(), objects);
  EXPECT_EQ(triangles_of(host), triangles);
}

TEST(HostFiles, ASceneLargerThanTheCapIsRefusedAndTheOpenModelStays) {
  // Files with no data on the disk: refused by their size, unread. The sizes past 2 and
  // 4 GiB pass a 32-bit file offset: the 32-bit build tells them as the 64-bit one does.
  const std::uint64_t sizes[] = {ostrel::kMaxSceneBytes + 1, std::uint64_t{1} << 31, (std::uint64_t{1} << 32) + 1};
  for (const std::uint64_t size : sizes) {
    SCOPED_TRACE(size);
    TempDir dir;
    ostrel::Host host;
    host.load_model(ostrel::read_scene_text(R"({"objects": [{"id": 7}]})", "open.json"));
    {
      std::ofstream(dir.file("huge.json"));
    }
    std::filesystem::resize_file(dir.file("huge.json"), size);
    for (const bool add : {false, true}) {
      SCOPED_TRACE(add ? "added" : "opened");
      try {
        if (add)
          host.add_scene(dir.file("huge.json"));
        else
          host.load_scene(dir.file("huge.json"));
        ADD_FAILURE() << "accepted";
      } catch (const ostrel::SceneError& error) {
        EXPECT_EQ(std::string(error.what()), dir.file("huge.json") + ": " + std::to_string(size) +
                                                 " bytes, more than the 201326592 bytes a scene may hold");
      }
      ASSERT_EQ(host.objects().size(), 1u);
      EXPECT_EQ(host.objects()[0].id, 7u);
    }
  }
}

}  // namespace
