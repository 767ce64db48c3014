// The session steps in the windows: forms found by name or caption among the screen's
// forms, their components by name or shown text among what the form owns and the user
// sees.
#include "platform/vcl/WindowDriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "platform/win/utf.h"

namespace vcl_driver {

namespace {

std::vector<PressHandler>& pressHandlers() {
  static std::vector<PressHandler> list;
  return list;
}
std::vector<NameHandler>& nameHandlers() {
  static std::vector<NameHandler> list;
  return list;
}
std::vector<ColumnHandler>& columnHandlers() {
  static std::vector<ColumnHandler> list;
  return list;
}

// The files that the plug-in asked to open in their default programs since the last step.
std::vector<std::string>& openedFiles() {
  static std::vector<std::string> files;
  return files;
}

std::string utf8(const UnicodeString& text) { return win::to_utf8(text.str()); }

// The text a user reads: without the '&' of an accelerator.
UnicodeString shown(const UnicodeString& text) {
  std::u16string out;
  for (char16_t c : text.str())
    if (c != u'&') out += c;
  return UnicodeString(out);
}

// Whether the component is known by the label: its name, or the name a control
// library gives it.
bool named(TComponent* component, const UnicodeString& label) {
  if (component->Name() == label) return true;
  for (const NameHandler& handler : nameHandlers())
    if (handler(component) == label) return true;
  return false;
}

// Set when a component matched but a user could not press it.
thread_local bool g_unpressable = false;

bool pressMenuOrControl(TComponent* component, const UnicodeString& label) {
  if (auto* item = dynamic_cast<TMenuItem*>(component)) {
    if (!named(component, label) && shown(item->Caption) != label) return false;
    if (!item->Enabled || !item->Visible) {
      g_unpressable = true;
      return false;
    }
    item->Click();
    return true;
  }
  if (auto* control = dynamic_cast<TControl*>(component)) {
    // A button that shows only a picture is known by its hint.
    if (!named(component, label) && shown(control->Caption()) != label &&
        !(control->Caption().IsEmpty() && control->Hint() == label))
      return false;
    if (!control->Enabled()) {
      g_unpressable = true;
      return false;
    }
    vcl_test::click(control);
    return true;
  }
  return false;
}

// Everything the component owns, depth first.
void collect(TComponent* owner, std::vector<TComponent*>& out) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    out.push_back(owner->Components(i));
    collect(owner->Components(i), out);
  }
}

// The forms that the control holds among its child controls, at any depth (the views
// that a window embeds).
void collectEmbedded(TWinControl* control, std::vector<TCustomForm*>& out) {
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i))) {
      if (auto* form = dynamic_cast<TCustomForm*>(child)) out.push_back(form);
      collectEmbedded(child, out);
    }
}

// Everything of the window: what the form owns, and what the views it embeds own.
std::vector<TComponent*> windowComponents(TCustomForm* form) {
  std::vector<TComponent*> all;
  collect(form, all);
  std::vector<TCustomForm*> embedded;
  collectEmbedded(form, embedded);
  for (TCustomForm* view : embedded)
    if (std::find(all.begin(), all.end(), view) == all.end()) {
      all.push_back(view);
      collect(view, all);
    }
  return all;
}

// What the window holds and the user sees.
std::vector<TComponent*> seenComponents(TCustomForm* form) {
  const std::vector<TComponent*> all = windowComponents(form);
  std::vector<TComponent*> out;
  for (TComponent* component : all)
    if (user_sees(component)) out.push_back(component);
  return out;
}

// A shown window by name or caption, or a form that a shown window holds by name.
TCustomForm* findForm(const std::string& name) {
  const UnicodeString wanted(win::from_utf8(name));
  for (TCustomForm* form : Screen->forms)
    if (form->Name() == wanted || form->Caption() == wanted) return form;
  for (TCustomForm* form : Screen->forms) {
    std::vector<TCustomForm*> embedded;
    collectEmbedded(form, embedded);
    for (TCustomForm* view : embedded)
      if (view->Name() == wanted) return view;
  }
  return nullptr;
}

// At most `count` words of an argument; a word in double quotes may hold blanks, and the
// last one takes the rest of the line (without the quotes around it).
std::vector<std::string> split(const std::string& argument, std::size_t count) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < argument.size()) {
    while (i < argument.size() && argument[i] == ' ') ++i;
    if (i == argument.size()) break;
    if (out.size() + 1 == count) {
      std::string last = argument.substr(i);
      if (last.size() >= 2 && last.front() == '"' && last.back() == '"') last = last.substr(1, last.size() - 2);
      out.push_back(last);
      break;
    }
    if (argument[i] == '"') {
      const std::size_t end = argument.find('"', i + 1);
      out.push_back(argument.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? argument.size() : end + 1;
    } else {
      const std::size_t end = std::min(argument.find(' ', i), argument.size());
      out.push_back(argument.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// The words of a step whose first word names a window (at most `count`, the last taking
// the rest): the window, or null with the reason when fewer than `needed` words came
// (`usage` says which) or no such window is open.
TCustomForm* windowOfStep(const std::string& argument, std::size_t count, std::size_t needed, const char* usage,
                          std::vector<std::string>& parts, std::string& message) {
  parts = split(argument, count);
  if (parts.size() < std::max<std::size_t>(needed, 1)) {
    message = std::string("needs ") + usage;
    return nullptr;
  }
  TCustomForm* form = findForm(parts[0]);
  if (form == nullptr) message = "no window \"" + parts[0] + "\" is open";
  return form;
}

// "FORM rest": the form and the rest of the argument.
TCustomForm* splitForm(const std::string& argument, std::string& rest, std::string& message) {
  std::vector<std::string> parts;
  TCustomForm* form = windowOfStep(argument, 2, 1, "a window", parts, message);
  rest = parts.size() > 1 ? parts[1] : std::string();
  return form;
}

bool press(const std::string& argument, std::string& message) {
  std::string label;
  TCustomForm* form = splitForm(argument, label, message);
  if (form == nullptr) return false;
  const UnicodeString wanted(win::from_utf8(label));
  g_unpressable = false;
  for (TComponent* component : windowComponents(form)) {
    for (const PressHandler& handler : pressHandlers())
      if (handler(component, wanted)) return true;
    if (user_sees(component) && pressMenuOrControl(component, wanted)) return true;
  }
  message = g_unpressable ? "\"" + label + "\" is disabled" : "the window shows nothing named \"" + label + "\"";
  return false;
}

// The control a label names: the nearest focusable control beside it on its right, on
// the same line, in the same parent.
TWinControl* besideLabel(TLabel* label) {
  TWinControl* parent = label->Parent();
  if (parent == nullptr) return nullptr;
  TWinControl* best = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (control == nullptr || !control->Showing() || control->Left() < label->Left() + label->Width() - 1) continue;
    const bool sameLine = control->Top() < label->Top() + label->Height() && label->Top() < control->Top() + control->Height();
    if (sameLine && (best == nullptr || control->Left() < best->Left())) best = control;
  }
  return best;
}

// A label's text as the user names the control by it: with or without its colon.
bool labelReads(const UnicodeString& caption, const UnicodeString& wanted) {
  const std::u16string text = shown(caption).str();
  return text == wanted.str() || (!text.empty() && text.back() == u':' && text.substr(0, text.size() - 1) == wanted.str());
}

// A control the user sees, by its name or by the label in front of it.
TWinControl* findControl(TCustomForm* form, const std::string& name, std::string& message) {
  const UnicodeString wanted(win::from_utf8(name));
  const std::vector<TComponent*> components = seenComponents(form);
  for (TComponent* component : components)
    if (auto* control = dynamic_cast<TWinControl*>(component); control != nullptr && named(component, wanted))
      return control;
  for (TComponent* component : components)
    if (auto* label = dynamic_cast<TLabel*>(component); label != nullptr && labelReads(label->Caption(), wanted))
      if (TWinControl* control = besideLabel(label)) return control;
  message = "the window shows no control named or labelled \"" + name + "\"";
  return nullptr;
}

void selectAll(TWinControl* control) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SelectAll();
  if (auto* combo = dynamic_cast<TComboBox*>(control)) combo->SelectAll();
}

bool focusFor(TWinControl* control, const std::string& name, std::string& message) {
  if (!control->CanFocus()) {
    message = "\"" + name + "\" is disabled";
    return false;
  }
  vcl_test::focus(control);
  if (!control->Focused()) {
    message = "\"" + name + "\" does not take the focus";
    return false;
  }
  return true;
}

// type FORM CONTROL TEXT: the control takes the focus, its text is selected and replaced
// by the typed one, and Tab leaves it (so that it commits the value).
bool typeText(const std::string& argument, std::string& message) {
  std::vector<std::string> parts;
  TCustomForm* form = windowOfStep(argument, 3, 2, "a window, a control and the text", parts, message);
  if (form == nullptr) return false;
  TWinControl* control = findControl(form, parts[1], message);
  if (control == nullptr || !focusFor(control, parts[1], message)) return false;
  TCustomForm* top = GetParentForm(control);
  selectAll(control);
  vcl_test::type(top, UnicodeString(win::from_utf8(parts.size() > 2 ? parts[2] : std::string())));
  vcl_test::key(top, VK_TAB);
  vcl_test::pump();
  return true;
}

// A number of the text that is at least 0; -1 when it is none.
long wholeNumber(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return text.empty() || *end != '\0' || value < 0 ? -1 : value;
}

TCustomGrid* findGrid(TCustomForm* form, const std::string& name, std::string& message) {
  const UnicodeString wanted(win::from_utf8(name));
  for (TComponent* component : seenComponents(form))
    if (auto* grid = dynamic_cast<TCustomGrid*>(component); grid != nullptr && (name.empty() || named(grid, wanted)))
      return grid;
  message = name.empty() ? "the window has no grid" : "the window shows no grid named \"" + name + "\"";
  return nullptr;
}

// The grid's column by what its header shows, or by its number (0: the first column).
int findColumn(TCustomGrid* grid, const std::string& caption) {
  const UnicodeString wanted(win::from_utf8(caption));
  for (const ColumnHandler& handler : columnHandlers())
    if (const int col = handler(grid, wanted); col >= 0) return col;
  if (auto* strings = dynamic_cast<TStringGrid*>(grid); strings != nullptr && grid->FixedRows() > 0)
    for (int col = 0; col < grid->ColCount(); ++col)
      if (strings->Cells(col, 0) == wanted) return col;
  const long number = wholeNumber(caption);
  return number >= 0 && number < grid->ColCount() ? static_cast<int>(number) : -1;
}

// The grid row of a session's row number, counted from the first row under the header.
int gridRow(TCustomGrid* grid, const std::string& text, std::string& message) {
  const long row = wholeNumber(text);
  if (row < 0) {
    message = "\"" + text + "\" is not a row number";
    return -1;
  }
  if (row >= grid->RowCount() - grid->FixedRows()) {
    message = "the grid has no row " + text;
    return -1;
  }
  return grid->FixedRows() + static_cast<int>(row);
}

void clickCell(TCustomGrid* grid, int col, int row, bool twice) {
  const TRect cell = grid->CellRect(col, row);
  const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
  if (twice)
    vcl_test::double_click(grid, x, y);
  else
    vcl_test::click(grid, x, y);
  // A grid opens its editor from a posted message.
  vcl_test::pump();
}

bool selectRow(const std::string& argument, std::string& message) {
  std::string row_text;
  TCustomForm* form = splitForm(argument, row_text, message);
  if (form == nullptr) return false;
  TCustomGrid* grid = findGrid(form, std::string(), message);
  if (grid == nullptr) return false;
  const int row = gridRow(grid, row_text, message);
  if (row < 0) return false;
  // The widest column's cell: a text a user clicks, not a check box or a button.
  int col = grid->FixedCols();
  for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
    if (grid->ColWidths(c) > grid->ColWidths(col)) col = c;
  clickCell(grid, col, row, false);
  return true;
}

// Picks the item of a drop-down list that shows the text, with the keys.
bool pickItem(TCustomForm* form, TComboBox* combo, const UnicodeString& text, std::string& message) {
  int index = -1;
  for (int i = 0; i < combo->Items()->Count() && index < 0; ++i)
    if (combo->Items()->Strings(i) == text) index = i;
  if (index < 0) {
    message = "the list offers no \"" + utf8(text) + "\"";
    vcl_test::key(form, VK_ESCAPE);
    return false;
  }
  if (!combo->DroppedDown()) vcl_test::key(form, VK_F4);
  vcl_test::key(form, VK_HOME);
  for (int i = 0; i < index; ++i) vcl_test::key(form, VK_DOWN);
  vcl_test::key(form, VK_RETURN);
  return true;
}

// edit-cell FORM GRID ROW COLUMN TEXT: the cell is clicked and double-clicked, as a user
// opens its editor; a drop-down list picks the item showing the text, an edit gets the
// text typed over its own; Enter ends the edit.
bool editCell(const std::string& argument, std::string& message) {
  std::vector<std::string> parts;
  TCustomForm* form = windowOfStep(argument, 5, 4, "a window, a grid, a row, a column and the text", parts, message);
  if (form == nullptr) return false;
  TCustomGrid* grid = findGrid(form, parts[1], message);
  if (grid == nullptr) return false;
  const int row = gridRow(grid, parts[2], message);
  if (row < 0) return false;
  const int col = findColumn(grid, parts[3]);
  if (col < 0) {
    message = "the grid shows no column \"" + parts[3] + "\"";
    return false;
  }
  TCustomForm* top = GetParentForm(grid);
  clickCell(grid, col, row, false);
  clickCell(grid, col, row, true);
  TWinControl* editor = top->ActiveControl();
  if (editor == nullptr || editor == grid || !editor->Showing()) {
    message = "the cell at row " + parts[2] + ", column \"" + parts[3] + "\" opens no editor";
    return false;
  }
  const UnicodeString text(win::from_utf8(parts.size() > 4 ? parts[4] : std::string()));
  auto* combo = dynamic_cast<TComboBox*>(editor);
  if (combo != nullptr && combo->Style() != TComboBoxStyle::csDropDown && combo->Style() != TComboBoxStyle::csSimple) {
    if (!pickItem(top, combo, text, message)) return false;
  } else {
    // A list of suggestions that dropped out closes first.
    if (combo != nullptr && combo->DroppedDown()) vcl_test::key(top, VK_ESCAPE);
    selectAll(editor);
    vcl_test::type(top, text);
    vcl_test::key(top, VK_RETURN);
  }
  vcl_test::pump();
  return true;
}

bool answer(const std::string& argument, std::string& message) {
  static const std::pair<const char*, int> kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
  for (const auto& [name, id] : kAnswers)
    if (argument == name) {
      win::script_message_box_answers({id});
      return true;
    }
  message = "needs yes, no, ok or cancel";
  return false;
}

bool saveWindow(const std::string& argument, std::string& message) {
  std::string path;
  TCustomForm* form = splitForm(argument, path, message);
  if (form == nullptr) return false;
  vcl_test::pump();
  if (path.empty() || !vcl_test::save_png(form, path, true)) {
    message = "cannot save the picture \"" + path + "\"";
    return false;
  }
  return true;
}

// wait MS: the windows' clock moves on by the time, in slices, with the messages and
// timers of each slice handled.
bool wait(const std::string& argument, std::string& message) {
  constexpr long kSlice = 50;
  constexpr long kLongest = 600000;
  const long total = wholeNumber(argument);
  if (total < 0 || total > kLongest) {
    message = "needs a time in milliseconds, at most " + std::to_string(kLongest);
    return false;
  }
  vcl_test::pump();
  for (long passed = 0; passed < total; passed += kSlice)
    vcl_test::advance(static_cast<DWORD>(std::min(kSlice, total - passed)));
  return true;
}

bool close(const std::string& argument, std::string& message) {
  std::string rest;
  TCustomForm* form = splitForm(argument, rest, message);
  if (form == nullptr) return false;
  form->Close();
  return true;
}

bool driver(const char* command, const char* argument, char* message, int capacity) {
  std::string why;
  bool done = false;
  openedFiles().clear();
  try {
    done = run(command != nullptr ? command : "", argument != nullptr ? argument : "", why);
  } catch (const std::exception& error) {
    why = error.what();
  } catch (...) {
    why = "the step failed";
  }
  if (done) {
    why.clear();
    for (const std::string& file : openedFiles())
      why += (why.empty() ? "" : "\n") + std::string("the plug-in opens ") + file +
             " in its default program (not started in a session)";
  }
  if (message != nullptr && capacity > 0) {
    const std::size_t n = std::min(why.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(message, why.data(), n);
    message[n] = '\0';
  }
  return done;
}

}  // namespace

bool user_sees(TComponent* component) {
  for (TComponent* c = component; c != nullptr; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c)) return control->Showing();
  return true;
}

void add_press_handler(PressHandler handler) { pressHandlers().push_back(std::move(handler)); }

void add_name_handler(NameHandler handler) { nameHandlers().push_back(std::move(handler)); }

void add_column_handler(ColumnHandler handler) { columnHandlers().push_back(std::move(handler)); }

void offer_to_host() {
  static const bool offered = [] {
    void* main_program = dlopen(nullptr, RTLD_NOW);
    using Register = void (*)(Driver);
    auto found = reinterpret_cast<Register>(main_program != nullptr ? dlsym(main_program, "ostrel_window_driver") : nullptr);
    if (main_program != nullptr) dlclose(main_program);
    if (found == nullptr) return false;
    found(driver);
    // The host is scripted: nobody looks at a program that the plug-in would start.
    win::set_shell_open_handler([](const std::u16string& target) {
      openedFiles().push_back(win::to_utf8(target));
      return true;
    });
    return true;
  }();
  (void)offered;
}

bool run(const std::string& command, const std::string& argument, std::string& message) {
  if (command == "press") return press(argument, message);
  if (command == "type") return typeText(argument, message);
  if (command == "edit-cell") return editCell(argument, message);
  if (command == "select-row") return selectRow(argument, message);
  if (command == "choose-file") {
    vcl_script::queue_file_choice(UnicodeString(win::from_utf8(argument)));
    return true;
  }
  if (command == "cancel-file") {
    vcl_script::queue_file_cancel();
    return true;
  }
  if (command == "answer") return answer(argument, message);
  if (command == "save-window") return saveWindow(argument, message);
  if (command == "close") return close(argument, message);
  if (command == "wait") return wait(argument, message);
  message = "unknown window step \"" + command + "\"";
  return false;
}

}  // namespace vcl_driver
