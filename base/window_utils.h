// Small window, message and keyboard helpers that the forms and controls share: a
// formatted message box, centring, button and line drawings, tab order and radio
// groups, one-line list strings for settings, fixed-layout text fields, printer and
// shell queries, the insert/overwrite mode of the edits, a synthetic key press, a
// label counter and a PNG snapshot of a canvas area.
#pragma once

#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

// Kind of a message box: 0 error, 1 warning, any other value plain.
using WIN_MESSAGE_type = int;
// The answer of is_printer_ready: 0 ready, 1 no printer object, 2 paused, 3 offline,
// 4 in error.
enum PRINTER_STATUS { PS_READY = 0, PS_NO_PRINTER = 1, PS_PAUSED = 2, PS_OFFLINE = 3, PS_ERROR = 4 };

// The edits and combo boxes of the component library take the insert or overwrite
// mode through this face; set_insert_mode walks a form for it.
class QV_insert_mode_target {
 public:
  virtual ~QV_insert_mode_target() = default;
  virtual void set_insert_mode(bool insert) = 0;
};

// Messages and windows.
// Formats with printf's rules into at most 503 characters and shows the text in a
// message box owned by the form's window: kind 0 "Błąd" with the error icon and OK,
// kind 1 "Uwaga" with the question icon, OK and Cancel, any other kind no caption and
// OK. Answers the box's result. The format is the caller's own text, never a text
// from outside.
int show_message(WIN_MESSAGE_type kind, TCustomForm* form, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Moves the window, without resizing it, to the middle of the screen horizontally and
// one third of the free height from the top.
void center_window(TControl* window);
// (total - size) / 2; total -1 stands for the screen's width or height.
int get_center_x_left(int width, int total);
int get_center_y_top(int height, int total);
// target = source grown by dx on the left and right and dy at the top and bottom;
// answers the new top.
int resize_rect(TRect& target, const TRect& source, int dx, int dy);
void draw_c_line(TCanvas* canvas, TColor colour, const TRect& rect);
// A 3D button face, sunken when pressed.
void draw_button(TCanvas* canvas, bool pressed, const TRect& rect);

// Dialog controls.
// The next (or previous) control with a tab stop after `current` among the form's
// controls in tab order, wrapping around; null for a null form, a control not in the
// form, or when no control has a tab stop.
TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward);
// The tag of the first checked radio button among the direct children; -1 when none.
int get_active_radio(TWinControl* container);
void set_active_radio(TWinControl* container, int tag);
// Every radio button, check box and button child gets the width client width - 4 - left.
void update_groupbox_size(TWinControl* container);

// List strings: items separated by a separator (default ","), written with one space.
std::string get_ini_string(std::string& list, const char* separator = nullptr);
UnicodeString get_ini_string(UnicodeString& list, const char16_t* separator = nullptr);
// The number of the first item (as atol reads it, past int's range its bound), which
// leaves the list; the fallback for an empty list.
int get_ini_number(std::string& list, int fallback);
TFontStyles get_ini_font_style(std::string& list);
int font_style_to_int(TFontStyles styles);
TFontStyles int_to_font_style(int n);
void add_ini_string(std::string& list, const char* item, const char* separator = nullptr);
void add_ini_string(std::string& list, const std::string& item);
void add_ini_number(std::string& list, int n);
void add_ini_font_style(std::string& list, TFontStyles styles);

// Fixed-layout texts.
// The date of the first six characters read as YYMMDD (years below 60 in 2000 + YY,
// others in 1900 + YY); `failed` cleared. A text shorter than six characters, a month
// outside 1..12 or a day the month lacks sets `failed` and gives the current date and
// time.
TDateTime convert_to_date_time(const char* text, bool* failed);
// The field after `index` separators, up to the next separator; empty when the text
// has fewer separators.
std::string extract_tab_string(const char* text, int index, char separator);
// The number of that field, as atol reads it (0 for none; past int's range its bound).
int extract_tab_int(const char* text, int index, char separator);

class TPrinter;

// Printers, through the VCL printer object over the system's print service; with no
// print service or no queue they answer "none" (0, false, null).
// Selects printer `index` and gives its device name and port (either may be null); an
// index outside the list leaves both as they were.
void get_printer_data(TPrinter* printer, int index, UnicodeString* name, UnicodeString* port);
// The default printer's name into `name`; the printer object, or null without a default.
TPrinter* get_system_default_printer_name(UnicodeString& name);
// Makes the default printer the printer object's current one when it is in its list; the
// printer object, or null without a default (an exception is shown in an error box).
TPrinter* set_system_default_printer();
// The default printer's name into the buffer of *size characters: false, with *size the
// characters needed (the terminator counted), when it is null or too small, and false
// without a default printer.
bool get_default_printer_name(char16_t* buffer, unsigned long* size);
int get_system_printers_count();
// Whether the printer's current queue is ready; status: 3 offline, 2 paused (or stopped),
// 4 in error (or refusing jobs), 0 ready. A null printer gives status 1; a printer object
// without a queue gives false and leaves the status.
bool is_printer_ready(TPrinter* printer, PRINTER_STATUS* status);

// Shell, through the desktop's default handlers (xdg).
// The program that opens files of the extension (given without its dot), found by asking
// for the handler of a file "tmp." + extension made for the question in the temporary
// folder; true when there is one.
bool get_default_browser(UnicodeString& result, const UnicodeString& extension);
// Opens the desktop's file browser on the file's folder; true when it started.
bool browse_to_file(const UnicodeString& path);

// Insert mode.
// For the Insert key without Shift, Alt and Ctrl, while the application has a message
// event: offers the event message 5032 with lParam 1 for overwrite mode (0 for insert);
// when the event handles it, clears the key and answers true.
bool check_replace_insert_mode(bool insert, WORD& key, TShiftState shift);
// Sets the mode on every edit and combo box inside the container, at any depth.
void set_insert_mode(TWinControl* container, bool insert);
// The private messages of the insert mode (the query of a new form, the Insert key).
constexpr UINT WM_QV_INSERT_MODE_QUERY = 5028;
constexpr UINT WM_QV_INSERT_MODE_SWITCH = 5032;

// Keyboard and menus.
// Posts key down and key up of the key to the control under a keyboard state with only
// the keys of `shift` down, processes the messages, restores the keyboard state.
void PostKeyEx(TWinControl* control, WORD key, TShiftState shift);
// The character of the key under the current keyboard state; 0 when none.
WORD GetCharFromVirtualKey(WORD key);
// Draws the item the default way from inside its owner-draw handler.
void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, unsigned state);

// A label generator: A ... Z, AA, BB ... ZZ, AAA ...
struct IndexCounter {
  char16_t letter = u'A';
  int count = 1;
  // The current letter repeated count times; then the next letter.
  UnicodeString get_text();
};

// The canvas area as a PNG image in a new memory stream that the caller owns; null for
// a canvas without a device context.
TMemoryStream* take_png_from_canvas(TCanvas* canvas, const TRect& rect);
