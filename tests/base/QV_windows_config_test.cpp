/*
 * Tests QV_window_config, one saved window record, and QV_windows_config, a collection of records
 * keyed by form id, against FakeForm. set records a form's restored bounds and state from its
 * placement. get applies a record to a form: it fits the size to the desktop, then moves the
 * window so at least 100 pixels stay on the desktop. The collection records forms in destruct_form
 * and destruct_main, and applies them in construct_form and construct_main. The last test nests
 * the collection in a QV_config to check that it survives save_config and load_config.
 */
#include "base/QV_windows_config.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/QV_config.h"
#include "base/QvBuff.h"

namespace {

// A form on a 1920 x 1080 desktop whose placement the test chooses.
struct FakeForm : QV_window_form {
  // These defaults are what a test sees when a record leaves a value unset.
  int left = 10, top = 20, width = 800, height = 600;
  TWindowState state = wsNormal;
  // When false, GetWindowPlacement reports failure, so set must keep the old record.
  bool placement_known = true;
  Placement placement;

  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SetLeft(int v) override { left = v; }
  void SetTop(int v) override { top = v; }
  void SetWidth(int v) override { width = v; }
  void SetHeight(int v) override { height = v; }
  void SetWindowState(TWindowState s) override { state = s; }
  bool GetWindowPlacement(Placement& p) const override {
    p = placement;
    return placement_known;
  }
  Rect GetDesktopRect() const override { return desktop; }
  // Rect holds left, top, right, bottom: normal_position {50, 60, 850, 660} is 800 wide, and the
  // two-monitor desktop {-1920, 0, 1920, 1080} is 3840 wide.
  Rect desktop{0, 0, 1920, 1080};
};

TEST(QVWindowsConfig, ApplyingKeepsAHundredPixelsOnTheDesktop) {
  struct Row {
    const char* name;
    int left, top;
    int expected_left, expected_top;
  };
  // For an 800 x 600 window on 1920 x 1080: left is at least 100 - 800 = -700 and at most 1920 -
  // 100 = 1820; top is at least 100 - 600 = -500 and at most 1080 - 100 = 980.
  const std::vector<Row> rows = {
      {"inside", 100, 50, 100, 50},
      {"far left", -1000, 0, -700, 0},
      {"far right", 1900, 0, 1820, 0},
      {"far up", 0, -900, 0, -500},
      {"far down", 0, 1050, 0, 980},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QV_window_config record;
    record.Left = row.left;
    record.Top = row.top;
    record.Width = 800;
    record.Height = 600;
    record.Data = u"d";
    FakeForm form;
    // get returns the record's Data besides applying the bounds.
    EXPECT_EQ(record.get(form), UnicodeString(u"d"));
    EXPECT_EQ(form.left, row.expected_left);
    EXPECT_EQ(form.top, row.expected_top);
  }
}

// Values of a damaged or hand-edited settings file, at the ends of the 32-bit range and far
// outside any desktop: the window comes no larger than the desktop and with 100 pixels on
// it, worked out without overflow.
TEST(QVWindowsConfig, ValuesFarOutsideTheDesktopAreClampedBeforeTheyAreApplied) {
  struct Row {
    const char* name;
    QV_window_form::Rect desktop;
    int left, top, width, height;
    int expected_left, expected_top, expected_width, expected_height;
  };
  const QV_window_form::Rect screen{0, 0, 1920, 1080};
  // The size is clamped first and the position then uses it: a 1920-wide window may go left to 100
  // - 1920 = -1820. With a desktop from -1920 to 1920, the width caps at 3840 and top floors at
  // 100 - 1080 = -980. The window 3000 wide at -1000 shrinks to 1920 but keeps its left, since its
  // right edge at 920 is still on the desktop.
  const std::vector<Row> rows = {
      {"the largest sizes", screen, 0, 0, INT32_MAX, INT32_MAX, 0, 0, 1920, 1080},
      {"a billion everywhere", screen, 1000000000, 1000000000, 1000000000, 1000000000, 1820, 980, 1920, 1080},
      {"the largest place", screen, INT32_MAX, INT32_MAX, 800, 600, 1820, 980, 800, 600},
      {"the smallest place", screen, INT32_MIN + 1, INT32_MIN + 1, 800, 600, -700, -500, 800, 600},
      {"the smallest place, the largest size", screen, INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX, -1820, -980,
       1920, 1080},
      // Recording never gives a negative size: the form keeps its own (800 x 600).
      {"negative sizes", screen, 100, 50, -5, -1000000000, 100, 50, 800, 600},
      {"a size larger than the desktop, off to the left", screen, -1000, 0, 3000, 600, -1000, 0, 1920, 600},
      {"two monitors, the second left of the first", {-1920, 0, 1920, 1080}, INT32_MAX, INT32_MIN + 1, INT32_MAX,
       1000000000, 1820, -980, 3840, 1080},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QV_window_config record;
    record.Left = row.left;
    record.Top = row.top;
    record.Width = row.width;
    record.Height = row.height;
    FakeForm form;
    form.desktop = row.desktop;
    record.get(form);
    EXPECT_EQ(form.width, row.expected_width);
    EXPECT_EQ(form.height, row.expected_height);
    EXPECT_EQ(form.left, row.expected_left);
    EXPECT_EQ(form.top, row.expected_top);
  }
}

TEST(QVWindowsConfig, UnsetSizeIsLeftAloneButPositionStillClamped) {
  QV_window_config record;
  // Only Left is set; the rest stay kNotSet. A 300-wide form may go left only to 100 - 300 = -200.
  record.Left = -1000;
  FakeForm form;
  form.width = 300;
  record.get(form);
  EXPECT_EQ(form.width, 300);
  EXPECT_EQ(form.height, 600);
  EXPECT_EQ(form.left, -200);
  EXPECT_EQ(form.top, 20) << "an unset Top is not applied";
}

TEST(QVWindowsConfig, MaximizedWindowKeepsItsRestoredBounds) {
  FakeForm form;
  form.placement.show_cmd = 3;
  // The restored size comes from normal_position, 850 - 50 = 800 by 660 - 60 = 600, and show_cmd 3
  // is recorded as wsMaximized.
  form.placement.normal_position = {50, 60, 850, 660};
  QV_window_config record;
  record.set(form, u"x");
  EXPECT_EQ(record.Left, 50);
  EXPECT_EQ(record.Top, 60);
  EXPECT_EQ(record.Width, 800);
  EXPECT_EQ(record.Height, 600);
  EXPECT_EQ(record.WindowState, wsMaximized);

  FakeForm restored;
  // get restores the 800 width and also applies the maximized state.
  record.get(restored);
  EXPECT_EQ(restored.width, 800);
  EXPECT_EQ(restored.state, wsMaximized);

  form.placement.show_cmd = 2;  // minimized windows are recorded as normal
  record.set(form, u"x");
  EXPECT_EQ(record.WindowState, wsNormal);

  form.placement_known = false;
  form.placement.normal_position = {0, 0, 1, 1};
  record.set(form, u"y");
  EXPECT_EQ(record.Data, UnicodeString(u"x")) << "an unknown placement keeps the old record";
}

TEST(QVWindowsConfig, RecordsByExactId) {
  QV_windows_config windows;
  FakeForm form;
  // An empty id records nothing.
  windows.destruct_form(u"", form, u"");
  EXPECT_EQ(windows.item_count(), 0);
  windows.destruct_form(u"Dialog", form, u"one");
  // Ids match case-sensitively, so "Dialog" and "dialog" are separate records, and the third call
  // overwrites the first record's Data.
  windows.destruct_form(u"dialog", form, u"two");
  windows.destruct_form(u"Dialog", form, u"three");
  ASSERT_EQ(windows.item_count(), 2);
  EXPECT_EQ(windows.find_item(u"Dialog")->Data, UnicodeString(u"three"));
  EXPECT_EQ(windows.construct_form(u"dialog", form), UnicodeString(u"two"));
  EXPECT_EQ(windows.construct_form(u"missing", form), UnicodeString());
  windows.remove_item(u"Dialog");
  EXPECT_EQ(windows.find_item(u"Dialog"), nullptr);
  windows.remove_item(u"missing");
  EXPECT_EQ(windows.item_count(), 1);
}

TEST(QVWindowsConfig, MainWindowRecord) {
  QV_windows_config windows;
  FakeForm form;
  // With no saved record construct_main returns an empty string, yet main_item is set afterwards.
  EXPECT_EQ(windows.construct_main(form), UnicodeString());
  ASSERT_NE(windows.main_item, nullptr);
  // The id is compared as text in the ANSI code page.
  EXPECT_EQ(to_ansi(windows.main_item->Id), "Okno g\xB3\xF3wne");
  windows.destruct_main(form, u"m");
  EXPECT_EQ(windows.main_item->Data, UnicodeString(u"m"));
  // remove_item also clears main_item, and destruct_main must still run afterwards with main_item
  // null.
  windows.remove_item(windows.main_item->Id);
  EXPECT_EQ(windows.main_item, nullptr) << "no record is left pointing at a deleted item";
  windows.destruct_main(form, u"m");
}

struct WithWindows : QV_config {
  WithWindows() : QV_config(u"") {}
  QV_windows_config Windows;
  // Extends the base property list with the Windows collection so that save_config and load_config
  // carry it. The static list is built on the first call only.
  const std::vector<rtti::Property>& published_properties() const override {
    static const std::vector<rtti::Property> p =
        rtti::extend(QV_config::published_properties(), {rtti::collection("Windows", &WithWindows::Windows)});
    return p;
  }
};

TEST(QVWindowsConfig, TravelsInsideSettings) {
  WithWindows settings;
  QV_window_config* item = settings.Windows.Add();
  item->Id = u"F";
  item->Left = 5;
  QvBuff buff;
  settings.save_config(&buff);
  const std::string text(reinterpret_cast<const char*>(buff.data()), buff.length());
  // An unset Top is written as -2147483648, while WindowState at its default is left out.
  EXPECT_NE(text.find("<Property Name=\"Top\" Type=\"4\">-2147483648</Property>"), std::string::npos);
  EXPECT_EQ(text.find("WindowState"), std::string::npos);

  WithWindows back;
  back.load_config(&buff);
  ASSERT_EQ(back.Windows.item_count(), 1);
  EXPECT_EQ(back.Windows.Items(0)->Id, UnicodeString(u"F"));
  EXPECT_EQ(back.Windows.Items(0)->Left, 5);
  // Top reloads as kNotSet, so get will later leave it unapplied.
  EXPECT_EQ(back.Windows.Items(0)->Top, QV_window_config::kNotSet);
}

}  // namespace
