// Pictures of the host's 3D view: probe pixels of a known scene show the override
// colours, hidden and transparent objects as set and the solids of the last draw pass;
// render_screenshot hands the rows over from the bottom up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/host_functions.h"
#include "tests/base/file_size_cap.h"
#include "tests/base/temp_dir.h"

namespace {

using ostrel::Host;

constexpr unsigned kWidth = 200, kHeight = 150;

int red(std::uint32_t rgb) { return (rgb >> 16) & 0xFF; }
int green(std::uint32_t rgb) { return (rgb >> 8) & 0xFF; }
int blue(std::uint32_t rgb) { return rgb & 0xFF; }

ostrel::ModelObject cube(viewer::ObjectId id, double x) {
  ostrel::ModelObject object;
  object.id = id;
  object.entity = "IFCWALL";
  object.pieces = {ostrel::box_mesh({1000 + x, 2000, 0, 1001 + x, 2001, 1})};
  return object;
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { host.set_objects({cube(1, 0), cube(2, 5)}); }
  std::uint32_t center_of_first() {
    // The camera frames the first cube alone.
    zoom_to(host.handle(), 1);
    return ostrel::render_view(host, kWidth, kHeight).at(kWidth / 2, kHeight / 2);
  }
  Host host;
};

TEST_F(Pictures, OverrideColoursShowAtTheObject) {
  assign_color(host.handle(), 1, 0xFF0000FF, 0, 1, 0);  // opaque red, VCL order 0x00BBGGRR
  const std::uint32_t pixel = center_of_first();
  EXPECT_GT(red(pixel), 100);
  EXPECT_EQ(green(pixel), 0);
  EXPECT_EQ(blue(pixel), 0);
  assign_color(host.handle(), 1, 0xFFFF0000, 0, 1, 0);  // opaque blue
  const std::uint32_t blue_pixel = center_of_first();
  EXPECT_EQ(red(blue_pixel), 0);
  EXPECT_GT(blue(blue_pixel), 100);
}

TEST_F(Pictures, HiddenObjectsLeaveTheBackgroundAndTransparentOnesBlend) {
  assign_color(host.handle(), 1, 0xFF0000FF, 0, 1, 0);
  set_object_visible(host.handle(), 1, 0, false);
  EXPECT_EQ(center_of_first(), ostrel::kBackgroundRgb);
  set_object_visible(host.handle(), 1, 2, false);
  const std::uint32_t blended = center_of_first();
  EXPECT_NE(blended, ostrel::kBackgroundRgb);
  EXPECT_GT(red(blended), green(blended));
  EXPECT_GT(green(blended), 60);  // the background shows through
}

TEST_F(Pictures, TheWholeModelIsFramedWithoutAZoomTarget) {
  const ostrel::Picture picture = ostrel::render_view(host, kWidth, kHeight);
  EXPECT_EQ(picture.at(0, 0), ostrel::kBackgroundRgb);
  int drawn = 0;
  for (unsigned y = 0; y < kHeight; ++y)
    for (unsigned x = 0; x < kWidth; ++x) drawn += picture.at(x, y) != ostrel::kBackgroundRgb;
  EXPECT_GT(drawn, 500);
}

ostrel::Host* g_host = nullptr;
void* g_solid = nullptr;

void WINAPI draw_the_solid() {
  set_draw_object_id(g_host->handle(), 666);
  draw_solid(g_host->handle(), g_solid, 0xFF00FF00);  // opaque green
}

TEST_F(Pictures, SolidsOfTheLastDrawPassAreDrawn) {
  host.set_objects({cube(1, 0), cube(3, 0.5)});
  g_host = &host;
  g_solid = create_intersection_solid(host.handle(), 1, 3);
  ASSERT_NE(g_solid, nullptr);
  host.register_callback("on_draw", draw_the_solid);
  ASSERT_TRUE(host.draw_pass());
  ASSERT_GE(host.drawn().size(), 12u);
  for (const ostrel::DrawnTriangle& drawn : host.drawn()) EXPECT_EQ(drawn.draw_object_id, 666u);
  // Hide both objects: only the green solid remains in the middle of the picture.
  set_object_visible(host.handle(), Host::kAllObjectsId, 0, false);
  zoom_to(host.handle(), Host::kAllObjectsId);
  const std::uint32_t pixel = ostrel::render_view(host, kWidth, kHeight).at(kWidth / 2, kHeight / 2);
  EXPECT_EQ(red(pixel), 0);
  EXPECT_GT(green(pixel), 100);
  EXPECT_EQ(blue(pixel), 0);
  delete_solid(host.handle(), g_solid);
}

TEST_F(Pictures, AScreenshotPaintsTheViewAnewWithWhatThePluginDrawsNow) {
  host.set_objects({cube(1, 0), cube(3, 0.5)});
  g_host = &host;
  g_solid = create_intersection_solid(host.handle(), 1, 3);
  ASSERT_NE(g_solid, nullptr);
  set_object_visible(host.handle(), Host::kAllObjectsId, 0, false);
  zoom_to(host.handle(), Host::kAllObjectsId);
  // The last draw pass drew nothing; the plug-in draws the solid from now on.
  ASSERT_FALSE(host.draw_pass());
  host.register_callback("on_draw", draw_the_solid);
  std::vector<unsigned char> rgb(kWidth * kHeight * 3);
  ASSERT_TRUE(render_screenshot(host.handle(), kWidth, kHeight, rgb.data()));
  // The middle of the picture; rows come from the bottom up.
  const std::size_t middle = (std::size_t(kHeight - 1 - kHeight / 2) * kWidth + kWidth / 2) * 3;
  EXPECT_EQ(rgb[middle], 0);
  EXPECT_GT(rgb[middle + 1], 100);
  EXPECT_GE(host.drawn().size(), 12u);
  delete_solid(host.handle(), g_solid);
}

TEST_F(Pictures, RenderScreenshotHandsRowsOverFromTheBottom) {
  assign_color(host.handle(), 1, 0xFF0000FF, 0, 1, 0);
  zoom_to(host.handle(), 1);
  const ostrel::Picture picture = ostrel::render_view(host, kWidth, kHeight);
  std::vector<unsigned char> rgb(kWidth * kHeight * 3);
  ASSERT_TRUE(render_screenshot(host.handle(), kWidth, kHeight, rgb.data()));
  for (unsigned y : {0u, 40u, kHeight - 1}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(std::equal(rgb.begin() + (kHeight - 1 - y) * kWidth * 3, rgb.begin() + (kHeight - y) * kWidth * 3,
                           picture.rgb.begin() + y * kWidth * 3));
  }
  EXPECT_FALSE(render_screenshot(host.handle(), kWidth, kHeight, nullptr));
}

TEST_F(Pictures, TheViewIsSavedAsPng) {
  const std::string path = ::testing::TempDir() + "view.png";
  ostrel::save_view_png(host, kWidth, kHeight, path);
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::remove(path.c_str());
  EXPECT_THROW(ostrel::save_view_png(host, kWidth, kHeight, "/nonexistent-folder/view.png"), std::runtime_error);
  // A picture wider than any image is refused, and nothing is written.
  ostrel::Picture wide;
  wide.width = 40000;
  wide.height = 1;
  wide.rgb.assign(wide.width * 3, 0);
  EXPECT_THROW(ostrel::save_png(wide, path), std::runtime_error);
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(Pictures, APipeInThePicturesPlaceIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("view.png").c_str(), 0644), 0);
  // A reader holds the pipe open, so that a picture written into it would not block the
  // test: refused, the pipe receives nothing.
  const int reader = ::open(dir.file("view.png").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto start = std::chrono::steady_clock::now();
  try {
    ostrel::save_view_png(host, kWidth, kHeight, dir.file("view.png"));
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), dir.file("view.png") + ": is a pipe (FIFO), not a file");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("view.png")));
}

TEST_F(Pictures, AFailedWriteLeavesTheOlderPictureWhole) {
  TempDir dir;
  ostrel::save_view_png(host, kWidth, kHeight, dir.file("view.png"));
  const std::string older = dir.read("view.png");
  ASSERT_GT(older.size(), 64u);
  assign_color(host.handle(), 1, 0xFF0000FF, 0, 1, 0);  // a picture of other bytes
  try {
    // The disk is full after 64 bytes of the new picture.
    const FileSizeCap full(64);
    ostrel::save_view_png(host, kWidth, kHeight, dir.file("view.png"));
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind(dir.file("view.png") + ": cannot be written (", 0), 0u) << error.what();
  }
  EXPECT_EQ(dir.read("view.png"), older);
  const std::filesystem::directory_iterator files(dir.path());
  EXPECT_EQ(std::distance(std::filesystem::begin(files), std::filesystem::end(files)), 1);  // no temporary left

  ostrel::save_view_png(host, kWidth, kHeight, dir.file("view.png"));
  EXPECT_NE(dir.read("view.png"), older);
}

}  // namespace
