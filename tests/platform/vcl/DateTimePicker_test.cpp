/*
 * Tests a date picker driven by keys, typed digits and clicks. The fixture sets the picker to 15
 * March 2024, logs OnChange with the new text and logs OnCloseUp, and focuses the picker beside an
 * edit. Texts here are written as yyyy-mm-dd. Arrow keys choose and change a part of the date,
 * digits fill the chosen part, and F4 or Alt+Down drops a calendar, reached as the first shown
 * popup window. SetText logs nothing, while each change made by a key or by the calendar is logged
 * with its text.
 */
#include "platform/vcl/DateTimePicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/DateUtils.h"
#include "platform/vcl/PopupWindow.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A picker on 15 March 2024 and an edit on a shown form; the picker has the focus.
class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    picker = new TDateTimePicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(10, 10, 150, 21);
    picker->SetDate(EncodeDate(2024, 3, 15));
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 200, 100, 21);
    picker->OnChange = [this](TObject*) { events.push_back("change " + to_utf8(picker->Text())); };
    picker->OnCloseUp = [this](TObject*) { events.push_back("close"); };
    form.Show();
    vcl_test::focus(picker);
  }
  void TearDown() override { vcl_test::reset(); }
  // Keys go to the form and reach the picker through the focus that SetUp gave it.
  void key(WORD vk, TShiftState shift = 0) { vcl_test::key(&form, vk, shift); }
  // Gives null while no calendar is dropped.
  TPopupWindow* calendar() const { return TPopupWindow::Shown().empty() ? nullptr : TPopupWindow::Shown()[0]; }

  TForm form{nullptr};
  TDateTimePicker* picker = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> events;
};

TEST_F(DatePickerTest, TheTextIsTheWrittenDateAndSetsIt) {
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-03-15"));
  // A valid text replaces the date; "tomorrow" is refused and 31 December 2023 stays.
  picker->SetText(u"2023-12-31");
  EXPECT_EQ(picker->Date().Val, EncodeDate(2023, 12, 31).Val);
  // A text that is no date leaves the date.
  picker->SetText(u"tomorrow");
  EXPECT_EQ(picker->Text(), UnicodeString(u"2023-12-31"));
  EXPECT_TRUE(events.empty());
}

TEST_F(DatePickerTest, ArrowsChooseAndChangeTheDatesParts) {
  // The pattern's first part, the year, is chosen first.
  key(VK_UP);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2025-03-15"));
  // Right chooses the month. Three Downs from 3 go through 2 and 1 and wrap to 12, while the year
  // stays 2025.
  key(VK_RIGHT);
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2025-12-15"));
  key(VK_RIGHT);
  // Right chooses the day. From 15, sixteen Ups reach 31, and the seventeenth wraps to 1.
  for (int i = 0; i < 17; ++i) key(VK_UP);
  // The day wraps within the month.
  EXPECT_EQ(picker->Text(), UnicodeString(u"2025-12-01"));
  // Changes traced: 1 for the year, 3 for the month and 17 for the day make 21. The two Rights
  // only move between parts.
  EXPECT_EQ(events.size(), 21u);
}

TEST_F(DatePickerTest, TypedDigitsFillAPartAndMoveOn) {
  key(VK_RIGHT);
  vcl_test::type(&form, u"0");
  vcl_test::type(&form, u"2");
  // After "0" and "2" the month is full, and the choice moves to the day, part 2 counting the year
  // as 0.
  EXPECT_EQ(picker->SelectedField(), 2);
  vcl_test::type(&form, u"31");
  // 31 February is no day: the month's last day is taken.
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-02-29"));
}

TEST_F(DatePickerTest, TheCalendarPicksADayWithTheKeysOrTheMouse) {
  // The calendar opens on the picker's month. Right gives 16 March, Down a week later gives 23
  // March, and PageDown a month later gives 23 April. Each step is logged, and Return only closes.
  key(VK_F4);
  ASSERT_TRUE(picker->DroppedDown());
  EXPECT_EQ(picker->CalendarMonth().Val, EncodeDate(2024, 3, 1).Val);
  key(VK_RIGHT);
  key(VK_DOWN);
  key(VK_NEXT);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-04-23"));
  key(VK_RETURN);
  EXPECT_FALSE(picker->DroppedDown());
  key(VK_DOWN, ssAlt);
  // 1 April 2024 is a Monday: the first column of the first week.
  const TRect cal = picker->CalendarRect();
  bool found = false;
  // Every pixel of the calendar is scanned for the first whose day is 1 April. The click goes two
  // pixels further in, so it lands inside the cell, and found stops both loops.
  for (int y = cal.top; y < cal.bottom && !found; ++y) {
    for (int x = cal.left; x < cal.right && !found; ++x) {
      if (picker->CalendarDayAt(TPoint(x, y)).Val != EncodeDate(2024, 4, 1).Val) continue;
      const TPoint p = calendar()->ScreenToClient(TPoint(x + 2, y + 2));
      vcl_test::click(calendar(), p.x, p.y);
      found = true;
    }
  }
  ASSERT_TRUE(found);
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-04-01"));
  // A click in the calendar reports its change before the close, which ends the list.
  EXPECT_EQ(events, (std::vector<std::string>{"change 2024-03-16", "change 2024-03-23", "change 2024-04-23", "close",
                                              "change 2024-04-01", "close"}));
}

TEST_F(DatePickerTest, TheCalendarClosesWhenTheFocusGoes) {
  key(VK_F4);
  // A click on the edit closes the calendar without a change. A click near the picker's right end,
  // Width() - 6, opens it again, and Escape leaves the date as it was, so only two closes are
  // logged.
  vcl_test::click(other);
  EXPECT_FALSE(picker->DroppedDown());
  vcl_test::focus(picker);
  vcl_test::click(picker, picker->Width() - 6, 10);
  EXPECT_TRUE(picker->DroppedDown());
  key(VK_ESCAPE);
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-03-15"));
  EXPECT_EQ(events, (std::vector<std::string>{"close", "close"}));
}

}  // namespace
