#include "platform/win/message_box.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

TEST(MessageBox, ScriptedAnswersThenCancel) {
  win::clear_message_boxes();
  win::script_message_box_answers({IDYES, IDOK});
  EXPECT_EQ(MessageBoxW(nullptr, u"first", u"caption", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"second", nullptr, MB_OK), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, u"third", MB_OKCANCEL), IDCANCEL);  // no script: Cancel
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, u"first");
  EXPECT_EQ(boxes[0].type, MB_YESNO);
  EXPECT_EQ(boxes[1].caption, u"");
  EXPECT_EQ(boxes[2].answer, IDCANCEL);
  win::clear_message_boxes();
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

TEST(MessageBox, TheLogKeepsTheNewestThousandBoxes) {
  win::clear_message_boxes();
  for (int i = 0; i < 1005; ++i) MessageBoxW(nullptr, u"box", u"", MB_OK);
  MessageBoxW(nullptr, u"last", u"", MB_OK);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1000u);
  EXPECT_EQ(boxes.back().text, u"last");
  win::clear_message_boxes();
}

TEST(MessageBox, EndProcessHook) {
  int code = 0;
  win::set_end_process_hook([&code](int exit_code) {
    code = exit_code;
    throw exit_code;
  });
  EXPECT_THROW(win::end_process(5), int);
  EXPECT_EQ(code, 5);
  win::set_end_process_hook(nullptr);
  EXPECT_EXIT(win::end_process(3), ::testing::ExitedWithCode(3), "");
}

// The process ends at once: no exit handler runs (one here would end it with another
// code), so that nothing of a plug-in is taken apart after the statics it uses. What was
// written to a standard stream is kept.
TEST(MessageBoxDeathTest, TheProcessEndsAtOnceWithItsStreamsFlushed) {
  EXPECT_EXIT(
      {
        std::atexit([] { ::_exit(99); });
        // Buffered, so that only a flush writes it.
        static char buffer[1024];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("written before the end", stderr);
        win::end_process(3);
      },
      ::testing::ExitedWithCode(3), "written before the end");
}

TEST(MessageBox, SoundsAreCounted) {
  const int before = win::sound_count();
  Beep(440, 10);
  MessageBeep(0);
  EXPECT_EQ(win::sound_count(), before + 2);
}

}  // namespace
