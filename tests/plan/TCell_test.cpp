/*
 * Tests TEditorValue inequality, which compares only the member that matches the value's type, and
 * how a TCell takes its rectangle and defaults from its row and column. The expected rectangles
 * follow the plan's geometry: a header 50 high, rows 24 high, and columns laid left to right by
 * width.
 */
#include "plan/TCell.h"

#include "fixture.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

TEST(EditorValue, DiffersByTheMemberOfItsType) {
  struct Case {
    const char* name;
    TEditorValue a, b;
    bool differ;
  };
  // Every member is filled, so each case shows which member the comparison reads for its type.
  auto value = [](TEditorType type, const char16_t* text, int number, double date, bool checked) {
    TEditorValue v(type);
    v.text = text;
    v.number = number;
    v.date = date;
    v.checked = checked;
    return v;
  };
  // For example, two etText values that differ in number, date and check but share their text are
  // equal. etNumber compares only the number, and etBool only the check.
  const Case cases[] = {
      {"types differ", value(etText, u"a", 0, 0, false), value(etMultiLine, u"a", 0, 0, false), true},
      {"same text", value(etText, u"a", 1, 0, false), value(etText, u"a", 2, 5, true), false},
      {"other text", value(etMultiLine, u"a", 0, 0, false), value(etMultiLine, u"b", 0, 0, false), true},
      {"same number", value(etNumber, u"a", 3, 0, false), value(etNumber, u"b", 3, 0, false), false},
      {"other number", value(etNumber, u"a", 3, 0, false), value(etNumber, u"a", 4, 0, false), true},
      {"other date", value(etDateTime, u"", 0, 1.0, false), value(etDateTime, u"", 0, 2.0, false), true},
      {"same check", value(etBool, u"x", 0, 0, true), value(etBool, u"y", 0, 0, true), false},
      {"other check", value(etBool, u"", 0, 0, true), value(etBool, u"", 0, 0, false), true},
      // Values without an editor never count as equal, not even to themselves.
      {"no editor", value(etNone, u"", 0, 0, false), value(etNone, u"", 0, 0, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a != c.b, c.differ);
  }
}

TEST(Cell, RectangleAndDefaultsFromRowAndColumn) {
  vcl_test::reset();
  TPlan plan(nullptr);
  TColumn* first = plan.Columns()->Add(u"No.", 30, true);
  TColumn* second = plan.Columns()->Add(u"Name", 100, true);
  TRow* row = plan.Rows().Add(nullptr);
  plan.Rows().Add(nullptr);
  TRow* third = plan.Rows().Add(nullptr);

  TCell cell(third, second);
  // The third row has index 2, so top = 50 + 2 * 24 = 98 and bottom = 122. The second column
  // starts after the 30-wide first column and is 100 wide, so it spans 30 to 130.
  EXPECT_EQ(cell.rect, TRect(30, 50 + 2 * 24, 130, 50 + 3 * 24));
  EXPECT_EQ(cell.textColor, 0);
  EXPECT_EQ(cell.background, 0xFFFFFF);
  EXPECT_EQ(cell.drawOptions, cellOption(cdText) | cellOption(cdBackground) | cellOption(cdBorders));
  EXPECT_EQ(cell.value.type, etNone);

  cell.value.text = u"x";
  cell.value.type = etNumber;
  cell.value.number = 5;
  cell.textColor = clRed;
  cell.fontStyle = fsBold;
  cell.drawOptions = cellOption(cdHeader);
  // Init moves the cell to another column and resets the text, colours, font style and draw
  // options. The editor type and number are kept.
  cell.Init(first, clYellow);
  EXPECT_EQ(cell.column, first);
  EXPECT_EQ(cell.rect, TRect(0, 98, 30, 122));
  EXPECT_TRUE(cell.value.text.IsEmpty());
  EXPECT_EQ(cell.value.type, etNumber);  // kept
  EXPECT_EQ(cell.value.number, 5);
  EXPECT_EQ(cell.textColor, 0);
  EXPECT_EQ(cell.background, clYellow);
  EXPECT_EQ(cell.fontStyle, 0u);
  EXPECT_EQ(cell.drawOptions, kDefaultCellOptions);

  TCell loose(row, nullptr);
  // Without a column the rectangle has zero width at x = 0 but still covers the first row's
  // height, from 50 to 74.
  EXPECT_EQ(loose.rect, TRect(0, 50, 0, 74));
  plan.Rows().Clear();
}

}  // namespace
