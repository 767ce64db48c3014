/*
 * Tests QV_label_group, which shows each item of its Labels collection as a bold title label in a
 * left column with a value label beside it. Fixture helpers recompute the expected geometry from
 * the group's font: title_room is a title's bold width plus 2, and line_height is the height of
 * "Wy" plus 4. The title column takes the widest visible title, capped by MaxTitleWidth, and the
 * value label fills the rest of the width. The tests check how titles, visibility, font, size, the
 * cap and changes to the collection move these labels.
 */
#include "components/extra/QV_label_group.h"

#include <algorithm>

#include "tests/components/fixture.h"
#include "platform/vcl/Palette.h"

namespace {

class LabelGroupTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    group = new QV_label_group(&form);
    group->SetBounds(10, 10, 300, 150);
    group->SetParent(&form);
  }
  LabelItem* add(const char16_t* title, const char16_t* text) {
    LabelItem* item = group->Labels()->Add();
    item->SetTitle(title);
    item->SetText(text);
    return item;
  }
  LabelItem* item(int index) { return group->Labels()->Items(index); }
  // The room a title needs: its width in the group's font in bold, + 2.
  int title_room(const char16_t* title) {
    TCanvas measure;
    measure.Font()->Assign(group->Font());
    measure.Font()->SetStyle(fsBold);
    return measure.TextWidth(title) + 2;
  }
  int line_height() {
    TCanvas measure;
    measure.Font()->Assign(group->Font());
    return measure.TextHeight(u"Wy") + 4;
  }
  // The first line starts half a line plus 8 below the group's top, as in the check group.
  int first_top() { return line_height() / 2 + 8; }

  TForm form{nullptr};
  QV_label_group* group = nullptr;
};

constexpr const char16_t* kShortTitle = u"Name";
// This title is meant to need more than the 120-pixel cap.
constexpr const char16_t* kLongTitle = u"The longest title of all the wall's properties";

TEST_F(LabelGroupTest, Defaults) {
  EXPECT_EQ(group->MaxTitleWidth(), 120);
  EXPECT_FALSE(group->AutoSize());
  EXPECT_EQ(group->ControlStyle & csAcceptsControls, 0u);
  EXPECT_EQ(group->item_height(), line_height());
  LabelItem loose;
  EXPECT_TRUE(loose.Visible());
}

TEST_F(LabelGroupTest, LinesStackBelowTheCaptionLine) {
  add(kShortTitle, u"Wall 1");
  add(u"Type", u"Basic wall");
  const int title_w = title_room(kShortTitle);
  ASSERT_LT(title_w, 120);
  EXPECT_EQ(group->Labels()->title_width(), title_w);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TLabel* title = item(i)->TitleLabel();
    TLabel* value = item(i)->ValueLabel();
    // Titles sit at x 12, one line height apart. The value starts 12 after the title column, at
    // title_w + 24, and fills to 12 short of the right edge. For example, a title room of 40 puts
    // the value at 64 with a width of 300 - 12 - 40 - 24 = 224.
    EXPECT_EQ(title->BoundsRect(), TRect(12, i * line_height() + first_top(), 12 + title_w,
                                         (i + 1) * line_height() + first_top()));
    EXPECT_EQ(value->Left(), title_w + 24);
    EXPECT_EQ(value->Top(), title->Top());
    EXPECT_EQ(value->Width(), 300 - 12 - title_w - 24);
    EXPECT_EQ(value->Height(), line_height());
    EXPECT_EQ(title->Parent(), group);
  }
}

TEST_F(LabelGroupTest, LabelsTakeTheGroupsFontAndTheirOwnColours) {
  group->Font()->SetStyle(fsItalic);
  add(kShortTitle, u"Wall 1");
  TLabel* title = item(0)->TitleLabel();
  TLabel* value = item(0)->ValueLabel();
  EXPECT_EQ(title->Caption(), kShortTitle);
  EXPECT_EQ(value->Caption(), u"Wall 1");
  // The title's style is set to bold alone, dropping the group's italic, while the value label
  // keeps the group's italic font.
  EXPECT_EQ(title->Font()->Style(), static_cast<TFontStyles>(fsBold));  // exactly bold
  EXPECT_EQ(value->Font()->Style(), static_cast<TFontStyles>(fsItalic));
  // The title is red and the value blue, while the group's own colour is left unchanged.
  EXPECT_EQ(title->Color(), clRed);
  EXPECT_EQ(value->Color(), clBlue);
  EXPECT_FALSE(title->AutoSize());
  EXPECT_FALSE(value->Transparent());
  EXPECT_FALSE(value->ParentFont());
  EXPECT_EQ(item(0)->DisplayName(), kShortTitle);
}

TEST_F(LabelGroupTest, TitleColumnStopsAtItsLimitAndCutsTheLongTitle) {
  add(kShortTitle, u"a");
  add(kLongTitle, u"b");
  ASSERT_GT(title_room(kLongTitle), 120);
  // The cap holds the column at 120, so the long title is cut to 120 and the value starts at 12 +
  // 120 + 12 = 144.
  EXPECT_EQ(group->Labels()->title_width(), 120);
  EXPECT_EQ(item(1)->TitleLabel()->Width(), 120);
  EXPECT_EQ(item(1)->ValueLabel()->Left(), 144);
  // Between the title column and the value column only the group's face shows.
  group->SetColor(clLime);
  HDC dc = vcl_test::render(group);
  const int y = item(1)->TitleLabel()->Top();
  // Checks every pixel of the 12-pixel gap from x 132 to 143 over the full line height.
  for (int x = 12 + 120; x < 144; ++x)
    for (int dy = 0; dy < line_height(); ++dy) ASSERT_EQ(GetPixel(dc, x, y + dy), 0x00FF00u) << x << ", " << dy;
  EXPECT_EQ(GetPixel(dc, 12 + 119, y + 1), 0x0000FFu);  // the title's background reaches its edge
  DeleteDC(dc);
  // Raising the cap lets the column widen to the long title's full room.
  group->setMaxTitleWidth(1000);
  EXPECT_EQ(group->Labels()->title_width(), title_room(kLongTitle));
}

TEST_F(LabelGroupTest, OnlyVisibleTitlesSetTheColumnWidth) {
  add(kShortTitle, u"a");
  LabelItem* longer = add(u"Material name", u"b");
  longer->SetVisible(false);
  // The hidden item's longer title is ignored, and both of its labels are hidden.
  EXPECT_EQ(group->Labels()->title_width(), title_room(kShortTitle));
  EXPECT_FALSE(longer->TitleLabel()->Visible());
  EXPECT_FALSE(longer->ValueLabel()->Visible());
}

TEST_F(LabelGroupTest, SameMaxTitleWidthDoesNotLayOut) {
  add(kShortTitle, u"a");
  TLabel* title = item(0)->TitleLabel();
  title->SetLeft(50);  // moved by hand: only a layout would put it back
  // Setting the current cap does no layout, so the hand-moved label stays put. A new cap of 20
  // lays out again and cuts the column to 20.
  group->setMaxTitleWidth(120);
  EXPECT_EQ(title->Left(), 50);
  group->setMaxTitleWidth(20);
  EXPECT_EQ(title->Left(), 12);
  EXPECT_EQ(title->Width(), 20);
}

TEST_F(LabelGroupTest, HidingALineMovesTheFollowingUp) {
  add(u"a", u"1");
  add(u"b", u"2");
  add(u"c", u"3");
  group->SetAutoSize(true);
  EXPECT_EQ(group->Height(), 3 * line_height() + first_top() + 12);
  item(1)->SetVisible(false);
  // The hidden line frees its row, so item 2 moves up to the second row and the group shrinks by
  // one line.
  EXPECT_EQ(item(2)->TitleLabel()->Top(), line_height() + first_top());
  EXPECT_EQ(group->Labels()->visible_count(), 2);
  EXPECT_EQ(group->Height(), 2 * line_height() + first_top() + 12);
}

TEST_F(LabelGroupTest, NoVisibleLines) {
  group->SetAutoSize(true);
  // With nothing visible, the title column is 0 wide and the autosized height drops to half a line
  // plus 20.
  EXPECT_EQ(group->Labels()->title_width(), 0);
  EXPECT_EQ(group->Height(), line_height() / 2 + 20);
  add(kShortTitle, u"a")->SetVisible(false);
  EXPECT_EQ(group->Labels()->title_width(), 0);
  EXPECT_EQ(group->Height(), line_height() / 2 + 20);
}

TEST_F(LabelGroupTest, TextChangesReachTheLabels) {
  LabelItem* line = add(kShortTitle, u"a");
  line->SetText(u"Concrete");
  line->SetTitle(u"Material");
  EXPECT_EQ(line->ValueLabel()->Caption(), u"Concrete");
  EXPECT_EQ(line->TitleLabel()->Caption(), u"Material");
  // Changing a title re-measures the column from the new text.
  EXPECT_EQ(group->Labels()->title_width(), title_room(u"Material"));
}

TEST_F(LabelGroupTest, FontChangeLaysOutAgain) {
  add(u"a", u"1");
  add(u"b", u"2");
  // A font change re-measures the line height, lays out again and passes the new size on to the
  // value labels.
  group->Font()->SetSize(14);
  EXPECT_EQ(group->item_height(), line_height());
  EXPECT_EQ(item(1)->TitleLabel()->Top(), line_height() + first_top());
  EXPECT_EQ(item(1)->ValueLabel()->Font()->Size(), 14);
}

TEST_F(LabelGroupTest, ResizingWidensTheValues) {
  add(kShortTitle, u"a");
  group->SetWidth(400);
  // Widening the group moves only the value's right edge. The title column keeps its width.
  EXPECT_EQ(item(0)->ValueLabel()->Width(), 400 - 12 - title_room(kShortTitle) - 24);
}

TEST_F(LabelGroupTest, DeletingALineFreesItsLabels) {
  add(u"a", u"1");
  add(u"b", u"2");
  EXPECT_EQ(group->ControlCount(), 4);
  // Each line owns two labels, so deleting one line removes two controls and moves the next line
  // to the top.
  group->Labels()->Delete(0);
  EXPECT_EQ(group->ControlCount(), 2);
  EXPECT_EQ(item(0)->TitleLabel()->Top(), first_top());
}

TEST_F(LabelGroupTest, AssigningLabelsCopiesTheItems) {
  LabelCollection source(nullptr);
  LabelItem* x = source.Add();
  x->SetTitle(u"x");
  x->SetText(u"1");
  add(u"old", u"0");
  // The group copies the source items, dropping "old". The source item keeps no labels of its own.
  group->SetLabels(&source);
  ASSERT_EQ(group->Labels()->Count(), 1);
  EXPECT_EQ(item(0)->ValueLabel()->Caption(), u"1");
  EXPECT_EQ(group->ControlCount(), 2);
  EXPECT_EQ(x->TitleLabel(), nullptr);
}

TEST_F(LabelGroupTest, RegisteredOnTheQvPage) {
  // After Register, the class is expected among the components listed for the "QV" page.
  Qv_label_group::Register();
  const auto names = RegisteredComponents(u"QV");
  EXPECT_NE(std::find(names.begin(), names.end(), "QV_label_group"), names.end());
}

}  // namespace
