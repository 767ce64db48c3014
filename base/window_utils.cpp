// Window, message and keyboard helpers of the base library.
#include "base/window_utils.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/codepage.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"

// ---- messages and windows --------------------------------------------------------------

int show_message(WIN_MESSAGE_type kind, TCustomForm* form, const char* format, ...) {
  // 503 characters and the terminator: the size of the message text.
  char text[504];
  // A null format shows empty text, and vsnprintf cuts a longer text at 503 characters.
  text[0] = 0;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  const char* caption = "";
  UINT type = MB_OK;
  // Kinds 0 and 1 choose the caption, icon and buttons; any other kind keeps the empty caption and
  // a plain OK.
  if (kind == 0) {
    caption = "B\xB3\xB9" "d";  // "Błąd" in Windows-1250
    type = MB_ICONERROR | MB_OK;
  } else if (kind == 1) {
    caption = "Uwaga";
    type = MB_ICONQUESTION | MB_OKCANCEL;
  }
  // Both texts are narrow Windows-1250 and are widened for the wide message box call. Without a
  // form, the box has no owner window.
  const std::u16string wide_text = win::ansi_to_wide(text), wide_caption = win::ansi_to_wide(caption);
  return MessageBoxW(form != nullptr ? form->Handle() : nullptr, wide_text.c_str(), wide_caption.c_str(), type);
}

void center_window(TControl* window) {
  if (window == nullptr) return;
  // A 800x480 window on a 1920x1080 screen goes to x 560 and y 200; a window larger than the
  // screen gets a negative position.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - window->Width()) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - window->Height()) / 3;
  window->SetBounds(x, y, window->Width(), window->Height());
}

int get_center_x_left(int width, int total) {
  // Only -1 stands for the screen; total 1000 with width 300 gives 350.
  if (total == -1) total = GetSystemMetrics(SM_CXSCREEN);
  return (total - width) / 2;
}

int get_center_y_top(int height, int total) {
  if (total == -1) total = GetSystemMetrics(SM_CYSCREEN);
  return (total - height) / 2;
}

int resize_rect(TRect& target, const TRect& source, int dx, int dy) {
  // Negative dx or dy shrink the rectangle, and nothing checks that it stays non-empty.
  target = TRect(source.left - dx, source.top - dy, source.right + dx, source.bottom + dy);
  return target.top;
}

void draw_c_line(TCanvas* canvas, TColor colour, const TRect& rect) {
  if (canvas == nullptr) return;
  // The pen colour is put back after the line so the caller's later drawing is unaffected.
  const TColor old = canvas->Pen()->Color();
  canvas->Pen()->SetColor(colour);
  canvas->MoveTo(rect.left, rect.top);
  canvas->LineTo(rect.right, rect.bottom);
  canvas->Pen()->SetColor(old);
}

void draw_button(TCanvas* canvas, bool pressed, const TRect& rect) {
  if (canvas == nullptr) return;
  // The brush uses the button face colour during the edges and is restored at the end.
  const TColor old = canvas->Brush()->Color();
  canvas->Brush()->SetColor(clBtnFace);
  HDC dc = canvas->Handle();
  RECT r = rect;
  if (pressed) {
    // DrawEdge is called without BF_ADJUST, so r is moved by hand. The pressed face draws the two
    // outer edges on the full rectangle, then shrinks it by one pixel on each side for the inner
    // edge and the filled middle.
    DrawEdge(dc, &r, BDR_SUNKENINNER, BF_TOP | BF_LEFT);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_BOTTOM | BF_RIGHT);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_TOP | BF_LEFT | BF_MIDDLE);
  } else {
    // Raised face: the outer bottom-right edge uses the full rectangle and the inner top-left edge
    // has right and bottom pulled in by one. The last call also pushes left and top in, so for
    // 0,0,20,20 it draws on 1,1,19,19.
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_BOTTOM | BF_RIGHT);
    --r.right;
    --r.bottom;
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_TOP | BF_LEFT);
    ++r.left;
    ++r.top;
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT | BF_MIDDLE);
  }
  canvas->Brush()->SetColor(old);
}

// ---- dialog controls ---------------------------------------------------------------

TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward) {
  if (form == nullptr) return nullptr;
  std::vector<TWinControl*> list;
  form->GetTabOrderListDeep(list);
  // current must be in the form's deep tab-order list; any other control gives null at once.
  const auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return nullptr;
  const int n = static_cast<int>(list.size());
  int index = static_cast<int>(it - list.begin());
  // The index moves before each check and the loop runs n times, so current itself is checked last
  // and is returned when it is the only control with a tab stop. Going backwards from index 0 of
  // 4, (0 - 1 + 4) % 4 gives 3.
  for (int step = 0; step < n; ++step) {
    index = forward ? (index + 1) % n : (index - 1 + n) % n;
    if (list[static_cast<std::size_t>(index)]->TabStop()) return list[static_cast<std::size_t>(index)];
  }
  return nullptr;
}

int get_active_radio(TWinControl* container) {
  if (container == nullptr) return -1;
  for (int i = 0; i < container->ControlCount(); ++i) {
    // Only direct children are searched; a radio button inside a nested panel is not seen.
    auto* radio = dynamic_cast<TRadioButton*>(container->Controls(i));
    if (radio != nullptr && radio->Checked()) return radio->Tag();
  }
  return -1;
}

void set_active_radio(TWinControl* container, int tag) {
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    auto* radio = dynamic_cast<TRadioButton*>(container->Controls(i));
    // Only the first button with the tag is checked; an unknown tag changes nothing.
    if (radio != nullptr && radio->Tag() == tag) {
      radio->SetChecked(true);
      return;
    }
  }
}

void update_groupbox_size(TWinControl* container) {
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    // Only TButtonControl children are resized, so labels and edits keep their width. Client width
    // 200 and left 8 give 188.
    if (dynamic_cast<TButtonControl*>(c) != nullptr) c->SetWidth(container->ClientWidth() - 4 - c->Left());
  }
}

// ---- list strings ------------------------------------------------------------------

namespace {

// Characters 0..32 count as blanks at either end. Where char is signed, a byte above 127 casts to
// a large unsigned value and is never trimmed.
template <typename S>
S trim_blanks(const S& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned>(s[a]) <= 32u) ++a;
  while (b > a && static_cast<unsigned>(s[b - 1]) <= 32u) --b;
  return s.substr(a, b - a);
}

// The whole number at the start of the text as the platform's atol reads it (blanks and a
// sign, then digits; the rest ignored; 0 for none), a number past int's range brought to
// its bound, as a 32-bit long brings it: the same in both builds, where a 64-bit long
// would keep 99999999999 and the int made of it wrap.
int leading_whole_number(const char* text) {
  // strtoll skips leading blanks, reads a sign and digits, and saturates at the long long bounds;
  // the clamp then fits the result into int. "99999999999" gives 2147483647, "-7x" gives -7 and
  // "x" gives 0.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::string get_ini_string(std::string& list, const char* separator) {
  // A null separator means ","; an empty one matches nothing, so the whole list becomes the item.
  const std::string sep = separator != nullptr ? separator : ",";
  const std::size_t at = sep.empty() ? std::string::npos : list.find(sep);
  if (at == std::string::npos) {
    std::string item = trim_blanks(list);
    list.clear();
    return item;
  }
  // The item is trimmed but the rest is not: "a, b" gives "a" and leaves " b", whose blank the
  // next read trims. The rest starts one character after where the separator begins.
  std::string item = trim_blanks(list.substr(0, at));
  list = list.substr(at + 1);
  return item;
}

UnicodeString get_ini_string(UnicodeString& list, const char16_t* separator) {
  // Unlike the narrow form, an empty separator falls back to ",".
  const std::u16string sep = separator != nullptr && separator[0] != 0 ? separator : u",";
  const std::u16string& s = list.str();
  const std::size_t at = s.find(sep);
  if (at == std::u16string::npos) {
    UnicodeString item(trim_blanks(s));
    list = UnicodeString();
    return item;
  }
  UnicodeString item(trim_blanks(s.substr(0, at)));
  list = UnicodeString(s.substr(at + 1));
  return item;
}

int get_ini_number(std::string& list, int fallback) {
  // Only an empty list gives the fallback; blanks or text give 0.
  if (list.empty()) return fallback;
  const int n = leading_whole_number(list.c_str());
  // The number is read from the start, and the list is cut after its first comma. "12, 7" gives 12
  // and leaves " 7"; "12" leaves an empty list.
  const std::size_t comma = list.find(',');
  list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
  return n;
}

TFontStyles get_ini_font_style(std::string& list) { return int_to_font_style(get_ini_number(list, 0)); }

// Keeps only the four style bits, so the value round-trips through int_to_font_style.
int font_style_to_int(TFontStyles styles) { return static_cast<int>(styles & (fsBold | fsItalic | fsUnderline | fsStrikeOut)); }

TFontStyles int_to_font_style(int n) { return static_cast<TFontStyles>(n) & (fsBold | fsItalic | fsUnderline | fsStrikeOut); }

void add_ini_string(std::string& list, const char* item, const char* separator) {
  // Null and empty items are not written, so reading back can yield fewer items than were added.
  if (item == nullptr || item[0] == 0) return;
  if (!list.empty()) {
    // Adds the separator and one space: adding "a" and then "b" to an empty list gives "a, b".
    list += separator != nullptr ? separator : ",";
    list += ' ';
  }
  list += item;
}

void add_ini_string(std::string& list, const std::string& item) { add_ini_string(list, item.c_str(), nullptr); }

// Zero is written as "0", which is not empty, so numbers are never dropped.
void add_ini_number(std::string& list, int n) { add_ini_string(list, std::to_string(n)); }

void add_ini_font_style(std::string& list, TFontStyles styles) { add_ini_number(list, font_style_to_int(styles)); }

// ---- fixed-layout texts --------------------------------------------------------------

TDateTime convert_to_date_time(const char* text, bool* failed) {
  // On any failure the result is the current date and time, and *failed is set when failed is not
  // null.
  auto fail = [&] {
    if (failed != nullptr) *failed = true;
    return Now();
  };
  // Only the first six characters are read; the rest of the text is ignored.
  if (text == nullptr || std::strlen(text) < 6) return fail();
  auto two = [&](int at) {
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int yy = two(0), mm = two(2), dd = two(4);
  // Days up to 31 pass here; TryEncodeDate then rejects a day the month lacks, such as 31 in
  // April.
  if (yy < 0 || mm < 1 || mm > 12 || dd < 1 || dd > 31) return fail();
  TDateTime date = 0;
  // Two-digit years 00..59 map to 2000..2059 and 60..99 to 1960..1999, so "59" gives 2059 and "60"
  // gives 1960.
  const auto year = static_cast<unsigned short>(yy < 60 ? 2000 + yy : 1900 + yy);
  if (!TryEncodeDate(year, static_cast<unsigned short>(mm), static_cast<unsigned short>(dd), date)) return fail();
  if (failed != nullptr) *failed = false;
  return date;
}

std::string extract_tab_string(const char* text, int index, char separator) {
  if (text == nullptr) return {};
  const char* p = text;
  // Each step moves past one separator, and an index of 0 or below takes the first field. For
  // "a\tb\tc" with a tab, index 1 gives "b" and index 3 gives empty text.
  for (int skipped = 0; skipped < index; ++skipped) {
    p = std::strchr(p, separator);
    if (p == nullptr) return {};
    ++p;
  }
  const char* end = std::strchr(p, separator);
  // The last field runs to the end of the text.
  return end == nullptr ? std::string(p) : std::string(p, end);
}

int extract_tab_int(const char* text, int index, char separator) {
  // A missing or non-numeric field gives 0.
  return leading_whole_number(extract_tab_string(text, index, separator).c_str());
}

// ---- printers and shell --------------------------------------------------------------

namespace {

// The print service's state of a stopped queue.
constexpr int kQueueStopped = 5;

// The index of the queue of the name in the printer object's list; -1 when it is not there.
int queue_index(TPrinter* printer, const UnicodeString& name) {
  // Names are compared exactly, and the first match wins.
  const std::vector<UnicodeString>& names = printer->Printers();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Whether one of the service's reasons for the queue's state ends with the suffix.
bool has_reason(const TPrintQueue& queue, const std::string& suffix) {
  // Matches on the suffix, so any reason that ends in the given text counts.
  for (const std::string& reason : queue.stateReasons)
    if (reason.size() >= suffix.size() && reason.compare(reason.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  return false;
}

}  // namespace

void get_printer_data(TPrinter* printer, int index, UnicodeString* name, UnicodeString* port) {
  if (printer == nullptr) return;
  try {
    // The selection stays on the printer object even when no queue follows. An index the object
    // rejects throws and leaves the strings as they were.
    printer->SetPrinterIndex(index);
    const TPrintQueue* queue = printer->Queue();
    if (queue == nullptr) return;
    if (name != nullptr) *name = queue->name;
    if (port != nullptr) *port = queue->port;
  } catch (const Exception&) {
    // Out of range: the strings stay as they were.
  }
}

TPrinter* get_system_default_printer_name(UnicodeString& name) {
  // name stays unchanged when there is no default queue.
  const TPrintQueue* queue = Printer()->DefaultQueue();
  if (queue == nullptr) return nullptr;
  name = queue->name;
  return Printer();
}

TPrinter* set_system_default_printer() {
  try {
    UnicodeString name;
    TPrinter* printer = get_system_default_printer_name(name);
    if (printer == nullptr) return nullptr;
    const int index = queue_index(printer, name);
    // A default missing from the object's list leaves its current printer as it was, and the
    // object is still returned.
    if (index >= 0) printer->SetPrinterIndex(index);
    return printer;
  } catch (const Exception& error) {
    MessageBoxW(nullptr, error.Message.c_str(), u"B\u0142\u0105d", MB_ICONERROR | MB_OK);
    return nullptr;
  }
}

bool get_default_printer_name(char16_t* buffer, unsigned long* size) {
  if (size == nullptr) return false;
  UnicodeString name;
  if (get_system_default_printer_name(name) == nullptr) return false;
  // The terminator is counted: a default named "Lab" needs 4, so *size 3 fails and is set to 4.
  const unsigned long needed = static_cast<unsigned long>(name.Length()) + 1;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return false;
  }
  // Copies the name together with the terminator that c_str provides.
  std::copy_n(name.c_str(), needed, buffer);
  *size = needed;
  return true;
}

int get_system_printers_count() {
  TPrinter* printer = Printer();
  return printer != nullptr ? static_cast<int>(printer->Printers().size()) : 0;
}

bool is_printer_ready(TPrinter* printer, PRINTER_STATUS* status) {
  if (printer == nullptr) {
    if (status != nullptr) *status = PS_NO_PRINTER;
    return false;
  }
  const TPrintQueue* queue = printer->Queue();
  // Returns before the status is written, so the caller's status keeps its prior value.
  if (queue == nullptr) return false;  // no queue to ask
  PRINTER_STATUS state = PS_READY;
  // The checks run in this order, so a queue that is offline and paused reports offline, and a
  // paused one that refuses jobs reports paused.
  if (has_reason(*queue, "offline-report") || has_reason(*queue, "offline"))
    state = PS_OFFLINE;
  else if (queue->state == kQueueStopped || has_reason(*queue, "paused"))
    state = PS_PAUSED;
  else if (!queue->acceptingJobs || has_reason(*queue, "-error"))
    state = PS_ERROR;
  if (status != nullptr) *status = state;
  return state == PS_READY;
}

bool get_default_browser(UnicodeString& result, const UnicodeString& extension) {
  // The handler of a file of the extension: a file of that name is made for the question.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // The extension is given without its dot; the file stays empty and only has to exist.
  const std::filesystem::path file = folder / ("tmp." + to_utf8(extension));
  {
    // The stream closes at the end of this block, before the shell is asked.
    std::ofstream made(file);
    if (!made) return false;
  }
  char16_t found[MAX_PATH] = {};
  const HINSTANCE answer = FindExecutableW(file.u16string().c_str(), nullptr, found);
  std::error_code ignored;
  // The file is removed before the answer is checked, and a failure to remove it is ignored.
  std::filesystem::remove(file, ignored);
  // Shell results of 32 or less are errors; an empty path also counts as no handler.
  if (win::shell_result(answer) <= 32 || found[0] == u'\0') return false;
  result = UnicodeString(found);
  return true;
}

bool browse_to_file(const UnicodeString& path) {
  if (path.IsEmpty()) return false;
  // The desktop's file browser on the file's folder.
  const std::u16string folder = std::filesystem::path(to_utf8(path)).parent_path().u16string();
  return win::shell_result(ShellExecuteW(nullptr, u"open", folder.empty() ? u"." : folder.c_str(), nullptr,
                                         nullptr, SW_SHOWNORMAL)) > 32;
}

// ---- insert mode ------------------------------------------------------------------

bool check_replace_insert_mode(bool insert, WORD& key, TShiftState shift) {
  // Another key, any of Shift, Alt or Ctrl, or no message handler returns false and leaves the key
  // unchanged.
  if (key != VK_INSERT || (shift & (ssShift | ssAlt | ssCtrl)) != 0 || !Application->OnMessage) return false;
  MSG message;
  message.message = WM_QV_INSERT_MODE_SWITCH;
  message.wParam = 0;
  // lParam is 0 when insert is true and 1 otherwise; wParam stays 0.
  message.lParam = insert ? 0 : 1;
  bool handled = false;
  Application->OnMessage(message, handled);
  if (!handled) return false;
  // The key is zeroed only when the handler reported the message handled.
  key = 0;
  return true;
}

void set_insert_mode(TWinControl* container, bool insert) {
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    // Recurses first, so a control that is both a container and a target sets its children before
    // itself.
    if (auto* w = dynamic_cast<TWinControl*>(c)) set_insert_mode(w, insert);
    if (auto* target = dynamic_cast<QV_insert_mode_target*>(c)) target->set_insert_mode(insert);
  }
}

// ---- keyboard and menus --------------------------------------------------------------

void PostKeyEx(TWinControl* control, WORD key, TShiftState shift) {
  if (control == nullptr) return;
  // state starts all zero, so only the requested keys and mouse buttons read as down (bit 0x80).
  BYTE saved[256], state[256] = {};
  GetKeyboardState(saved);
  if (shift & ssShift) state[VK_SHIFT] = 0x80;
  if (shift & ssAlt) state[VK_MENU] = 0x80;
  if (shift & ssCtrl) state[VK_CONTROL] = 0x80;
  if (shift & ssLeft) state[VK_LBUTTON] = 0x80;
  if (shift & ssRight) state[VK_RBUTTON] = 0x80;
  if (shift & ssMiddle) state[VK_MBUTTON] = 0x80;
  SetKeyboardState(state);
  const bool alt = (shift & ssAlt) != 0;
  // The whole key code 0 ... 255: the punctuation keys of many layouts lie above 127.
  const auto code = static_cast<WPARAM>(key & 0xFF);
  // The scan code goes in bits 16..23 of lParam. 0x20000000 is the context bit that marks Alt, and
  // the key up adds 0xC0000000 for the previous-state and transition bits.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, 0)) << 16;
  HWND window = control->Handle();
  PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, code, scan | (alt ? 0x20000000 : 0));
  PostMessageW(window, alt ? WM_SYSKEYUP : WM_KEYUP, code,
               static_cast<LPARAM>(static_cast<std::uint32_t>(scan | (alt ? 0x20000000 : 0) | 0xC0000000u)));
  // Messages are processed before the saved state is restored, so the posted keys are handled
  // under the synthetic modifiers; restoring first would show the control the real ones.
  Application->ProcessMessages();
  SetKeyboardState(saved);
}

WORD GetCharFromVirtualKey(WORD key) {
  BYTE state[256];
  GetKeyboardState(state);
  WORD out[2] = {0, 0};
  // ToAscii gives 1 for one character, whose low byte is returned, and 2 when a dead key could not
  // combine, where the first entry is returned. Any other count gives 0.
  const int n = ToAscii(key, MapVirtualKeyW(key, 0), state, out, 0);
  if (n == 1) return static_cast<WORD>(out[0] & 0xFF);
  if (n == 2) return out[0];
  return 0;
}

void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, unsigned) {
  if (item == nullptr || canvas == nullptr) return;
  // The owner-draw handler is detached while the default drawing runs and is moved back
  // afterwards.
  auto saved = std::move(item->OnAdvancedDrawItem);
  item->OnAdvancedDrawItem = nullptr;
  canvas->FillRect(rect);
  // The caption starts 24 pixels in and is centred vertically; the clear brush keeps the text from
  // painting over the fill.
  TRect text(rect.left + 24, rect.top, rect.right, rect.bottom);
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  canvas->TextRect(text, item->Caption, DT_SINGLELINE | DT_VCENTER);
  item->OnAdvancedDrawItem = std::move(saved);
}

// ---- other -------------------------------------------------------------------------

UnicodeString IndexCounter::get_text() {
  // A negative count gives empty text. Letter Z with count 1 returns "Z" and then moves to A with
  // count 2, so the next call gives "AA".
  UnicodeString text(std::u16string(static_cast<std::size_t>(count < 0 ? 0 : count), letter));
  if (letter >= u'Z') {
    letter = u'A';
    ++count;
  } else {
    ++letter;
  }
  return text;
}

TMemoryStream* take_png_from_canvas(TCanvas* canvas, const TRect& rect) {
  if (canvas == nullptr || canvas->Handle() == nullptr) return nullptr;
  TPngImage png;
  // The bitmap is sized to the area before the copy; CAPTUREBLT asks for layered windows to be
  // included.
  png.bitmap()->SetSize(rect.Width(), rect.Height());
  // A failed copy returns null, and no stream is made.
  if (!BitBlt(png.bitmap()->Canvas()->Handle(), 0, 0, rect.Width(), rect.Height(), canvas->Handle(), rect.left, rect.top,
              SRCCOPY | CAPTUREBLT))
    return nullptr;
  auto* stream = new TMemoryStream;
  png.SaveToStream(stream);
  // Rewound so the caller reads the image from its start; the caller must delete the stream.
  stream->SetPosition(0);
  return stream;
}
