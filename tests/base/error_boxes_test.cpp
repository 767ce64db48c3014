/*
 * Checks the error boxes and logging helpers against a recorded message box: each test reads back
 * the boxes shown (text, caption and type bits) through win::shown_message_boxes. Calls that end
 * the process run either as death tests, which check the exit code, or under an end-process hook
 * that throws the code so the test can catch it and go on. Box answers are scripted before the
 * call with script_message_box_answers. Texts come from the localization lookup, which each test
 * that sets one puts back to none.
 */
#include "base/error_boxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/TextId.h"
#include "platform/win/message_box.h"
#include "tests/failing_allocation.h"

namespace {

// The record of boxes is cleared before and after each test, so the size checks count only the
// boxes of that test.
class ErrorBoxes : public ::testing::Test {
 protected:
  void SetUp() override { win::clear_message_boxes(); }
  void TearDown() override { win::clear_message_boxes(); }
};

TEST_F(ErrorBoxes, ErrorExitAnsweredCancelReturnsAndTheProcessGoesOn) {
  // %hs reads a narrow char* argument and %s a char16_t* one; the box shows both expanded. With no
  // answer scripted, the box gives IDCANCEL, so error_exit returns and the test goes on.
  EXPECT_EQ(error_exit(u"code %d, file %s, key %hs", 7, u"a.txt", "k"), IDCANCEL);
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"code 7, file a.txt, key k");
  EXPECT_EQ(boxes[0].caption, u"Error Exit");
  // The low four bits of the type hold the button set; the icon and topmost flags are separate
  // bits, checked one by one.
  EXPECT_EQ(boxes[0].type & 0xF, MB_OKCANCEL);
  EXPECT_NE(boxes[0].type & MB_ICONERROR, 0u);
  EXPECT_NE(boxes[0].type & MB_TOPMOST, 0u);
}

// The block runs in a child process: the scripted IDOK makes error_exit end it, and only the exit
// code 22 is checked.
TEST(ErrorBoxesDeathTest, ErrorExitAnsweredOkEndsTheProcessWithCode22) {
  EXPECT_EXIT(
      {
        win::script_message_box_answers({IDOK});
        error_exit(u"fatal");
      },
      ::testing::ExitedWithCode(22), "");
}

TEST(ErrorBoxesDeathTest, OutOfMemoryEndsTheProcessWithCode1) {
  EXPECT_EXIT(
      {
        win::script_message_box_answers({IDOK});
        dispaly_out_of_memory_and_exit();
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(ErrorBoxes, OutOfMemoryShowsItsBoxBeforeEnding) {
  int code = -1;
  // Throwing the exit code unwinds the call back into the test instead of ending the process;
  // `code` keeps the value for the check after the hook is removed.
  win::set_end_process_hook([&code](int exit_code) {
    code = exit_code;
    throw exit_code;
  });
  EXPECT_THROW(dispaly_out_of_memory_and_exit(), int);
  win::set_end_process_hook(nullptr);
  EXPECT_EQ(code, 1);
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // With no lookup set, the box shows the built-in texts of TXT_ERROR_OUT_OF_MEMORY and
  // TXT_WARNING_ERROR.
  EXPECT_EQ(boxes[0].text, u"Brak dostępnej pamięci.");
  EXPECT_EQ(boxes[0].caption, u"Błąd");
}

// The texts of the box come from the host; when memory keeps its lookup from answering
// (an empty text), the built-in text tells why the process ends.
TEST_F(ErrorBoxes, OutOfMemoryTellsItsBuiltInTextWhenTheLookupAnswersNone) {
  struct Row {
    const char* name;
    LocalizationEvent lookup;
    std::u16string text, caption;
  } rows[] = {
      {"the host's texts", [](const char* key) -> const char16_t* {
         // The host lookup answers "Error" only for the caption's key and the memory text for
         // every other key.
         return std::string(key) == GetLocalizationKey(TXT_WARNING_ERROR) ? u"Error" : u"Not enough memory.";
       },
       u"Not enough memory.", u"Error"},
      {"a lookup that answers none", [](const char*) -> const char16_t* { return u""; }, u"Brak dostępnej pamięci.",
       u"Błąd"},
  };
  win::set_end_process_hook([](int exit_code) { throw exit_code; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    SetLocalizationEvent(row.lookup);
    EXPECT_THROW(dispaly_out_of_memory_and_exit(), int);
    // The lookup is reset before ASSERT_EQ can leave the loop, so a failing row leaves no callback
    // set for the next row or test.
    SetLocalizationEvent(nullptr);
    const auto boxes = win::shown_message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, row.text);
    EXPECT_EQ(boxes[0].caption, row.caption);
  }
  win::set_end_process_hook(nullptr);
}

// Memory runs out as the box itself is made: the process ends with code 1 all the same,
// and nothing else leaves the call.
TEST_F(ErrorBoxes, OutOfMemoryEndsTheProcessWhenItsBoxCannotBeMade) {
  int code = -1;
  win::set_end_process_hook([&code](int exit_code) {
    code = exit_code;
    throw exit_code;
  });
  {
    // Allocations fail inside this scope; the check on failed() shows the out-of-memory path
    // really met a refused allocation.
    test::FailingAllocation failing(1);
    EXPECT_THROW(dispaly_out_of_memory_and_exit(), int);
    EXPECT_TRUE(failing.failed());
  }
  win::set_end_process_hook(nullptr);
  EXPECT_EQ(code, 1);
}

TEST_F(ErrorBoxes, PrintErrorExitNeverEndsTheProcess) {
  win::script_message_box_answers({IDOK, IDCANCEL});
  // The variadic lambda builds a va_list to reach the v-form. The first scripted answer, IDOK,
  // gives false and the second, IDCANCEL, gives true; in both cases the process goes on.
  auto call = [](const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const bool cancelled = qvtxlib_vprint_error_exit(fmt, args);
    va_end(args);
    return cancelled;
  };
  EXPECT_FALSE(call(u"%d", 1));
  EXPECT_TRUE(call(u"%d", 2));
}

TEST_F(ErrorBoxes, AssertionTexts) {
  qv_assertfail("x > 0", "f.cpp", 12);
  qv_assertfail_comments("y", "g.cpp", 3, "why");
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Each assertion text is a newline, the expression, the file and line, then the comment on a
  // line of its own when one is given, and a closing newline.
  EXPECT_EQ(boxes[0].text, u"\nAssertion failed: x > 0\nfile f.cpp, line 12\n");
  EXPECT_EQ(boxes[1].text, u"\nAssertion failed: y\nfile g.cpp, line 3\nwhy\n");
}

TEST_F(ErrorBoxes, MessagesAreCutToTheirBuffers) {
  const std::u16string long_text(3000, u'x');
  error_message(u"%s", long_text.c_str());
  error_exit(u"%s", long_text.c_str());
  dispaly_error(u"plain");
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The 3000 characters are cut to 511 by error_message and to 1023 by error_exit.
  EXPECT_EQ(boxes[0].text.size(), 511u);
  EXPECT_EQ(boxes[0].type & 0xF, MB_OK);
  EXPECT_EQ(boxes[1].text.size(), 1023u);
  EXPECT_EQ(boxes[2].caption, u"Błąd");
}

TEST_F(ErrorBoxes, LogLevelPrintIsBoundedAndSilentByDefault) {
  const std::string long_text(2000, 'y');
  // Captures stdout around the call and returns what it printed.
  const auto printed = [](auto print) {
    ::testing::internal::CaptureStdout();
    print();
    return ::testing::internal::GetCapturedStdout();
  };
  // Silent while the print switch is off, whatever the level.
  log_level_set(1, true, false);
  EXPECT_EQ(printed([&] { log_level_print(1, "%s", long_text.c_str()); }), "");

  log_level_set(1, true, true);
  EXPECT_EQ(printed([] { log_level_print(5, "%s", "above the threshold"); }), "");
  // Within the threshold: the time before the first line, the next lines indented under it.
  const std::string two = printed([] { log_level_print(1, "first %d\nsecond", 1); });
  // Only the length and the colons of the time are checked, since the clock differs on every run:
  // eight characters of time and two spaces, then the text, with later lines indented by ten
  // spaces to line up under it.
  ASSERT_EQ(two.size(), std::string("hh:mm:ss  first 1\n          second\n").size()) << two;
  EXPECT_EQ(two[2], ':');
  EXPECT_EQ(two[5], ':');
  EXPECT_EQ(two.substr(8), "  first 1\n          second\n");
  // At most 517 bytes of the formatted text, however long it would be.
  const std::string cut = printed([&] { log_level_print(1, "%s", long_text.c_str()); });
  // substr(10) skips the time and its two spaces, leaving the 517 kept bytes and the newline.
  EXPECT_EQ(cut.substr(10), std::string(517, 'y') + "\n");
  // The print switch is turned off again so later tests start silent.
  log_level_set(1, true, false);
}

TEST(LineNoLength, SplitsAtLineFeeds) {
  char text[] = "ab\ncde";
  int count = 0;
  int longest = 0;
  // The caller releases the returned array with free. "ab\ncde" gives two lines, and the longest
  // is 3, from "cde".
  char** lines = line_no_length(&count, &longest, text);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(longest, 3);
  EXPECT_STREQ(lines[0], "ab");
  EXPECT_STREQ(lines[1], "cde");
  std::free(lines);
  // An empty line between two line feeds counts: "x\n\nyz" gives three lines, the longest of 2.
  char16_t wide[] = u"x\n\nyz";
  char16_t** wide_lines = line_no_length(&count, &longest, wide);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(longest, 2);
  EXPECT_EQ(std::u16string(wide_lines[2]), u"yz");
  std::free(wide_lines);
}

}  // namespace
