/*
 * Tests the screenshot code. vcl::GetScreenShot asks the host for a picture of a given size and
 * turns the host's bottom-first RGB rows into a top-first 24-bit bitmap in blue, green, red order.
 * vcl_qv::GetScreenShotAsPng makes a PNG image of the same picture. vcl_qv::GetView sends view
 * commands or moves the camera to take a series of pictures at the size of the host's view window,
 * then puts the camera back. Each fixture loads the sample building into a host whose calls are
 * recorded, and a test that must script the pixels or see the camera swaps in its own renderer
 * lambda. Zero or oversized sizes are refused before the host is asked.
 */
#include "framework/Screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/vcl_qv_PluginBase.h"
#include "platform/host/Host.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "tests/failing_library_allocation.h"

namespace {

// Counts the calls rather than just finding one, so repeated requests show.
int count_calls(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Compares every camera field exactly with ==, since a camera that was put back must hold the very
// same values.
bool same_camera(const viewer::Camera& a, const viewer::Camera& b) {
  auto same = [](const viewer::Vector3d& p, const viewer::Vector3d& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  return std::equal(a.position, a.position + 3, b.position) && same(a.direction, b.direction) && same(a.up, b.up) &&
         a.zoom == b.zoom && a.flag == b.flag;
}

// The bytes of a bitmap pixel as its 24-bit scan line holds them (blue, green, red).
std::array<std::uint8_t, 3> scan_pixel(TBitmap& bitmap, int x, int y) {
  // Each pixel takes three bytes of the scan line, so pixel x starts at byte 3x; x = 1 reads bytes
  // 3, 4 and 5.
  const auto* line = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
  return {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Every test starts with the sample building loaded, so the host's pictures show a model.
  void SetUp() override { host_.load_model(ostrel::sample_building().model); }

  ostrel::Host host_;
};

TEST_F(ScreenshotTest, RowsAreTurnedOverAndPixelsBecomeBlueGreenRed) {
  // The host's rows, bottom first: R G B | r g b, then X Y Z | x y z (the top row).
  host_.set_screenshot_renderer([](unsigned width, unsigned height, unsigned char* pixels) {
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    // The first six bytes are the bottom row, which becomes the bitmap's row 1.
    const unsigned char rows[12] = {'R', 'G', 'B', 'r', 'g', 'b', 'X', 'Y', 'Z', 'x', 'y', 'z'};
    std::memcpy(pixels, rows, sizeof rows);
    return true;
  });
  std::unique_ptr<TBitmap> bitmap(vcl::GetScreenShot(host_.handle(), 2, 2));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
  ASSERT_EQ(bitmap->Width(), 2);
  ASSERT_EQ(bitmap->Height(), 2);
  const auto* top = static_cast<const char*>(bitmap->ScanLine(0));
  // The top scan line is the host's second row with each pixel's bytes reversed: XYZ becomes ZYX.
  EXPECT_EQ(std::string(top, 6), "ZYXzyx");
  const auto* bottom = static_cast<const char*>(bitmap->ScanLine(1));
  EXPECT_EQ(std::string(bottom, 6), "BGRbgr");
  // The canvas shows the same pixels.
  EXPECT_EQ(bitmap->Canvas()->Pixel(0, 0), RGB('X', 'Y', 'Z'));
  EXPECT_EQ(bitmap->Canvas()->Pixel(1, 1), RGB('r', 'g', 'b'));
}

TEST_F(ScreenshotTest, TheBitmapIsTheHostsView) {
  // The same view rendered directly, to compare pixel by pixel with the bitmap.
  const ostrel::Picture picture = ostrel::render_view(host_, 64, 48);
  std::unique_ptr<TBitmap> bitmap(vcl::GetScreenShot(host_.handle(), 64, 48));
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Width(), 64);
  ASSERT_EQ(bitmap->Height(), 48);
  int model_pixels = 0;
  for (unsigned y = 0; y < 48; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      const std::uint32_t rgb = picture.at(x, y);
      if (rgb != ostrel::kBackgroundRgb) ++model_pixels;
      // The scan line holds blue first, so the low byte of rgb comes first: for 0x112233 the
      // expected bytes are 0x33, 0x22 and 0x11.
      const std::array<std::uint8_t, 3> expected{std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)};
      ASSERT_EQ(scan_pixel(*bitmap, static_cast<int>(x), static_cast<int>(y)), expected) << x << "," << y;
    }
  }
  // The model fills a good part of the picture, so the comparison saw it.
  EXPECT_GT(model_pixels, 64 * 48 / 10);
}

TEST_F(ScreenshotTest, AnEmptyOrOversizedPictureIsNotAskedFor) {
  struct Case {
    const char* name;
    unsigned long long width, height;
  };
  const Case cases[] = {
      {"no width", 0, 10},
      {"no height", 10, 0},
      {"neither", 0, 0},
      // Wider than a bitmap can be: cut to 32 bits, the host would render 1 pixel.
      {"width over 32 bits", (1ULL << 32) + 1, 1},
      {"height past int", 1, 1ULL << 31},
      // The drawing library makes no image with a side over 32767 pixels.
      {"width past the drawing library's", 32768, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.clear_calls();
    // Both functions refuse the size themselves, so the host is never asked to render.
    EXPECT_EQ(vcl::GetScreenShot(host_.handle(), c.width, c.height), nullptr);
    EXPECT_EQ(vcl_qv::GetScreenShotAsPng(host_.handle(), c.width, c.height), nullptr);
    EXPECT_EQ(count_calls(host_, "render_screenshot"), 0);
  }
}

TEST_F(ScreenshotTest, AHostThatRendersNothingGivesNoPicture) {
  host_.set_screenshot_renderer([](unsigned, unsigned, unsigned char*) { return false; });
  EXPECT_EQ(vcl::GetScreenShot(host_.handle(), 20, 10), nullptr);
  EXPECT_EQ(vcl_qv::GetScreenShotAsPng(host_.handle(), 20, 10), nullptr);
  // The host was asked once by each function at 20x10, and its refusal came back as null rather
  // than being retried.
  EXPECT_EQ(host_.details_of("render_screenshot"), (std::vector<std::string>{"20x10", "20x10"}));
}

TEST_F(ScreenshotTest, ThePngImageHoldsTheBitmapsPixels) {
  std::unique_ptr<TBitmap> bitmap(vcl::GetScreenShot(host_.handle(), 50, 40));
  std::unique_ptr<TdxPNGImage> image(vcl_qv::GetScreenShotAsPng(host_.handle(), 50, 40));
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 50);
  EXPECT_EQ(image->Height(), 40);
  // Samples every seventh pixel in each direction.
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 50; x += 7) ASSERT_EQ(image->bitmap()->Canvas()->Pixel(x, y), bitmap->Canvas()->Pixel(x, y));
}

// Memory runs out in the drawing library as it makes the picture's images (the bitmap's
// and the PNG image's, at the report's size): the picture throws std::bad_alloc, or is
// whole where the library did without what it could not make; never a missing picture,
// which the report takes for a host that renders nothing. Before, an image that the
// library could not make gave no picture.
TEST_F(ScreenshotTest, MemoryRunningOutInTheDrawingLibraryIsToldAsMemory) {
  // For each library, fails its first allocation, then its second, and so on, until a run in which
  // nothing failed, so every allocation made while producing the picture has had its turn.
  for (const char* library : {"libcairo", "libpixman"}) {
    int told = 0;
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(std::string(library) + ", allocation " + std::to_string(skipped + 1));
      std::unique_ptr<TdxPNGImage> image;
      // Made afresh on each run, so the count starts from zero and exactly one allocation fails
      // per run.
      test::FailingLibraryAllocation failing(library, skipped);
      try {
        image.reset(vcl_qv::GetScreenShotAsPng(host_.handle(), 500, 400));
      } catch (const std::bad_alloc&) {
        // A bad_alloc is the reported failure; the loop moves on to the next allocation without
        // checking the image.
        ++told;
        continue;
      }
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->Width(), 500);
      EXPECT_EQ(image->Height(), 400);
      // A run with no failure means skipped went past the library's last allocation, so the loop
      // ends.
      if (!failing.failed()) break;
    }
    // At least one of the library's failures must come out as std::bad_alloc rather than every one
    // being absorbed.
    EXPECT_GT(told, 0) << library;
  }
}

// ---- GetView ---------------------------------------------------------------------------

// What the host's view looked like at each picture, seen from inside its renderer.
struct Shot {
  // The camera and projection as the host held them when the picture was rendered.
  viewer::Camera camera;
  ostrel::Host::Projection projection;
  unsigned width, height;
};

class GetViewTest : public ScreenshotTest {
 protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    // A rectangle of left 100, top 50, right 140 and bottom 80 gives a 40 by 30 window, the
    // picture size expected below.
    host_.set_view_rect({100, 50, 140, 80});
    host_.set_screenshot_renderer([this](unsigned width, unsigned height, unsigned char* pixels) {
      shots_.push_back({host_.camera(), host_.projection(), width, height});
      // Fills every byte with 0x80; whether the picture counts as rendered depends only on
      // render_.
      std::fill_n(pixels, std::size_t(width) * height * 3, 0x80);
      return render_;
    });
    // Drops the calls made while setting up, so the tests see only GetView's calls.
    host_.clear_calls();
  }

  // The view commands sent, as "item command".
  std::vector<std::string> commands() const { return host_.details_of("item_command"); }
  // The host calls of GetView other than the screenshots' own.
  std::vector<std::string> camera_calls() const {
    std::vector<std::string> names;
    for (const std::string& name : host_.call_names())
      if (name != "item_command" && name != "render_screenshot") names.push_back(name);
    return names;
  }

  std::vector<Shot> shots_;
  bool render_ = true;
};

// The reset command, sent after each preset view in the series.
constexpr const char* kReset = "btn_reset click";

TEST_F(GetViewTest, EachSeriesSendsItsCommandsAndTakesItsPictures) {
  struct Case {
    const char* name;
    vcl_qv::View view;
    std::vector<std::string> commands;
    std::size_t pictures;
  };
  // Every series except the current view first sends these two commands.
  const std::vector<std::string> prepare = {"btn_clear_all_offsets click", "btn_storey_reset click"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = prepare;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The last column is the picture count: 1 for the current and default views, 2 for the
  // diagonals, 4 for the sides, 2 for front and back, and none for a view past the series.
  const Case cases[] = {
      {"current", vcl_qv::vwCurrent, {}, 1},
      {"default", vcl_qv::vwDefault, with({"btn_perspective click", "btn_view_default click", kReset}), 1},
      {"diagonals", vcl_qv::vwDiagonals, with({"btn_perspective click"}), 2},
      {"sides", vcl_qv::vwSides, with({"btn_perspective click"}), 4},
      {"front and back", vcl_qv::vwFrontBack,
       with({"btn_oblique click", "btn_view_front click", kReset, "btn_view_back click", kReset,
             "btn_perspective click", "btn_view_default click"}),
       2},
      {"beyond the series", static_cast<vcl_qv::View>(5), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.clear_calls();
    shots_.clear();
    const auto pictures = vcl_qv::GetView(host_.handle(), c.view);
    EXPECT_EQ(commands(), c.commands);
    ASSERT_EQ(pictures.size(), c.pictures);
    ASSERT_EQ(shots_.size(), c.pictures);
    for (const auto& picture : pictures) {
      ASSERT_NE(picture, nullptr);
      // The size of the host's view window.
      EXPECT_EQ(picture->Width(), 40);
      EXPECT_EQ(picture->Height(), 30);
    }
    // Each GetView first asks for the window's rectangle, even for a view past the series.
    EXPECT_EQ(host_.call_names().front(), "get_view_rect");
  }
}

TEST_F(GetViewTest, BeyondTheSeriesOnlyTheWindowIsAskedFor) {
  // -1 and values well past the last view take the same path as 5: only the rectangle is asked
  // for.
  for (int view : {5, 6, 100, -1}) {
    SCOPED_TRACE(view);
    host_.clear_calls();
    EXPECT_TRUE(vcl_qv::GetView(host_.handle(), static_cast<vcl_qv::View>(view)).empty());
    EXPECT_EQ(host_.call_names(), std::vector<std::string>{"get_view_rect"});
  }
}

TEST_F(GetViewTest, TheCurrentViewIsTakenUnchanged) {
  viewer::Camera mine = ostrel::Host::default_camera();
  mine.direction = {0, 0, -1};
  host_.set_camera(mine);
  const auto pictures = vcl_qv::GetView(host_.handle(), vcl_qv::vwCurrent);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0].camera.direction.z, -1.0);
  EXPECT_EQ(host_.call_names(), (std::vector<std::string>{"get_view_rect", "render_screenshot"}));
}

TEST_F(GetViewTest, DirectionSeriesLookAlongEachDirectionAndPutTheCameraBack) {
  // d = 1/sqrt(3) makes each diagonal a unit vector, since 3·d² = 1.
  const double d = 1.0 / std::sqrt(3.0);
  struct Case {
    const char* name;
    vcl_qv::View view;
    std::vector<viewer::Vector3d> directions;
  };
  const Case cases[] = {
      {"diagonals", vcl_qv::vwDiagonals, {{-d, -d, -d}, {d, d, -d}}},
      {"sides", vcl_qv::vwSides, {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A camera of the user's own, which the series must give back.
    viewer::Camera mine{};
    // Every field differs from what the series sets, so a camera that was not put back would show.
    mine.position[0] = 3;
    mine.direction = {0.6, 0, -0.8};
    mine.up = {0, 1, 0};
    mine.zoom = 2.5;
    mine.flag = 7;
    host_.set_camera(mine);
    host_.clear_calls();
    shots_.clear();

    const auto pictures = vcl_qv::GetView(host_.handle(), c.view);
    ASSERT_EQ(pictures.size(), c.directions.size());
    ASSERT_EQ(shots_.size(), c.directions.size());
    for (std::size_t i = 0; i < shots_.size(); ++i) {
      SCOPED_TRACE(i);
      const viewer::Camera& seen = shots_[i].camera;
      EXPECT_EQ(seen.direction.x, c.directions[i].x);
      EXPECT_EQ(seen.direction.y, c.directions[i].y);
      EXPECT_EQ(seen.direction.z, c.directions[i].z);
      EXPECT_EQ(seen.up.x, 0.0);
      EXPECT_EQ(seen.up.y, 0.0);
      EXPECT_EQ(seen.up.z, 1.0);
      // Each picture is taken at position 0, zoom 1 and flag 0, with up along z, whatever the
      // user's camera held.
      EXPECT_EQ(seen.position[0], 0.0);
      EXPECT_EQ(seen.zoom, 1.0);
      EXPECT_EQ(seen.flag, 0);
      EXPECT_EQ(shots_[i].projection, ostrel::Host::Projection::perspective);
    }
    // Per direction: set the camera, frame everything, redraw, picture; then the camera back.
    std::vector<std::string> expected = {"get_view_rect", "get_direction_camera"};
    for (std::size_t i = 0; i < c.directions.size(); ++i)
      expected.insert(expected.end(), {"set_direction_camera", "get_all_objects_id", "zoom_to", "invalidate"});
    expected.insert(expected.end(), {"set_direction_camera", "invalidate"});
    EXPECT_EQ(camera_calls(), expected);
    // The first and last zoom_to carry the same detail, so every direction frames the same thing.
    EXPECT_EQ(host_.details_of("zoom_to").front(), host_.details_of("zoom_to").back());

    EXPECT_TRUE(same_camera(host_.camera(), mine));
  }
}

TEST_F(GetViewTest, FrontAndBackAreObliqueAndTheDefaultPerspectiveViewIsLeft) {
  viewer::Camera mine{};
  mine.direction = {0, 0, -1};
  mine.up = {0, 1, 0};
  host_.set_camera(mine);
  // Framing a box first lets the check at the end show that the reset dropped the zoom target.
  host_.zoom_to_box({0, 0, 0, 1, 1, 1});
  const auto pictures = vcl_qv::GetView(host_.handle(), vcl_qv::vwFrontBack);
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_EQ(shots_[0].projection, ostrel::Host::Projection::oblique);
  EXPECT_EQ(shots_[1].projection, ostrel::Host::Projection::oblique);
  EXPECT_EQ(shots_[0].camera.direction.y, 1.0);
  EXPECT_EQ(shots_[1].camera.direction.y, -1.0);

  // After front and back the host is left in the default perspective view, not in the user's
  // camera.
  EXPECT_EQ(host_.projection(), ostrel::Host::Projection::perspective);
  EXPECT_TRUE(same_camera(host_.camera(), ostrel::Host::default_camera()));
  // The reset framed the whole model again.
  EXPECT_FALSE(host_.zoom_target().has_value());
}

TEST_F(GetViewTest, PicturesTheHostDoesNotRenderAreLeftOutButTheCameraComesBack) {
  // The host now renders nothing: every picture is dropped, yet each series still asks the host to
  // render.
  render_ = false;
  viewer::Camera mine = ostrel::Host::default_camera();
  mine.direction = {1, 0, 0};
  host_.set_camera(mine);
  for (vcl_qv::View view : {vcl_qv::vwCurrent, vcl_qv::vwDefault, vcl_qv::vwSides, vcl_qv::vwFrontBack}) {
    SCOPED_TRACE(static_cast<int>(view));
    host_.set_camera(mine);
    shots_.clear();
    EXPECT_TRUE(vcl_qv::GetView(host_.handle(), view).empty());
    EXPECT_FALSE(shots_.empty());
  }
  host_.set_camera(mine);
  EXPECT_TRUE(vcl_qv::GetView(host_.handle(), vcl_qv::vwSides).empty());
  // The camera is put back even when every picture in the series failed.
  EXPECT_EQ(host_.camera().direction.x, 1.0);
}

TEST_F(GetViewTest, AnEmptyViewWindowGivesNoPictures) {
  // Left and right are both 10, so the window is 0 wide and nothing is rendered.
  host_.set_view_rect({10, 10, 10, 50});
  EXPECT_TRUE(vcl_qv::GetView(host_.handle(), vcl_qv::vwCurrent).empty());
  EXPECT_EQ(count_calls(host_, "render_screenshot"), 0);
}

// ---- the plug-in base ------------------------------------------------------------------

TEST(PluginBaseScreenshot, ThePluginsHostRendersAPngOfTheAskedSize) {
  ostrel::Host host;
  host.load_model(ostrel::sample_building().model);
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  // Loading gives the plug-in its host, which getScreenShotAsPng renders through.
  plugin.on_plugin_load(host.handle(), true, nullptr);
  host.clear_calls();

  std::unique_ptr<TdxPNGImage> image(plugin.getScreenShotAsPng(500, 400));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 500);
  EXPECT_EQ(image->Height(), 400);
  // A single render at the size asked for.
  EXPECT_EQ(host.details_of("render_screenshot"), std::vector<std::string>{"500x400"});
  // Written as a PNG stream that reads back at the same size.
  TMemoryStream stream;
  image->SaveToStream(&stream);
  ASSERT_GT(stream.Bytes().size(), 8u);
  // Bytes 1 to 3 of a PNG stream's signature are "PNG".
  EXPECT_EQ(std::string(stream.Bytes().begin() + 1, stream.Bytes().begin() + 4), "PNG");
  // Rewound so that the load reads the stream from its start.
  stream.SetPosition(0);
  TPngImage again;
  again.LoadFromStream(&stream);
  EXPECT_EQ(again.Width(), 500);
  EXPECT_EQ(again.Height(), 400);
  EXPECT_EQ(again.bitmap()->Canvas()->Pixel(250, 200), image->bitmap()->Canvas()->Pixel(250, 200));

  host.set_screenshot_renderer([](unsigned, unsigned, unsigned char*) { return false; });
  // A host that renders nothing makes the plug-in answer null.
  EXPECT_EQ(plugin.getScreenShotAsPng(500, 400), nullptr);
  plugin.on_plugin_unload();
}

}  // namespace
