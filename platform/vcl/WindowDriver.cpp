// The session steps in the windows: forms found by name or caption among the screen's
// forms, their components by name or shown text among what the form owns and the user
// sees.
#include "platform/vcl/WindowDriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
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
std::vector<MenuOpener>& menuOpeners() {
  static std::vector<MenuOpener> list;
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
std::vector<CellTextHandler>& cellTextHandlers() {
  static std::vector<CellTextHandler> list;
  return list;
}

// The files that the plug-in asked to open in their default programs since the last step.
std::vector<std::string>& openedFiles() {
  static std::vector<std::string> files;
  return files;
}

// The last answer to the host, and how much of it the host has fetched: the rest did not
// fit its capacity.
struct Answer {
  std::string text;
  std::size_t sent = 0;
};
Answer& lastAnswer() {
  static Answer answer;
  return answer;
}

// A function that the process's executable exports; null when it exports none.
void* hostFunction(const char* name) {
  void* main_program = dlopen(nullptr, RTLD_NOW);
  void* found = main_program != nullptr ? dlsym(main_program, name) : nullptr;
  if (main_program != nullptr) dlclose(main_program);
  return found;
}

// The host's function told that a modal dialog with kept steps opened, by its name; null
// when the host takes no steps in dialogs.
using DialogOpened = void (*)(const char* name);
DialogOpened dialogOpened() {
  static const auto opened = reinterpret_cast<DialogOpened>(hostFunction("ostrel_dialog_opened"));
  return opened;
}

std::string utf8(const UnicodeString& text) { return win::to_utf8(text.str()); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The text a user reads: without the '&' of an accelerator.
UnicodeString shown(const UnicodeString& text) {
  std::u16string out;
  for (char16_t c : text.str())
    if (c != u'&') out += c;
  return UnicodeString(out);
}

// Whether the text shows the words (and, with the colon allowed, the words and a colon),
// told without a copy of the text: a caption may be as long as a test's name.
bool shows(const UnicodeString& text, std::u16string_view words, bool colon = false) {
  std::size_t at = 0;
  for (char16_t c : text.view()) {
    if (c == u'&') continue;
    if (at < words.size() && c == words[at]) {
      ++at;
    } else if (colon && at == words.size() && c == u':') {
      colon = false;
      ++at;
    } else {
      return false;
    }
  }
  return at == words.size() || at == words.size() + 1;
}

// How a reason names a control: by what it shows, else its hint, else its name.
std::string nameOf(TControl* control) {
  UnicodeString text = shown(control->Caption());
  if (text.IsEmpty()) text = control->Hint();
  if (text.IsEmpty()) text = control->Name();
  return quoted(utf8(text));
}

// Whether the component is known by the label: its name, or the name a control
// library gives it.
bool named(TComponent* component, const UnicodeString& label) {
  if (component->Name() == label) return true;
  for (const NameHandler& handler : nameHandlers())
    if (handler(component) == label) return true;
  return false;
}

// A control a user clicks: a button (one that shows only a picture by its hint), a radio
// button, a check box.
bool pressControl(TControl* control, const UnicodeString& label, std::string& refusal) {
  if (!named(control, label) && !shows(control->Caption(), label.view()) &&
      !(control->Caption().IsEmpty() && control->Hint() == label))
    return false;
  if (!user_can_use(control)) {
    refusal = quoted(utf8(label)) + " is disabled";
    return false;
  }
  vcl_test::click(control);
  return true;
}

// The item in the open menu's items, or the item that shows the same caption there (a
// drop-down button may show copies of another menu's items); null when it is not there.
TMenuItem* itemIn(TMenuItem* items, TMenuItem* item) {
  TMenuItem* copy = nullptr;
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* each = items->Items(i);
    if (each == item) return each;
    if (TMenuItem* inside = itemIn(each, item)) {
      if (inside == item) return inside;
      if (copy == nullptr) copy = inside;
    }
    if (copy == nullptr && each->Caption == item->Caption) copy = each;
  }
  return copy;
}

// Picks the item in the open menu as a user does: only when it and the items it lies
// under show and are enabled.
MenuPick pickFromMenu(TPopupMenu& menu, TMenuItem* item) {
  TMenuItem* found = itemIn(menu.Items(), item);
  if (found == nullptr) return MenuPick::Missing;
  for (TMenuItem* each = found; each != nullptr && each != menu.Items(); each = each->ParentItem()) {
    if (!each->Visible) return MenuPick::Hidden;
    if (!each->Enabled) return MenuPick::Disabled;
  }
  found->Click();
  return MenuPick::Clicked;
}

// The popup menu whose items hold the item: the owner of its root item; null for an
// item of no popup menu.
TPopupMenu* menuOf(TMenuItem* item) {
  TMenuItem* root = item;
  while (root->ParentItem() != nullptr) root = root->ParentItem();
  return dynamic_cast<TPopupMenu*>(root->Owner());
}

// A menu item, picked as a user does: its menu opened by what opens it, then the item
// clicked in the open menu, where its menu's owner may have shown, hidden, enabled or
// disabled it as the menu opened.
bool pressMenuItem(TCustomForm* window, TMenuItem* item, const UnicodeString& label, std::string& refusal) {
  if (!named(item, label) && !shows(item->Caption, label.view())) return false;
  TPopupMenu* menu = menuOf(item);
  if (menu == nullptr) {
    refusal = quoted(utf8(label)) + " is in no menu that opens";
    return false;
  }
  auto pick = std::make_shared<MenuPick>(MenuPick::NotOpened);
  vcl_script::queue_popup([item, pick](TPopupMenu& open) { *pick = pickFromMenu(open, item); });
  return press_in_menu(window, menu, utf8(label), *pick, vcl_script::drop_popup_steps, refusal);
}

// The window system's own kinds: menu items and controls.
bool pressMenuOrControl(TCustomForm* window, TComponent* component, const UnicodeString& label, std::string& refusal) {
  if (auto* item = dynamic_cast<TMenuItem*>(component)) return pressMenuItem(window, item, label, refusal);
  if (auto* control = dynamic_cast<TControl*>(component))
    return user_sees(control) && pressControl(control, label, refusal);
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

// Whether a shown window is still open to the user: a modal dialog that has its result
// is not, as its loop closes it before the user acts again.
bool stillOpen(TCustomForm* form) { return !form->Modal() || form->ModalResult() == mrNone; }

// The modal dialog in which the host takes the steps it kept for it, while it takes them:
// the windows that were open when the dialog opened lie behind it, out of the user's
// reach, and the answers to message boxes and file dialogs are the block's own: the ones
// given before the dialog opened wait for the boxes after it, and the ones the block
// gives and nothing takes go with it.
class DialogScope {
 public:
  explicit DialogScope(TCustomForm& dialog) : dialog_(dialog), behind_(Screen->forms), previous_(current_) {
    std::erase(behind_, &dialog);
    win::swap_message_box_answers(answers_);
    vcl_script::swap_file_dialog_steps(fileSteps_);
    current_ = this;
  }
  ~DialogScope() {
    current_ = previous_;
    win::swap_message_box_answers(answers_);
    vcl_script::swap_file_dialog_steps(fileSteps_);
  }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

  // The scope of the steps being taken; null outside a dialog.
  static DialogScope* current() { return current_; }
  // Whether the window (or the window that embeds it) lies behind the dialog. Compared
  // by address only: a window freed meanwhile is never looked at.
  bool behind(TCustomForm* window) const {
    TCustomForm* top = GetParentForm(window);
    return std::find(behind_.begin(), behind_.end(), top != nullptr ? top : window) != behind_.end();
  }
  TCustomForm& dialog() const { return dialog_; }

 private:
  static inline DialogScope* current_ = nullptr;
  TCustomForm& dialog_;
  std::vector<TCustomForm*> behind_;
  DialogScope* previous_;
  // While the steps run: the answers given before the dialog opened, set aside.
  std::deque<int> answers_;
  std::deque<vcl_script::FileDialogStep> fileSteps_;
};

// How a reason names a window: by its name, else its caption.
std::string windowName(TCustomForm* form) {
  return quoted(utf8(!form->Name().IsEmpty() ? form->Name() : form->Caption()));
}

// A shown window by name or caption, or a form that a shown window holds by name, among
// those a step can reach; null with the reason when there is none.
TCustomForm* findForm(const std::string& name, std::string& message) {
  const UnicodeString wanted(win::from_utf8(name));
  std::vector<TCustomForm*> found;
  for (TCustomForm* form : Screen->forms)
    if (stillOpen(form) && (form->Name() == wanted || form->Caption() == wanted)) found.push_back(form);
  for (TCustomForm* form : Screen->forms) {
    if (!stillOpen(form)) continue;
    std::vector<TCustomForm*> embedded;
    collectEmbedded(form, embedded);
    for (TCustomForm* view : embedded)
      if (view->Name() == wanted) found.push_back(view);
  }
  const DialogScope* scope = DialogScope::current();
  for (TCustomForm* form : found)
    if (scope == nullptr || !scope->behind(form)) return form;
  if (found.empty())
    message = "no window " + quoted(name) + " is open";
  else
    message = "the window " + quoted(name) + " is behind the dialog " + windowName(&scope->dialog()) +
              ": the steps of a dialog block reach the dialog and the windows that it opens only";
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
  return findForm(parts[0], message);
}

// "FORM rest": the form and the rest of the argument.
TCustomForm* splitForm(const std::string& argument, std::string& rest, std::string& message) {
  std::vector<std::string> parts;
  TCustomForm* form = windowOfStep(argument, 2, 1, "a window", parts, message);
  rest = parts.size() > 1 ? parts[1] : std::string();
  return form;
}

// What a press found among the components it looked at.
enum class PressFound { Pressed, Refused, Nothing };

// Presses the first of the components that shows the text and that a user can press;
// Refused, with the reason naming the first one known by the text, when none could be.
PressFound pressAmong(TCustomForm* form, const std::vector<TComponent*>& components, const UnicodeString& wanted,
                      std::string& refusal) {
  for (TComponent* component : components) {
    std::string why;
    bool pressed = false;
    for (const PressHandler& handler : pressHandlers())
      if (!pressed && why.empty()) pressed = handler(form, component, wanted, why);
    if (!pressed && why.empty()) pressed = pressMenuOrControl(form, component, wanted, why);
    if (pressed) return PressFound::Pressed;
    if (refusal.empty()) refusal = why;
  }
  return refusal.empty() ? PressFound::Nothing : PressFound::Refused;
}

// Whether the component lies on the place: a control inside it, or a component (a menu
// item) whose first owner that is a control lies inside it or is the place.
bool liesOn(TComponent* component, TWinControl* place) {
  if (component == place) return false;
  TControl* control = nullptr;
  for (TComponent* c = component; c != nullptr && control == nullptr; c = c->Owner())
    control = dynamic_cast<TControl*>(c);
  for (TControl* c = control; c != nullptr; c = c->Parent())
    if (c == place) return true;
  return false;
}

// The components of the window that lie on the place that `path` names: places apart by
// "/", each a control that the user sees, by its name or the text it shows (a page by
// its tab's caption), lying on the place before it (the first in the window). False with
// the reason when a place is not there or does not show.
bool placeComponents(TCustomForm* form, const std::string& path, std::vector<TComponent*>& out,
                     std::string& message) {
  out = windowComponents(form);
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    const std::string name = path.substr(at, slash - at);
    const UnicodeString wanted(win::from_utf8(name));
    TWinControl* place = nullptr;
    bool unseen = false;
    for (TComponent* component : out) {
      if (name.empty()) break;
      auto* control = dynamic_cast<TWinControl*>(component);
      if (control == nullptr || (!named(control, wanted) && !shows(control->Caption(), wanted.view()))) continue;
      if (user_sees(control)) {
        place = control;
        break;
      }
      unseen = true;
    }
    if (place == nullptr) {
      const std::string where = at == 0 ? std::string("the window") : quoted(path.substr(0, at - 1));
      message = unseen ? quoted(name) + " is not shown" : where + " shows no place named " + quoted(name);
      return false;
    }
    std::vector<TComponent*> on;
    for (TComponent* component : out)
      if (liesOn(component, place)) on.push_back(component);
    out.swap(on);
    at = slash + 1;
  }
  return true;
}

// press FORM TEXT: the first component that the window shows by the text and a user can
// press; a reason naming it when something is known by the text but cannot be pressed.
// Where nothing shows the whole text, a text "PLACE/TEXT" names the component by the
// place it lies on ("First group/Load": the Load on the page of that tab), places
// within places apart by "/" too.
bool press(const std::string& argument, std::string& message) {
  std::string label;
  TCustomForm* form = splitForm(argument, label, message);
  if (form == nullptr) return false;
  std::string refusal;
  PressFound found = pressAmong(form, windowComponents(form), UnicodeString(win::from_utf8(label)), refusal);
  const std::size_t slash = label.rfind('/');
  if (found == PressFound::Nothing && slash != std::string::npos && slash + 1 < label.size()) {
    std::vector<TComponent*> on;
    if (!placeComponents(form, label.substr(0, slash), on, message)) return false;
    const std::string inner = label.substr(slash + 1);
    found = pressAmong(form, on, UnicodeString(win::from_utf8(inner)), refusal);
    if (found == PressFound::Nothing) refusal = quoted(label.substr(0, slash)) + " shows nothing named " + quoted(inner);
  }
  if (found == PressFound::Pressed) return true;
  message = !refusal.empty() ? refusal : "the window shows nothing named " + quoted(label);
  return false;
}

// The leftmost control of the parent that the user sees, from the left edge on, on the
// line between top and bottom (in the parent's coordinates); null when there is none.
TWinControl* leftmostOnLine(TWinControl* parent, int left, int top, int bottom) {
  TWinControl* best = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (control == nullptr || !control->Showing() || control->Left() < left) continue;
    const bool sameLine = control->Top() < bottom && top < control->Top() + control->Height();
    if (sameLine && (best == nullptr || control->Left() < best->Left())) best = control;
  }
  return best;
}

// The control a label names: the nearest control beside it on its right, on the same
// line, in the same parent; where that is a panel (an edit framed with its buttons), the
// panel's first control from the left, as the user sees the edit follow the label.
TWinControl* besideLabel(TLabel* label) {
  TWinControl* parent = label->Parent();
  if (parent == nullptr) return nullptr;
  TWinControl* best =
      leftmostOnLine(parent, label->Left() + label->Width() - 1, label->Top(), label->Top() + label->Height());
  while (auto* panel = dynamic_cast<TCustomPanel*>(best)) {
    TWinControl* inner = leftmostOnLine(panel, 0, 0, panel->Height());
    if (inner == nullptr) break;
    best = inner;
  }
  return best;
}

// A label's text as the user names the control by it: with or without its colon.
bool labelReads(const UnicodeString& caption, const UnicodeString& wanted) { return shows(caption, wanted.view(), true); }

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
  // A panel takes no text: typing there would change nothing the user sees.
  if (dynamic_cast<TCustomPanel*>(control) != nullptr) {
    message = quoted(parts[1]) + " takes no text";
    return false;
  }
  // Typing into a read-only edit changes nothing.
  if (auto* edit = dynamic_cast<TCustomEdit*>(control); edit != nullptr && edit->ReadOnly()) {
    message = quoted(parts[1]) + " is read-only";
    return false;
  }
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

// How a reason names a grid: by the name a control library knows it by, else its own.
std::string gridName(TCustomGrid* grid) {
  for (const NameHandler& handler : nameHandlers())
    if (const UnicodeString name = handler(grid); !name.IsEmpty()) return quoted(utf8(name));
  return quoted(utf8(grid->Name()));
}

// Scrolls one axis of a grid (rows or columns) until `index` shows whole: it becomes the
// first one shown when it lies before, else the axis moves on by one until it fits (or
// stops moving).
template <class First, class SetFirst, class Shown>
void scrollAxis(int index, First first, SetFirst setFirst, Shown shown) {
  if (index < first()) setFirst(index);
  while (first() < index && index >= first() + std::max(shown(), 1)) {
    const int before = first();
    setFirst(before + 1);
    if (first() == before) break;
  }
}

// Scrolls the grid as a user does with its scroll bars until the cell shows whole (or as
// much of it as the grid's client area holds): the row (column) becomes the top (left)
// one when it lies above (left of) the shown ones, else the grid scrolls down (right)
// until it fits. False with the reason when the cell cannot show.
bool scrollToCell(TCustomGrid* grid, int col, int row, const std::string& rowText, std::string& message) {
  if (grid->RowHeights(row) <= 0) {
    message = "row " + rowText + " of the grid " + gridName(grid) + " is hidden";
    return false;
  }
  if (grid->ColWidths(col) <= 0) {
    message = "the grid " + gridName(grid) + " hides the column of the cell";
    return false;
  }
  if (row >= grid->FixedRows())
    scrollAxis(row, [grid] { return grid->TopRow(); }, [grid](int top) { grid->SetTopRow(top); },
               [grid] { return grid->VisibleRowCount(); });
  if (col >= grid->FixedCols())
    scrollAxis(col, [grid] { return grid->LeftCol(); }, [grid](int left) { grid->SetLeftCol(left); },
               [grid] { return grid->VisibleColCount(); });
  vcl_test::pump();
  const TRect cell = grid->CellRect(col, row);
  if (cell.Width() <= 0 || cell.Height() <= 0) {
    message = "row " + rowText + " of the grid " + gridName(grid) + " cannot be scrolled into view";
    return false;
  }
  return true;
}

// A click (or a double click) in the middle of a cell that shows.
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

// Whether the user can click in the grid; the reason when not.
bool gridUsable(TCustomGrid* grid, std::string& message) {
  if (user_can_use(grid)) return true;
  message = "the grid " + gridName(grid) + " is disabled";
  return false;
}

// select-row FORM N: the row scrolled into view when it lies outside it, then a click in
// its widest cell; the grid's current row must be that row afterwards.
bool selectRow(const std::string& argument, std::string& message) {
  std::string row_text;
  TCustomForm* form = splitForm(argument, row_text, message);
  if (form == nullptr) return false;
  TCustomGrid* grid = findGrid(form, std::string(), message);
  if (grid == nullptr) return false;
  const int row = gridRow(grid, row_text, message);
  if (row < 0 || !gridUsable(grid, message)) return false;
  // The widest column's cell: a text a user clicks, not a check box or a button.
  int col = grid->FixedCols();
  for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
    if (grid->ColWidths(c) > grid->ColWidths(col)) col = c;
  if (!scrollToCell(grid, col, row, row_text, message)) return false;
  clickCell(grid, col, row, false);
  if (grid->Row() != row) {
    message = "the grid " + gridName(grid) + " did not select row " + row_text;
    return false;
  }
  return true;
}

// The text of a cell as the user reads it, on one line: control characters (line breaks,
// tabs) as blanks, so that a row's cells stay one line, apart by tabs. `span`: the
// columns that the cell covers from `col` on, at least 1.
std::string cellText(TCustomGrid* grid, int col, int row, int& span) {
  UnicodeString text;
  bool found = false;
  span = 1;
  for (const CellTextHandler& handler : cellTextHandlers())
    if (!found) found = handler(grid, col, row, text, span);
  span = std::max(span, 1);
  if (!found)
    if (auto* strings = dynamic_cast<TStringGrid*>(grid)) text = strings->Cells(col, row);
  std::u16string line(text.view());
  for (char16_t& c : line)
    if (c < u' ' || c == u'\x7F') c = u' ';
  return win::to_utf8(line);
}

// rows FORM: the text of each row of the window's first grid under its header, one line
// a row in order, the cells of its shown columns apart by tabs (a cell that covers
// several columns once); rows out of view too, as a user reads them by scrolling, hidden
// rows not.
bool rows(const std::string& argument, std::string& message) {
  std::string rest;
  TCustomForm* form = splitForm(argument, rest, message);
  if (form == nullptr) return false;
  if (!rest.empty()) {
    message = "needs a window only";
    return false;
  }
  TCustomGrid* grid = findGrid(form, std::string(), message);
  if (grid == nullptr) return false;
  vcl_test::pump();
  std::string lines;
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
    if (grid->RowHeights(row) <= 0) continue;
    if (!lines.empty()) lines += '\n';
    bool first = true;
    for (int col = 0, span = 1; col < grid->ColCount(); col += span) {
      span = 1;
      if (grid->ColWidths(col) <= 0) continue;
      if (!first) lines += '\t';
      first = false;
      lines += cellText(grid, col, row, span);
    }
  }
  message = lines;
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
  if (!gridUsable(grid, message) || !scrollToCell(grid, col, row, parts[2], message)) return false;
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
  // A window may refuse to close (its close query); the step then did not close it. A
  // modal dialog closes once its loop sees its result.
  if (stillOpen(form) && form->Visible()) {
    message = "the window " + quoted(utf8(form->Name())) + " did not close";
    return false;
  }
  return true;
}

// dialog: the next modal dialog tells the host that it opened, and the host takes the
// steps it kept for it.
bool keepForDialog(std::string& message) {
  const DialogOpened opened = dialogOpened();
  if (opened == nullptr) {
    message = "the host takes no steps in dialogs";
    return false;
  }
  vcl_script::queue_modal([opened](TCustomForm& form) {
    const DialogScope scope(form);
    opened(utf8(!form.Name().IsEmpty() ? form.Name() : form.Caption()).c_str());
  });
  return true;
}

// unused-answers: how many of the answers to message boxes and of the file dialogs'
// steps that the steps taken in the dialog gave are still unused, as "BOXES FILES".
bool unusedAnswers(std::string& message) {
  if (DialogScope::current() == nullptr) {
    message = "no steps are being taken in a dialog";
    return false;
  }
  message = std::to_string(win::pending_message_box_answers()) + " " + std::to_string(vcl_script::pending_file_dialogs());
  return true;
}

// Hands the host the next piece of the last answer, as much as its capacity holds.
void answerHost(char* message, int capacity) {
  if (message == nullptr || capacity <= 0) return;
  Answer& answer = lastAnswer();
  const std::size_t n = std::min(answer.text.size() - answer.sent, static_cast<std::size_t>(capacity - 1));
  std::memcpy(message, answer.text.data() + answer.sent, n);
  message[n] = '\0';
  answer.sent += n;
}

bool driver(const char* command, const char* argument, char* message, int capacity) {
  if (command != nullptr && std::strcmp(command, "rest") == 0) {
    answerHost(message, capacity);
    return true;
  }
  std::string why;
  bool done = false;
  // A step taken in a dialog that another step opened reports the files that it opened;
  // the other's stay the other's.
  std::vector<std::string> enclosing;
  enclosing.swap(openedFiles());
  // Nothing leaves this function of the host's: memory that runs out in the step or its
  // report is the step's reason.
  try {
    try {
      done = run(command != nullptr ? command : "", argument != nullptr ? argument : "", why);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      why = error.what();
    } catch (...) {
      why = "the step failed";
    }
    if (done)
      for (const std::string& file : openedFiles())
        why += (why.empty() ? "" : "\n") + std::string("the plug-in opens ") + file +
               " in its default program (not started in a session)";
  } catch (const std::bad_alloc&) {
    done = false;
    why = "out of memory";  // held in the text itself: no allocation
  }
  openedFiles().swap(enclosing);
  lastAnswer() = Answer{std::move(why)};
  answerHost(message, capacity);
  return done;
}

}  // namespace

bool user_sees(TComponent* component) {
  for (TComponent* c = component; c != nullptr; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c)) return control->Showing();
  return true;
}

bool user_can_use(TControl* control) {
  for (TControl* c = control; c != nullptr; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

void add_press_handler(PressHandler handler) { pressHandlers().push_back(std::move(handler)); }

void add_menu_opener(MenuOpener opener) { menuOpeners().push_back(std::move(opener)); }

std::function<void()> menu_opener(TControl* control, TComponent* menu) {
  for (const MenuOpener& opener : menuOpeners())
    if (std::function<void()> open = opener(control, menu)) return open;
  // The control's context menu, by a right click in its middle.
  if (menu == nullptr || control->PopupMenu() != menu) return {};
  return [control] { click(control, control->Width() / 2, control->Height() / 2, true); };
}

void click(TControl* control, int x, int y, bool right) {
  vcl_test::click(control, x, y, right ? TMouseButton::mbRight : TMouseButton::mbLeft);
  vcl_test::pump();
}

bool press_in_menu(TCustomForm* window, TComponent* menu, const std::string& label, const MenuPick& pick,
                   const std::function<void()>& drop_step, std::string& refusal) {
  const bool opened = open_menu(window, menu, label, refusal);
  if (pick == MenuPick::NotOpened) drop_step();
  if (!opened) return false;
  const std::string name = quoted(label);
  switch (pick) {
    case MenuPick::Clicked: return true;
    case MenuPick::Hidden: refusal = name + " is hidden"; return false;
    case MenuPick::Disabled: refusal = name + " is disabled"; return false;
    case MenuPick::Missing: refusal = "the open menu shows no " + name; return false;
    case MenuPick::NotOpened: break;
  }
  refusal = "the menu of " + name + " did not open";
  return false;
}

bool open_menu(TCustomForm* window, TComponent* menu, const std::string& label, std::string& refusal) {
  TControl* hidden = nullptr;
  TControl* disabled = nullptr;
  for (TComponent* component : windowComponents(window)) {
    auto* control = dynamic_cast<TControl*>(component);
    if (control == nullptr) continue;
    const std::function<void()> open = menu_opener(control, menu);
    if (!open) continue;
    if (!user_sees(control)) {
      if (hidden == nullptr) hidden = control;
    } else if (!user_can_use(control)) {
      if (disabled == nullptr) disabled = control;
    } else {
      open();
      return true;
    }
  }
  const std::string entry = quoted(label);
  if (disabled != nullptr)
    refusal = entry + " is in the menu of " + nameOf(disabled) + ", which is disabled";
  else if (hidden != nullptr)
    refusal = entry + " is in the menu of " + nameOf(hidden) + ", which is hidden";
  else
    refusal = entry + " is in a menu that nothing in the window opens";
  return false;
}

void add_name_handler(NameHandler handler) { nameHandlers().push_back(std::move(handler)); }

void add_column_handler(ColumnHandler handler) { columnHandlers().push_back(std::move(handler)); }

void add_cell_text_handler(CellTextHandler handler) { cellTextHandlers().push_back(std::move(handler)); }

void offer_to_host() {
  static const bool offered = [] {
    using Register = void (*)(Driver);
    auto found = reinterpret_cast<Register>(hostFunction("ostrel_window_driver"));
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
  if (command == "rows") return rows(argument, message);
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
  if (command == "dialog") return keepForDialog(message);
  if (command == "unused-answers") return unusedAnswers(message);
  if (command == "forget-dialogs") {
    vcl_script::drop_modal_steps();
    return true;
  }
  message = "unknown window step \"" + command + "\"";
  return false;
}

}  // namespace vcl_driver
