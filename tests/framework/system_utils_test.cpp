/*
 * Checks the helpers of system_utils against recorded effects: a recording xdg-open put first on
 * PATH captures what shell_execute_open hands to the opener, the platform's key states and
 * message-box log show what the key and error helpers read and show, and a form with two
 * wheel-counting controls shows which control pass_mouse_wheel_message_to_control picks. Fixtures
 * set environment variables and platform state in SetUp and put them back in TearDown, so each
 * case starts from the same state.
 */
#include "framework/system_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "platform/win/winuser.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

// Puts a recording xdg-open first on PATH: it writes the number of its arguments and
// each argument on a line of the file that XDG_OPEN_RECORD names.
class ShellOpenTest : public ::testing::Test {
 protected:
  // The handler is cleared first, so that shell_execute_open starts the opener found on PATH.
  void SetUp() override {
    // A test executable is a scripted host, as the stand-in host is, whose plug-ins open
    // nothing: the real opener is under test here.
    win::set_shell_open_handler(nullptr);
    const std::string script = folder_.file("xdg-open");
    // The script writes to a .part file and renames it, so the record appears only when complete
    // and received() never reads half of it.
    test::write_file(script,
                     "#!/bin/sh\n"
                     "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$XDG_OPEN_RECORD.part\"\n"
                     "mv \"$XDG_OPEN_RECORD.part\" \"$XDG_OPEN_RECORD\"\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    // Prepending the folder makes the recording script the first xdg-open found; an unset PATH
    // reads as empty, leaving only the test folder plus a trailing colon.
    setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
    // The script takes its record path from this variable, since the opener is started without any
    // argument of the test's.
    setenv("XDG_OPEN_RECORD", record().c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("XDG_OPEN_RECORD");
  }

  std::string record() const { return folder_.file("record"); }

  // What the recording opener received; waits for it, since nothing waits for the opener.
  std::string received() {
    // Polls up to 1000 times at 10 ms, about ten seconds; if no record appears, read_file of a
    // missing file answers "" and the comparison fails instead of hanging.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = test::read_file(record());
    // Removing the record makes the next case wait for its own run rather than read this one's.
    std::filesystem::remove(record());
    return text;
  }

  TempFolder folder_;
  std::string old_path_;
};

TEST_F(ShellOpenTest, TheTargetIsOneArgumentAndNoShellReadsIt) {
  struct Case {
    const char* name;
    UnicodeString target;
    std::string expected;
  };
  // Each expected text is the argument count, then the argument as received; a count of 1 shows
  // that blanks, quotes and shell syntax did not split the target.
  const Case cases[] = {
      {"link", u"https://example.org/a?b=1&c=2", "1\nhttps://example.org/a?b=1&c=2\n"},
      {"file with blanks", u"/tmp/report of walls.xlsx", "1\n/tmp/report of walls.xlsx\n"},
      {"shell syntax stays text", u"/tmp/$(touch pwned); rm -rf x `id` | cat", "1\n/tmp/$(touch pwned); rm -rf x `id` | cat\n"},
      {"Polish letters", u"/tmp/\u0141\u00f3d\u017a.pdf", "1\n/tmp/\xc5\x81\xc3\xb3" "d\xc5\xba.pdf\n"},
      // A leading dash would read as an option of the opener.
      {"leading dash", u"--help", "1\n./--help\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(shell_execute_open(row.target, nullptr));
    EXPECT_EQ(received(), row.expected);
  }
  // No file named pwned may appear in the test folder, so the command substitution in the
  // shell-syntax case was not run.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("pwned")));
  EXPECT_FALSE(shell_execute_open(UnicodeString(), nullptr));
}

TEST_F(ShellOpenTest, NoOpenerOnThePathIsAFailure) {
  // The folder named here is never created, so no xdg-open can be found and the call must answer
  // false.
  setenv("PATH", folder_.file("empty").c_str(), 1);
  EXPECT_FALSE(shell_execute_open(u"/tmp/a.pdf", nullptr));
}

// Each modifier is set separately, to show that each query reads only its own key; the last three
// calls leave all keys up for later tests.
TEST(system_utils, KeyStatesComeFromTheKeyboardState) {
  win::set_key_down(VK_CONTROL, false);
  win::set_key_down(VK_SHIFT, false);
  win::set_key_down(VK_MENU, false);
  EXPECT_FALSE(is_ctrl_pressed());
  EXPECT_FALSE(is_shift_pressed());
  EXPECT_FALSE(is_alt_pressed());
  win::set_key_down(VK_CONTROL, true);
  EXPECT_TRUE(is_ctrl_pressed());
  EXPECT_FALSE(is_shift_pressed());
  win::set_key_down(VK_SHIFT, true);
  win::set_key_down(VK_MENU, true);
  EXPECT_TRUE(is_shift_pressed());
  EXPECT_TRUE(is_alt_pressed());
  win::set_key_down(VK_CONTROL, false);
  win::set_key_down(VK_SHIFT, false);
  win::set_key_down(VK_MENU, false);
  EXPECT_FALSE(is_ctrl_pressed());
}

TEST(system_utils, ErrorTexts) {
  EXPECT_EQ(get_windows_error_message(ENOENT, false).str(), u"No such file or directory");
  // With the second argument true the number is put before the text, as "2: ..."; an unknown code
  // gives an empty text even with the number asked for.
  EXPECT_EQ(get_windows_error_message(ENOENT, true).str(), u"2: No such file or directory");
  EXPECT_EQ(get_windows_error_message(987654, true).str(), u"");
  errno = EACCES;
  EXPECT_EQ(get_last_error_message(false).str(), u"Permission denied");
  win::clear_message_boxes();
  // errno is set again because the calls in between may overwrite it.
  errno = EACCES;
  show_win_last_error();
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The box carries the fixed caption WinError and only an OK button.
  EXPECT_EQ(boxes[0].caption, u"WinError");
  EXPECT_EQ(boxes[0].text, u"Permission denied");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST(system_utils, ProcessFacts) {
  // Repeated calls must agree.
  EXPECT_EQ(is_wow_64(), is_wow_64());  // computed once
  if (sizeof(void*) == 8) {
    // A 64-bit process is never counted as WOW64.
    EXPECT_FALSE(is_wow_64());
  }
  EXPECT_GE(get_total_memory_usage(), 0);
  // Admin is taken to mean an effective user id of 0.
  EXPECT_EQ(is_admin(), ::geteuid() == 0);
}

// A control that answers the wheel with a reply of its own and counts what it got.
class WheelControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Every wheel message the control gets is kept here, so the test can tell which control received
  // it and that its parameters came through unchanged.
  std::vector<MSG> received;
  // A different reply per control shows, from the return value, which control answered.
  LRESULT reply = 0;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Other messages go to the base class, so the control is still created, shown and placed
    // normally.
    if (message != WM_MOUSEWHEEL) return TWinControl::WndProc(message, wparam, lparam);
    MSG m;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    received.push_back(m);
    return reply;
  }
};

class MouseWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form.SetBounds(100, 50, 400, 300);
    enabled->SetParent(&form);
    enabled->SetBounds(10, 10, 100, 100);
    enabled->reply = 11;
    disabled->SetParent(&form);
    disabled->SetBounds(150, 10, 100, 100);
    disabled->SetEnabled(false);
    disabled->reply = 22;
    form.Show();
  }
  void TearDown() override { vcl_test::reset(); }

  // The form is declared before the controls, so it exists when their initializers pass it as
  // owner.
  TForm form{nullptr};
  WheelControl* enabled = new WheelControl(&form);
  WheelControl* disabled = new WheelControl(&form);
};

TEST_F(MouseWheelTest, TheControlUnderTheCursorGetsTheMessage) {
  MSG wheel;
  wheel.hwnd = form.Handle();  // where the message was headed: not what decides
  wheel.message = WM_MOUSEWHEEL;
  // The high word of a WM_MOUSEWHEEL wParam holds the wheel delta; -120 is one notch. The position
  // in lParam (5,5) lies on neither control, so only the cursor can decide.
  wheel.wParam = static_cast<WPARAM>(-120) << 16;
  wheel.lParam = MakeMouseParam(5, 5);
  struct Case {
    const char* name;
    TPoint cursor;
    WheelControl* target;
    LRESULT reply;
  };
  // The enabled control's client point (50,50) is inside its 100×100 area; (1,99) is inside the
  // disabled one, which still gets the message; screen point (20,20) is left of the form at x 100,
  // so nothing answers, the reply is 0 and handled stays false.
  const Case cases[] = {
      {"enabled control", enabled->ClientToScreen(TPoint(50, 50)), enabled, 11},
      {"disabled control", disabled->ClientToScreen(TPoint(1, 99)), disabled, 22},
      {"no control there", TPoint(20, 20), nullptr, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Cleared per case so that only this case's messages are counted.
    enabled->received.clear();
    disabled->received.clear();
    SetCursorPos(row.cursor.x, row.cursor.y);
    bool handled = false;
    EXPECT_EQ(pass_mouse_wheel_message_to_control(wheel, handled), row.reply);
    EXPECT_EQ(handled, row.target != nullptr);
    for (WheelControl* c : {enabled, disabled}) {
      if (c != row.target) {
        EXPECT_TRUE(c->received.empty());
        continue;
      }
      ASSERT_EQ(c->received.size(), 1u);
      EXPECT_EQ(c->received[0].message, wheel.message);
      EXPECT_EQ(c->received[0].wParam, wheel.wParam);
      EXPECT_EQ(c->received[0].lParam, wheel.lParam);
    }
  }
}

TEST_F(MouseWheelTest, WithoutAControlHandledStaysAsItWas) {
  // Screen point (5,5) lies above and to the left of the form at (100,50).
  SetCursorPos(5, 5);
  MSG wheel;
  wheel.message = WM_MOUSEWHEEL;
  bool handled = true;
  pass_mouse_wheel_message_to_control(wheel, handled);
  EXPECT_TRUE(handled);
}

TEST(system_utils, ClearingAnEditFiresNoChangeAndKeepsTheEvent) {
  TEdit edit(nullptr);
  int changes = 0;
  edit.OnChange = [&](TObject*) { ++changes; };
  edit.SetText(u"to be cleared");
  // SetText fires OnChange, so the counter is zeroed before the call under test.
  changes = 0;
  clear_edit_without_on_change(&edit);
  EXPECT_EQ(edit.Text().str(), u"");
  EXPECT_EQ(changes, 0);
  // The handler is still there after clearing, and the next SetText fires it again.
  ASSERT_TRUE(static_cast<bool>(edit.OnChange));
  edit.SetText(u"again");
  EXPECT_EQ(changes, 1);
  // Clearing an edit that is already empty fires nothing either.
  clear_edit_without_on_change(&edit);  // and once more, with no text left
  clear_edit_without_on_change(&edit);
  EXPECT_EQ(changes, 1);
  edit.SetText(u"x");
  EXPECT_EQ(changes, 2);
}

TEST(system_utils, ClearingAnEditWithoutAChangeEvent) {
  TEdit edit(nullptr);
  edit.SetText(u"x");
  clear_edit_without_on_change(&edit);
  EXPECT_EQ(edit.Text().str(), u"");
  // Clearing does not put a handler on an edit that had none.
  EXPECT_FALSE(static_cast<bool>(edit.OnChange));
}

TEST(system_utils, OpenFileNameFiltersByTheExtension) {
  vcl_test::reset();
  vcl_script::queue_file_choice(u"/home/user/walls.ifc");
  EXPECT_EQ(get_open_file_name(u"ifc").str(), u"/home/user/walls.ifc");
  vcl_script::queue_file_cancel();
  EXPECT_EQ(get_open_file_name(u"xml").str(), u"");
  // With nothing queued the dialog counts as cancelled and answers "", and it is still logged as
  // the third dialog.
  EXPECT_EQ(get_open_file_name(u"xml").str(), u"");  // no script: cancelled
  const auto& log = vcl_script::file_dialog_log();
  ASSERT_EQ(log.size(), 3u);
  // The filter is a description, then "|*." followed by the extension given.
  EXPECT_EQ(log[0].filter.str(), u"Plik IFC|*.ifc");
  EXPECT_EQ(log[1].filter.str(), u"Plik XML|*.xml");
  EXPECT_FALSE(log[1].chosen);
  // Reset again so the queued answers and the dialog log don't reach other tests.
  vcl_test::reset();
}

}  // namespace
