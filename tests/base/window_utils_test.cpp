/*
 * Tests base/window_utils.h against the platform layer's test driver and its message box recorder.
 * It covers comma-separated ini lists, tab fields, date text, message boxes, insert mode, key
 * posting, dialog navigation, radio groups, PNG capture, geometry, printers and the desktop's
 * default handlers. Each fixture sets up global state before a case and undoes it after.
 * WindowUtilsTest clears the driver and the recorded boxes, PrintQueues feeds a fixed queue list
 * to the printer layer, and DesktopHandlers puts a script and a desktop entry into a TempDir that
 * PATH and XDG_DATA_HOME point at. ScopedEnvironment puts each changed variable back when its
 * scope ends.
 */
#include "base/window_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "temp_dir.h"

namespace {

class WindowUtilsTest : public ::testing::Test {
 protected:
  // Resetting in both SetUp and TearDown means each case starts from a clean driver and leaves
  // nothing behind for the next.
  void SetUp() override {
    vcl_test::reset();
    win::clear_message_boxes();
  }
  void TearDown() override {
    // OnMessage is cleared because CheckReplaceInsertMode installs a lambda that captures a local
    // of that test.
    Application->OnMessage = nullptr;
    vcl_test::reset();
    win::clear_message_boxes();
  }
};

TEST_F(WindowUtilsTest, IniStrings) {
  std::string list = " a ,b";
  // The first comma-separated item comes back with the blanks around it trimmed, and list keeps
  // the rest after the comma.
  EXPECT_EQ(get_ini_string(list), "a");
  EXPECT_EQ(list, "b");
  list = "a, b";
  EXPECT_EQ(get_ini_string(list), "a");
  EXPECT_EQ(list, " b");  // blanks at the start of the rest stay
  list = "whole";
  EXPECT_EQ(get_ini_string(list), "whole");
  EXPECT_EQ(list, "");
  // An empty list yields an empty item.
  EXPECT_EQ(get_ini_string(list), "");

  UnicodeString wide(u"x;y");
  // The wide overload takes its separator set as a second argument.
  EXPECT_EQ(get_ini_string(wide, u";"), UnicodeString(u"x"));
  EXPECT_EQ(wide, UnicodeString(u"y"));

  std::string built;
  // Items are joined with ", ", and adding an empty string adds nothing.
  add_ini_string(built, "x");
  add_ini_string(built, "y");
  add_ini_string(built, "");
  EXPECT_EQ(built, "x, y");
  add_ini_number(built, 12);
  // Styles are written as their bit set as a number. Bold and underline give 5, and the 13 read
  // below adds strikeout's 8.
  add_ini_font_style(built, fsBold | fsUnderline);
  EXPECT_EQ(built, "x, y, 12, 5");

  list = "12,34";
  // Each call consumes one item; once the list is empty the default 7 comes back.
  EXPECT_EQ(get_ini_number(list, 7), 12);
  EXPECT_EQ(list, "34");
  EXPECT_EQ(get_ini_number(list, 7), 34);
  EXPECT_EQ(get_ini_number(list, 7), 7);
  list = "13";
  EXPECT_EQ(get_ini_font_style(list), static_cast<TFontStyles>(fsBold | fsUnderline | fsStrikeOut));
  // Bits above the four styles are dropped, so 0xFF becomes 15.
  EXPECT_EQ(int_to_font_style(0xFF), static_cast<TFontStyles>(15));
}

TEST_F(WindowUtilsTest, ExtractTabFields) {
  // Fields are counted from 0, and an index past the last field gives "".
  EXPECT_EQ(extract_tab_string("a;b;c", 1, ';'), "b");
  EXPECT_EQ(extract_tab_string("a;b;c", 2, ';'), "c");
  EXPECT_EQ(extract_tab_string("a;b;c", 5, ';'), "");
  EXPECT_EQ(extract_tab_int("1;42;3", 1, ';'), 42);
  // An empty field reads as 0.
  EXPECT_EQ(extract_tab_int("1;;3", 1, ';'), 0);
}

// A number of a list or a field is read as atol reads it where a long is 32 bits, in
// either build: one past int's range is its bound (a 64-bit long kept it, and the int
// made of it wrapped: 99999999999 came out 1215752191, 2^32 came out 0).
TEST_F(WindowUtilsTest, NumbersOfListsAndFieldsKeepToTheRangeOfAnInt) {
  struct Row {
    const char* text;
    int value;
  };
  // Values past int's range stop at INT_MAX or INT_MIN. Leading blanks and a plus sign are
  // accepted, and reading stops at the first non-digit.
  const Row rows[] = {
      {"2147483647", INT_MAX},   {"-2147483648", INT_MIN}, {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},  {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
      {"4294967296", INT_MAX},   {"99999999999999999999", INT_MAX},
      {" +12x", 12},             {"x", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Each text is also read as a list item followed by ",5", so what remains must be exactly "5"
    // however many digits were consumed.
    std::string list = std::string(row.text) + ",5";
    EXPECT_EQ(get_ini_number(list, 7), row.value);
    EXPECT_EQ(list, "5");
    EXPECT_EQ(extract_tab_int(("1;" + std::string(row.text) + ";3").c_str(), 1, ';'), row.value);
  }
}

TEST_F(WindowUtilsTest, ConvertToDateTime) {
  struct Row {
    const char* name;
    const char* text;
    bool failed;
    int year, month, day;
  } rows[] = {
      {"below 60 is 20YY", "591231", false, 2059, 12, 31},
      {"60 and above is 19YY", "600101", false, 1960, 1, 1},
      {"zeros", "000000", true, 0, 0, 0},
      // A day that the month lacks fails instead of raising the date error (mended).
      {"31 February", "990231", true, 0, 0, 0},
      {"29 February of a leap year", "000229", false, 2000, 2, 29},
      // A short text fails without reading past its end (mended).
      {"short", "9912", true, 0, 0, 0},
      {"not digits", "99x101", true, 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // failed starts as the opposite of the expected answer, so a passing check proves the call
    // wrote it.
    bool failed = !row.failed;
    const TDateTime date = convert_to_date_time(row.text, &failed);
    EXPECT_EQ(failed, row.failed);
    if (!row.failed) {
      unsigned short y, m, d;
      date.DecodeDate(&y, &m, &d);
      EXPECT_EQ(y, row.year);
      EXPECT_EQ(m, row.month);
      EXPECT_EQ(d, row.day);
    }
  }
  // A null text and a null flag pointer must not throw.
  EXPECT_NO_THROW(convert_to_date_time(nullptr, nullptr));
}

TEST_F(WindowUtilsTest, ShowMessageCaptionsAndBound) {
  // One scripted answer is queued, so the first box gets IDOK.
  win::script_message_box_answers({IDOK});
  // Kind 0 shows an error box with OK, kind 1 a question with OK and Cancel, and kind 2 a box with
  // an empty caption.
  EXPECT_EQ(show_message(0, nullptr, "Error %d", 5), IDOK);
  // Without a scripted answer the box answers Cancel.
  EXPECT_EQ(show_message(1, nullptr, "%s", "question"), IDCANCEL);
  show_message(2, nullptr, "%s", std::string(2000, 'x').c_str());
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, u"B\u0142\u0105d");
  EXPECT_EQ(boxes[0].text, u"Error 5");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(boxes[1].caption, u"Uwaga");
  EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_ICONQUESTION | MB_OKCANCEL));
  EXPECT_EQ(boxes[2].caption, u"");
  // The shown text is bounded: 2000 characters come out as 503.
  EXPECT_EQ(boxes[2].text.size(), 503u);
}

TEST_F(WindowUtilsTest, CheckReplaceInsertMode) {
  WORD key = VK_INSERT;
  EXPECT_FALSE(check_replace_insert_mode(true, key, 0));  // no message event
  EXPECT_EQ(key, VK_INSERT);

  MSG seen;
  // Once OnMessage is set, the call has somewhere to deliver its message. The handler keeps a copy
  // of it and marks it handled.
  Application->OnMessage = [&](MSG& m, bool& handled) {
    seen = m;
    handled = true;
  };
  // With ssCtrl held, the key is left alone and false is returned.
  EXPECT_FALSE(check_replace_insert_mode(true, key, ssCtrl));
  EXPECT_EQ(key, VK_INSERT);
  // Without modifiers, Insert is consumed: key becomes 0 and the message seen carries 5032, wParam
  // 0 and lParam 1.
  EXPECT_TRUE(check_replace_insert_mode(false, key, 0));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(seen.message, 5032u);
  EXPECT_EQ(seen.wParam, 0u);
  EXPECT_EQ(seen.lParam, 1);
  key = 'A';
  // A key other than Insert is not handled.
  EXPECT_FALSE(check_replace_insert_mode(false, key, 0));
}

// Records the last set_insert_mode call. -1 means it was never called, so a 0 proves the walk
// reached this control.
class InsertEdit : public TWinControl, public QV_insert_mode_target {
 public:
  using TWinControl::TWinControl;
  void set_insert_mode(bool insert) override { mode = insert ? 1 : 0; }
  int mode = -1;
};

TEST_F(WindowUtilsTest, SetInsertModeWalksEveryLevel) {
  TForm form(nullptr);
  auto* panel = new TWinControl(&form);
  panel->SetParent(&form);
  auto* deep = new InsertEdit(&form);
  deep->SetParent(panel);
  auto* top = new InsertEdit(&form);
  top->SetParent(&form);
  // deep sits under panel, a plain TWinControl, so reaching it shows the walk goes down through
  // children that are not targets.
  set_insert_mode(&form, false);
  EXPECT_EQ(deep->mode, 0);
  EXPECT_EQ(top->mode, 0);
}

TEST_F(WindowUtilsTest, IndexCounter) {
  IndexCounter counter;
  UnicodeString last;
  // The 27th text is "AA" and the 28th is "BB": after the first round the letter is doubled, not
  // followed by a second letter.
  for (int i = 0; i < 27; ++i) last = counter.get_text();
  EXPECT_EQ(last, UnicodeString(u"AA"));
  EXPECT_EQ(counter.get_text(), UnicodeString(u"BB"));
}

TEST_F(WindowUtilsTest, DialogControlsAndRadios) {
  TForm form(nullptr);
  auto* a = new TButton(&form);
  a->SetParent(&form);
  auto* b = new TButton(&form);
  b->SetParent(&form);
  b->SetTabStop(false);
  auto* c = new TButton(&form);
  c->SetParent(&form);
  // b has TabStop off, so both forward and backward from a the next control is c.
  EXPECT_EQ(get_next_dialog_control(&form, a, true), c);
  EXPECT_EQ(get_next_dialog_control(&form, c, true), a);  // wraps around
  EXPECT_EQ(get_next_dialog_control(&form, a, false), c);
  // A null form, or a control that is not on the form, gives nullptr.
  EXPECT_EQ(get_next_dialog_control(nullptr, a, true), nullptr);
  TButton stranger(nullptr);
  EXPECT_EQ(get_next_dialog_control(&form, &stranger, true), nullptr);

  auto* group = new TWinControl(&form);
  group->SetParent(&form);
  group->SetBounds(0, 0, 200, 100);
  auto* r1 = new TRadioButton(&form);
  r1->SetParent(group);
  r1->SetTag(10);
  auto* r2 = new TRadioButton(&form);
  r2->SetParent(group);
  r2->SetTag(20);
  r2->SetLeft(30);
  // With no radio checked the result is -1. set_active_radio checks the radio whose Tag matches
  // and unchecks the other.
  EXPECT_EQ(get_active_radio(group), -1);
  set_active_radio(group, 20);
  EXPECT_EQ(get_active_radio(group), 20);
  set_active_radio(group, 10);
  EXPECT_EQ(get_active_radio(group), 10);
  EXPECT_FALSE(r2->Checked());
  EXPECT_EQ(get_active_radio(nullptr), -1);
  // Each radio is fitted to the group's width. r1 gets 196, and r2, whose left edge is 30 further
  // right, comes out 30 narrower.
  update_groupbox_size(group);
  EXPECT_EQ(r1->Width(), 196);
  EXPECT_EQ(r2->Width(), 166);
}

// Records every KeyDown with its shift state and appends each KeyPress character, so the tests can
// see what PostKeyEx delivered.
class KeyProbe : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void KeyDown(WORD& key, TShiftState shift) override {
    keys.push_back(key);
    shifts.push_back(shift);
  }
  void KeyPress(char16_t& key) override { characters += key; }
  std::vector<WORD> keys;
  std::vector<TShiftState> shifts;
  std::u16string characters;
};

TEST_F(WindowUtilsTest, PostKeyExUsesTemporaryShiftState) {
  KeyProbe probe(nullptr);
  // Alt is held before the call, so the test can see that PostKeyEx passes only the given state
  // and then puts back the state it changed.
  win::set_key_down(VK_MENU, true);
  PostKeyEx(&probe, 'A', ssCtrl);
  ASSERT_EQ(probe.keys.size(), 1u);
  EXPECT_EQ(probe.keys[0], 'A');
  EXPECT_EQ(probe.shifts[0], static_cast<TShiftState>(ssCtrl));
  EXPECT_LT(GetKeyState(VK_MENU), 0);  // the saved state is back
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  // A null target is accepted without a check.
  PostKeyEx(nullptr, 'A', 0);
}

TEST_F(WindowUtilsTest, PostKeyExPassesKeyCodesAbove127) {
  KeyProbe probe(nullptr);
  // The comma, full stop and minus keys of many layouts.
  for (const WORD key : {WORD{0xBC}, WORD{0xBE}, WORD{0xBD}, WORD{0xFF}}) PostKeyEx(&probe, key, 0);
  EXPECT_EQ(probe.keys, (std::vector<WORD>{0xBC, 0xBE, 0xBD, 0xFF}));
}

// The message loop turns the posted key into its character, with the shift state given.
TEST_F(WindowUtilsTest, PostKeyExTypesTheKeysCharacter) {
  KeyProbe probe(nullptr);
  PostKeyEx(&probe, 'A', ssShift);
  PostKeyEx(&probe, 0xBC, 0);
  PostKeyEx(&probe, VK_LEFT, 0);
  PostKeyEx(&probe, 'C', ssCtrl);
  // 'A' with Shift types "A", 0xBC types a comma, VK_LEFT types nothing, and Ctrl+C types
  // character 3.
  EXPECT_EQ(probe.characters, std::u16string(u"A,\x03"));
}

TEST_F(WindowUtilsTest, GetCharFromVirtualKey) {
  EXPECT_EQ(GetCharFromVirtualKey('A'), 'a');
  win::set_key_down(VK_SHIFT, true);
  // With Shift down the same key gives the capital letter; a key with no character gives 0.
  EXPECT_EQ(GetCharFromVirtualKey('A'), 'A');
  EXPECT_EQ(GetCharFromVirtualKey(VK_LEFT), 0);
}

TEST_F(WindowUtilsTest, TakePngFromCanvas) {
  TBitmap bitmap;
  bitmap.SetSize(20, 10);
  TMemoryStream* png = take_png_from_canvas(bitmap.Canvas(), TRect(0, 0, 8, 8));
  ASSERT_NE(png, nullptr);
  // Bytes 1 to 3 of a PNG signature spell "PNG". A size above 8 shows more than the signature was
  // written.
  ASSERT_GT(png->Size(), 8);
  EXPECT_EQ(std::string(png->Bytes().begin() + 1, png->Bytes().begin() + 4), "PNG");
  delete png;
  TCanvas empty;
  // A canvas with nothing behind it gives nullptr.
  EXPECT_EQ(take_png_from_canvas(&empty, TRect(0, 0, 8, 8)), nullptr);
}

TEST_F(WindowUtilsTest, GeometryHelpers) {
  // (300 - 100) / 2 is 100.
  EXPECT_EQ(get_center_x_left(100, 300), 100);
  // With -1 the results match an outer size of 1920 by 1080: (1920 - 20) / 2 is 950 and (1080 -
  // 80) / 2 is 500.
  EXPECT_EQ(get_center_x_left(20, -1), 950);
  EXPECT_EQ(get_center_y_top(80, -1), 500);
  TRect target;
  // The rectangle grows by 2 on the left and right and by 3 on the top and bottom: 10 - 2, 10 - 3,
  // 20 + 2, 20 + 3.
  EXPECT_EQ(resize_rect(target, TRect(10, 10, 20, 20), 2, 3), 7);
  EXPECT_EQ(target, TRect(8, 7, 22, 23));
  TForm form(nullptr);
  form.SetBounds(0, 0, 320, 240);
  center_window(&form);
  EXPECT_EQ(form.Left(), 800);
  EXPECT_EQ(form.Top(), 280);
}

// ---- Printers -------------------------------------------------------------------------------

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnvironment {
 public:
  // A missing variable leaves old_ empty, so the destructor unsets it instead of setting it to an
  // empty string.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // name_ keeps the pointer as given, so the string must live as long as the object; callers pass
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Printers, WithoutAPrintServiceEverythingAnswersNone) {
  TempDir dir;
  // A print service that is not there: the queries must not wait long for it.
  ScopedEnvironment server("CUPS_SERVER", dir.file("no-cups.sock"));
  ScopedEnvironment home("HOME", dir.path());
  const auto start = std::chrono::steady_clock::now();
  // No fixed queue list is set, so the answers can only come from the unreachable service.
  vcl_test::set_print_queues({});
  EXPECT_EQ(get_system_printers_count(), 0);
  UnicodeString name = u"unchanged";
  // With no default printer, the name passed in is left as it was.
  EXPECT_EQ(get_system_default_printer_name(name), nullptr);
  EXPECT_EQ(name, UnicodeString(u"unchanged"));
  EXPECT_EQ(set_system_default_printer(), nullptr);
  unsigned long size = 10;
  char16_t buffer[10];
  EXPECT_FALSE(get_default_printer_name(buffer, &size));
  PRINTER_STATUS status = PS_READY;
  EXPECT_FALSE(is_printer_ready(Printer(), &status));
  EXPECT_EQ(status, PS_READY) << "no queue to ask: the status is left";
  EXPECT_FALSE(is_printer_ready(nullptr, &status));
  EXPECT_EQ(status, PS_NO_PRINTER);
  // The whole run must finish within 10 seconds, so a query that waits for a long timeout fails
  // the case.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

class PrintQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback captures this and returns the member on each call, so rows that edit queues
    // change what the next Refresh reads.
    vcl_test::set_print_queues([this] { return queues; });
  }
  void TearDown() override { vcl_test::set_print_queues({}); }

  // The second queue has true in its third field and is the one the checks below expect as the
  // default, at index 1.
  std::vector<TPrintQueue> queues = {
      {u"Office", u"ipp://office.local/ipp/print", false, 3, true, {"none"}},
      {u"Plotter A0", u"socket://10.0.0.7:9100", true, 3, true, {}},
  };
};

TEST_F(PrintQueues, NamesPortsAndTheDefault) {
  EXPECT_EQ(get_system_printers_count(), 2);
  UnicodeString name, port;
  get_printer_data(Printer(), 0, &name, &port);
  EXPECT_EQ(name, UnicodeString(u"Office"));
  EXPECT_EQ(port, UnicodeString(u"ipp://office.local/ipp/print"));
  get_printer_data(Printer(), 5, &name, nullptr);  // out of range: nothing changes
  EXPECT_EQ(name, UnicodeString(u"Office"));

  ASSERT_EQ(get_system_default_printer_name(name), Printer());
  EXPECT_EQ(name, UnicodeString(u"Plotter A0"));
  ASSERT_EQ(set_system_default_printer(), Printer());
  // Making the default current moves the layer's printer to index 1.
  EXPECT_EQ(Printer()->PrinterIndex(), 1);

  // The buffer protocol: the size needed, terminator counted, when it is too small.
  unsigned long size = 4;
  char16_t buffer[16] = {};
  EXPECT_FALSE(get_default_printer_name(buffer, &size));
  // 11 is the ten characters of the default's name plus the terminator. The next call passes that
  // size back and succeeds.
  EXPECT_EQ(size, 11u);
  EXPECT_TRUE(get_default_printer_name(buffer, &size));
  EXPECT_EQ(std::u16string(buffer), u"Plotter A0");
}

TEST_F(PrintQueues, ReadinessByTheServicesStateAndReasons) {
  struct Row {
    const char* name;
    int state;
    bool accepting;
    std::vector<std::string> reasons;
    PRINTER_STATUS status;
  };
  // States 3, 4 and 5 are idle, printing and stopped, as the row names say. Reasons decide over
  // the state: offline beats paused, an error reason fails where a warning does not, and a queue
  // that refuses jobs is an error.
  const Row rows[] = {
      {"idle", 3, true, {"none"}, PS_READY},
      {"printing", 4, true, {}, PS_READY},
      {"offline", 3, true, {"offline-report"}, PS_OFFLINE},
      {"offline wins over stopped", 5, true, {"paused", "offline-report"}, PS_OFFLINE},
      {"stopped", 5, true, {}, PS_PAUSED},
      {"paused", 3, true, {"paused"}, PS_PAUSED},
      {"out of toner", 4, true, {"toner-empty-error"}, PS_ERROR},
      {"a warning only", 3, true, {"toner-low-warning"}, PS_READY},
      {"refusing jobs", 3, false, {}, PS_ERROR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    queues[1].state = row.state;
    queues[1].acceptingJobs = row.accepting;
    queues[1].stateReasons = row.reasons;
    // Refresh makes the layer read the edited queue again before the check.
    Printer()->Refresh();
    // status starts as PS_NO_PRINTER, so each row proves the call wrote it.
    PRINTER_STATUS status = PS_NO_PRINTER;
    EXPECT_EQ(is_printer_ready(Printer(), &status), row.status == PS_READY);
    EXPECT_EQ(status, row.status);
  }
}

// ---- The desktop's handlers -------------------------------------------------------------

// Puts a stand-in xdg-mime first on PATH, which knows one type and its handler, and a
// desktop entry of that handler in the user's applications folder.
class DesktopHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script answers only two queries: files ending in .html are text/html, and the handlers
    // of text/html are web-browser.desktop followed by other.desktop.
    dir_.write("xdg-mime",
               "#!/bin/sh\n"
               "case \"$2\" in\n"
               "  filetype) case \"$3\" in *.html) echo text/html;; *) echo application/octet-stream;; esac;;\n"
               "  default) [ \"$3\" = text/html ] && echo 'web-browser.desktop;other.desktop';;\n"
               "esac\n");
    ::chmod(dir_.file("xdg-mime").c_str(), 0755);
    std::filesystem::create_directories(dir_.file("data/applications"));
    // The entry's main Exec has a quoted path with a space and a %u field code, while the action
    // section has an Exec of its own.
    dir_.write("data/applications/web-browser.desktop",
               "[Desktop Entry]\nName=Browser\nExec=\"/opt/web browser/run\" %u\n[Desktop Action new]\nExec=other\n");
  }

  // dir_ is declared before path_ and data_, so it is built first (their values use its path) and
  // destroyed last, after both variables are back.
  TempDir dir_;
  // The script's folder goes first in PATH so it is found before any installed xdg-mime; an unset
  // PATH is treated as empty.
  ScopedEnvironment path_{"PATH", dir_.path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")};
  ScopedEnvironment data_{"XDG_DATA_HOME", dir_.file("data")};
};

TEST_F(DesktopHandlers, TheDefaultBrowserIsTheProgramOfTheTypesHandler) {
  UnicodeString browser;
  // Only the program path is kept: the quotes and the %u argument are dropped.
  ASSERT_TRUE(get_default_browser(browser, u"html"));
  EXPECT_EQ(browser, UnicodeString(u"/opt/web browser/run"));
  UnicodeString none = u"kept";
  // A type with no handler returns false and leaves the string untouched.
  EXPECT_FALSE(get_default_browser(none, u"xyz"));
  EXPECT_EQ(none, UnicodeString(u"kept"));
  // The file made for the question is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "tmp.html"));
}

TEST_F(DesktopHandlers, BrowsingToAFileOpensItsFolder) {
  std::u16string opened;
  // The hook records the target and reports success, so nothing is opened for real.
  win::set_shell_open_handler([&](const std::u16string& target) {
    opened = target;
    return true;
  });
  // The file is never created, and the folder it would be in is what gets opened.
  EXPECT_TRUE(browse_to_file(UnicodeString(dir_.wide("data/report.xlsx"))));
  EXPECT_EQ(opened, dir_.wide("data"));
  // An empty path fails.
  EXPECT_FALSE(browse_to_file(UnicodeString()));
  win::set_shell_open_handler({});
}

}  // namespace
