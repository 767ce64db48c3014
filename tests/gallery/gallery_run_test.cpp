// The gallery's run: a page that cannot write its picture, draws none, fails or crashes
// makes the run fail; every page is drawn as it would be alone, whatever page a run
// drew before it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/test_files.h"
#include "tests/gallery/gallery.h"

namespace {

namespace fs = std::filesystem;

void draws_nothing() {}
void throws() { throw std::runtime_error("the page's window could not be made"); }
// As a crash ends it, without leaving a core file behind.
void crashes() { std::raise(SIGTERM); }

GALLERY_PAGE(draws_nothing)
GALLERY_PAGE(throws)
GALLERY_PAGE(crashes)

// A picture's pixels (ARGB), or none when the file cannot be read as PNG.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

Picture readPng(const std::string& path) {
  Picture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  }
  cairo_surface_destroy(surface);
  return picture;
}

// The number of pixels in which the two pictures differ; -1 when their sizes differ.
long differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long differ = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return differ;
}

TEST(GalleryRun, APageThatCannotDrawOrWriteItsPictureFailsTheRun) {
  test::TempFolder folder;
  struct Row {
    const char* name;
    std::vector<std::string> pages;
    int status;
  } rows[] = {
      {"a page drawn and written", {"tree_grid"}, 0},
      // The picture's name is taken by a folder.
      {"a picture that cannot be written", {"tree_grid"}, 1},
      {"a page that draws nothing", {"draws_nothing"}, 1},
      {"a page that fails", {"throws"}, 1},
      {"a page that ends on a signal", {"crashes"}, 1},
      {"a failing page among good ones", {"panels", "draws_nothing", "tree_grid"}, 1},
      {"an unknown page", {"no_such_page"}, 2},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string out = folder.file("run" + std::to_string(++n));
    if (std::string(row.name) == "a picture that cannot be written")
      fs::create_directories(out + "/tree_grid.png/taken");
    EXPECT_EQ(gallery::run(out, row.pages), row.status);
  }
  // The good pages of a run with a failing one are drawn all the same.
  EXPECT_TRUE(fs::is_regular_file(folder.file("run6/panels.png")));
  EXPECT_TRUE(fs::is_regular_file(folder.file("run6/tree_grid.png")));
  EXPECT_TRUE(fs::is_regular_file(folder.file("run1/tree_grid.png")));
}

// A page that loads the plug-in leaves the house library's look behind; the tree grid
// drawn after it is drawn as alone all the same.
TEST(GalleryRun, APageDrawnAfterAPlugInPageIsDrawnAsAlone) {
  test::TempFolder folder;
  const std::string alone = folder.file("alone");
  const std::string after = folder.file("after");
  ASSERT_EQ(gallery::run(alone, {"tree_grid"}), 0);
  ASSERT_EQ(gallery::run(after, {"library_load", "tree_grid"}), 0);
  const Picture first = readPng(alone + "/tree_grid.png");
  const Picture second = readPng(after + "/tree_grid.png");
  ASSERT_GT(first.width, 0);
  EXPECT_EQ(differingPixels(first, second), 0);
}

}  // namespace
