// The collision report written from the sample building's real results and read back
// as a spreadsheet program reads it: the sheet, the header's and the rows' cells and
// looks, the rows that are left out, the point texts and the pictures.
#include "app/xlsx_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "tests/app/export_window.h"
#include "tests/failing_library_allocation.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

using xlsx::Columns;

class XlsxExport : public test::ExportWindowTest {
 protected:
  // Writes the report of the tree by collision with the order (the default without one).
  xlsx_probe::Workbook write(const Columns::Order* order = nullptr) {
    const std::string path = folder_.file("report.xlsx");
    xlsx::Exporter exporter(&window().collisionsRoot);
    exporter.doExport(UnicodeString(win::from_utf8(path)), order, nullptr);
    return xlsx_probe::Workbook(path);
  }
  static std::string ref(int col, int row) { return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1); }
  // The number of rows that hold a cell.
  static int rows(const xlsx_probe::Workbook& book) {
    int last = 0;
    for (const std::string& r : book.cell_refs()) last = std::max(last, std::stoi(r.substr(1)));
    return last;
  }
};

TEST(XlsxColumns, DefaultsAndTheOrderWithoutConfigurations) {
  Columns::Settings settings;
  settings.order.setDefault();
  ASSERT_EQ(settings.order.size(), 16u);
  EXPECT_EQ(settings.order.front(), Columns::No);
  EXPECT_EQ(settings.order.back(), Columns::Image);
  EXPECT_EQ(Columns::Config::getDefault(Columns::Name1).width, 320);
  EXPECT_EQ(Columns::Config::getDefault(Columns::Image).width, 254);
  EXPECT_EQ(Columns::Config::getDefault(static_cast<Columns::ColumnId>(16)).width, 0);
  settings.configs[Columns::Name1] = {10, u"n"};
  settings.configs[Columns::Image] = {20, u"i"};
  settings.eraseColumnsWithoutConfig();
  const std::vector<Columns::ColumnId> kept = settings.order;
  EXPECT_EQ(kept, (std::vector<Columns::ColumnId>{Columns::Name1, Columns::Image}));
}

TEST_F(XlsxExport, EveryCheckedCollisionIsARowWithBothObjectsAndItsSolid) {
  const std::vector<node::Collision*> all = collisions();
  Columns::Order withoutPictures;
  withoutPictures.setDefault();
  withoutPictures.pop_back();
  const xlsx_probe::Workbook book = write(&withoutPictures);
  EXPECT_EQ(book.sheet_names(), std::vector<std::string>{"Collisions"});
  EXPECT_EQ(rows(book), static_cast<int>(all.size()) + 1);
  // The header: the host's captions, wrapped and centred, grey fill and border.
  EXPECT_EQ(book.cell("A1").value, "No.");
  EXPECT_EQ(book.cell("K1").value, "Volume [cm³]");
  EXPECT_EQ(book.cell("O1").value, "File B");
  EXPECT_EQ(book.column_pixels(0), 40);
  EXPECT_EQ(book.column_pixels(14), 160);
  const xlsx_probe::Style header = book.cell_style("B1");
  EXPECT_EQ(header.fill, "E6E6E6");
  EXPECT_EQ(header.horizontal, "center");
  EXPECT_EQ(header.vertical, "center");
  EXPECT_TRUE(header.wrap);
  EXPECT_EQ(header.left.style, "thin");
  EXPECT_EQ(header.bottom.colour, "9C9C9C");

  for (std::size_t i = 0; i < all.size(); ++i) {
    node::Collision* c = all[i];
    const int row = static_cast<int>(i) + 1;
    SCOPED_TRACE(row);
    const solid::Object& a = c->objectA->object;
    const solid::Object& b = c->objectB->object;
    EXPECT_EQ(book.cell(ref(0, row)).value, std::to_string(c->number));
    EXPECT_EQ(book.cell(ref(0, row)).type, "s");  // the number as a text
    EXPECT_EQ(book.cell(ref(1, row)).value, win::to_utf8(a.entity.view()));
    EXPECT_EQ(book.cell(ref(2, row)).value, win::to_utf8(a.name.view()));
    EXPECT_EQ(book.cell(ref(3, row)).value, win::to_utf8(a.guid.view()));
    EXPECT_EQ(book.hyperlink(ref(3, row)), win::to_utf8(a.getLink().view()));
    EXPECT_EQ(book.cell(ref(5, row)).value, win::to_utf8(b.entity.view()));
    EXPECT_EQ(book.cell(ref(7, row)).value, win::to_utf8(b.guid.view()));
    EXPECT_EQ(book.cell(ref(9, row)).value, "2");
    EXPECT_NEAR(std::stod(book.cell(ref(10, row)).value), c->getVolume() * 1e6, 1e-6);
    EXPECT_NEAR(std::stod(book.cell(ref(11, row)).value), c->getArea() * 1e4, 1e-6);
    EXPECT_EQ(book.row_pixels(row), 65);
  }
  EXPECT_TRUE(book.images().empty());
  // The data cells: no fill, a light border; texts top left, numbers bottom right.
  const xlsx_probe::Style text = book.cell_style("B2");
  EXPECT_EQ(text.fill, "");
  EXPECT_EQ(text.top.colour, "C0C0C0");
  EXPECT_EQ(text.horizontal, "left");
  EXPECT_EQ(text.vertical, "top");
  EXPECT_TRUE(text.wrap);
  const xlsx_probe::Style number = book.cell_style("K2");
  EXPECT_EQ(number.horizontal, "right");
  EXPECT_EQ(number.vertical, "");
}

TEST_F(XlsxExport, AllUncheckedGivesTheHeaderRowOnly) {
  window().collisionsRoot.setState(node::Unchecked);
  const xlsx_probe::Workbook book = write();
  EXPECT_EQ(rows(book), 1);
  EXPECT_EQ(book.cell("A1").value, "No.");
}

TEST_F(XlsxExport, TheMinimumVolumeIsExclusiveAndZeroTakesEverything) {
  // The solids' volumes set as the host would have answered them.
  std::vector<node::Collision*> all = collisions();
  ASSERT_GE(all.size(), 3u);
  const double volumes[3] = {0.0, 1e-6, 1.5e-6};  // 0, exactly 1 cm³, 1.5 cm³
  for (int i = 0; i < 3; ++i) {
    all[static_cast<std::size_t>(i)]->solid->volumeKnown = true;
    all[static_cast<std::size_t>(i)]->solid->volume = volumes[i];
  }
  checkOnly({all[0]->number, all[1]->number, all[2]->number});
  struct Row {
    const char* name;
    double minVolume;
    std::vector<std::string> numbers;
  } table[] = {
      {"zero takes the empty solid too", 0.0, {"1", "2", "3"}},
      {"1 cm³ leaves out exactly 1 cm³", 0.000001, {"3"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    plugin_.collision.MinVolume = row.minVolume;
    const xlsx_probe::Workbook book = write();
    std::vector<std::string> numbers;
    for (int r = 1; r < rows(book); ++r) numbers.push_back(book.cell(ref(0, r)).value);
    EXPECT_EQ(numbers, row.numbers);
  }
}

TEST_F(XlsxExport, ThePointCellHoldsThreeRoundedLines) {
  node::Collision* first = collisions().front();
  first->solid->centreKnown = true;
  first->solid->centre = {1.23456789, -2, 0.5};
  checkOnly({first->number});
  const Columns::Order order = [] {
    Columns::Order o;
    o.push_back(Columns::No);
    o.push_back(Columns::ClashPoint);
    return o;
  }();
  const xlsx_probe::Workbook book = write(&order);
  EXPECT_EQ(book.cell("B1").value, "Clash point");
  EXPECT_EQ(book.cell("B2").value, "x: 1.234568\ny: -2\nz: 0.5");
  EXPECT_EQ(book.cell_style("B2").horizontal, "left");
}

TEST_F(XlsxExport, WithPicturesEachRowHasItsScreenshotAndAMissingOneLeavesTheCellEmpty) {
  const std::vector<node::Collision*> all = collisions();
  ASSERT_GE(all.size(), 2u);
  checkOnly({all[0]->number, all[1]->number});
  // The host renders the first collision's view and nothing for the second.
  int renders = 0;
  host().set_screenshot_renderer([&renders](unsigned width, unsigned height, unsigned char* pixels) {
    if (++renders == 2) return false;
    std::fill(pixels, pixels + width * height * 3, static_cast<unsigned char>(200));
    return true;
  });
  // The default order ends with the picture.
  const xlsx_probe::Workbook book = write();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(book.cell("P1").value, "Picture");
  EXPECT_EQ(book.column_pixels(15), 254);
  EXPECT_EQ(book.row_pixels(1), 200);
  EXPECT_EQ(book.row_pixels(2), 200);
  const std::vector<xlsx_probe::Image> images = book.images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].col, 15);
  EXPECT_EQ(images[0].row, 1);
  EXPECT_EQ(images[0].name, std::to_string(all[0]->number) + ".png");
  EXPECT_EQ(images[0].width, 250);
  EXPECT_EQ(images[0].height, 200);
  EXPECT_EQ(images[0].col_offset, 2);  // a hundredth of 254 pixels
  EXPECT_EQ(images[0].row_offset, 2);
  EXPECT_EQ(images[0].png.substr(1, 3), "PNG");
  // The picture's cell is an empty text; a view the host did not render leaves it so.
  EXPECT_EQ(book.cell("P2").value, "");
  EXPECT_EQ(book.cell("P3").value, "");
  EXPECT_EQ(book.cell_style("P3").top.colour, "C0C0C0");
  // The last collision written stays the one the host view shows.
  EXPECT_EQ(plugin_.currentNode, all[1]);
}

// Memory runs out in the drawing libraries as a collision's picture is made and written
// as PNG: the report throws std::bad_alloc and writes nothing, or, where the library did
// without what it could not make, holds the whole picture; never a cell without its
// picture, nor a picture without its PNG form, which the write took for a file that
// cannot be written. Before, such a picture was left out, or its empty PNG failed the
// write.
TEST_F(XlsxExport, MemoryRunningOutInAPictureIsToldAsMemory) {
  node::Collision* first = collisions().front();
  checkOnly({first->number});
  Columns::Order order;
  order.push_back(Columns::No);
  order.push_back(Columns::Image);
  const std::string path = folder_.file("report.xlsx");
  for (const char* library : {"libcairo", "libpixman", "libpng"}) {
    int told = 0;
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(std::string(library) + ", allocation " + std::to_string(skipped + 1));
      std::filesystem::remove(path);
      xlsx::Exporter exporter(&window().collisionsRoot);
      bool memory = false;
      bool failed = false;
      {
        test::FailingLibraryAllocation failing(library, skipped);
        try {
          exporter.doExport(UnicodeString(win::from_utf8(path)), &order, nullptr);
        } catch (const std::bad_alloc&) {
          memory = true;
        }
        failed = failing.failed();
      }
      if (memory) {
        ++told;
        EXPECT_FALSE(std::filesystem::exists(path));
        continue;
      }
      const std::vector<xlsx_probe::Image> images = xlsx_probe::Workbook(path).images();
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].png.substr(1, 3), "PNG");
      if (!failed) break;
    }
    EXPECT_GT(told, 0) << library;
  }
}

}  // namespace
