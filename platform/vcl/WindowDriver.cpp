// The session steps in the windows: forms found by name or caption among the screen's
// forms, their components by name or shown text among everything the form owns.
#include "platform/vcl/WindowDriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"

namespace vcl_driver {

namespace {

std::vector<PressHandler>& handlers() {
  static std::vector<PressHandler> list;
  return list;
}

// The text a user reads: without the '&' of an accelerator.
UnicodeString shown(const UnicodeString& text) {
  std::u16string out;
  for (char16_t c : text.str())
    if (c != u'&') out += c;
  return UnicodeString(out);
}

// Set when a component matched but a user could not press it.
thread_local bool g_unpressable = false;

bool pressMenuOrControl(TComponent* component, const UnicodeString& label) {
  if (auto* item = dynamic_cast<TMenuItem*>(component)) {
    if (component->Name() != label && shown(item->Caption) != label) return false;
    if (!item->Enabled || !item->Visible) {
      g_unpressable = true;
      return false;
    }
    item->Click();
    return true;
  }
  if (auto* control = dynamic_cast<TControl*>(component)) {
    if (component->Name() != label && shown(control->Caption()) != label) return false;
    if (!control->Enabled() || !control->Visible()) {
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

// A shown window by name or caption, or a form that a shown window holds (a view that
// a window embeds) by name.
TCustomForm* findForm(const std::string& name) {
  const UnicodeString wanted(win::from_utf8(name));
  for (TCustomForm* form : Screen->forms)
    if (form->Name() == wanted || form->Caption() == wanted) return form;
  for (TCustomForm* form : Screen->forms) {
    std::vector<TComponent*> owned;
    collect(form, owned);
    for (TComponent* component : owned)
      if (auto* embedded = dynamic_cast<TCustomForm*>(component); embedded != nullptr && embedded->Name() == wanted)
        return embedded;
  }
  return nullptr;
}

// "FORM rest": the form and the rest of the argument.
TCustomForm* splitForm(const std::string& argument, std::string& rest, std::string& message) {
  const std::size_t blank = argument.find(' ');
  const std::string name = argument.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
  TCustomForm* form = findForm(name);
  if (form == nullptr) message = "no window \"" + name + "\" is open";
  return form;
}

bool press(const std::string& argument, std::string& message) {
  std::string label;
  TCustomForm* form = splitForm(argument, label, message);
  if (form == nullptr) return false;
  const UnicodeString wanted(win::from_utf8(label));
  std::vector<TComponent*> components;
  collect(form, components);
  g_unpressable = false;
  for (TComponent* component : components) {
    if (pressMenuOrControl(component, wanted)) return true;
    for (const PressHandler& handler : handlers())
      if (handler(component, wanted)) return true;
  }
  message = g_unpressable ? "\"" + label + "\" is disabled or hidden"
                          : "the window shows nothing named \"" + label + "\"";
  return false;
}

bool selectRow(const std::string& argument, std::string& message) {
  std::string row_text;
  TCustomForm* form = splitForm(argument, row_text, message);
  if (form == nullptr) return false;
  char* end = nullptr;
  const long row = std::strtol(row_text.c_str(), &end, 10);
  if (row_text.empty() || *end != '\0' || row < 0) {
    message = "\"" + row_text + "\" is not a row number";
    return false;
  }
  std::vector<TComponent*> components;
  collect(form, components);
  for (TComponent* component : components) {
    auto* grid = dynamic_cast<TCustomGrid*>(component);
    if (grid == nullptr) continue;
    // Rows count from the first row under the header.
    const int target = grid->FixedRows() + static_cast<int>(row);
    if (target >= grid->RowCount()) {
      message = "the grid has no row " + row_text;
      return false;
    }
    // The widest column's cell: a text a user clicks, not a check box or a button.
    int col = grid->FixedCols();
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
      if (grid->ColWidths(c) > grid->ColWidths(col)) col = c;
    const TRect cell = grid->CellRect(col, target);
    vcl_test::click(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    return true;
  }
  message = "the window has no grid";
  return false;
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
  if (path.empty() || !vcl_test::save_png(form, path, true)) {
    message = "cannot save the picture \"" + path + "\"";
    return false;
  }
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
  try {
    done = run(command != nullptr ? command : "", argument != nullptr ? argument : "", why);
  } catch (const std::exception& error) {
    why = error.what();
  } catch (...) {
    why = "the step failed";
  }
  if (!done && message != nullptr && capacity > 0) {
    const std::size_t n = std::min(why.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(message, why.data(), n);
    message[n] = '\0';
  }
  return done;
}

}  // namespace

void add_press_handler(PressHandler handler) { handlers().push_back(std::move(handler)); }

void offer_to_host() {
  static const bool offered = [] {
    void* main_program = dlopen(nullptr, RTLD_NOW);
    using Register = void (*)(Driver);
    auto found = reinterpret_cast<Register>(main_program != nullptr ? dlsym(main_program, "ostrel_window_driver") : nullptr);
    if (main_program != nullptr) dlclose(main_program);
    if (found != nullptr) found(driver);
    return found != nullptr;
  }();
  (void)offered;
}

bool run(const std::string& command, const std::string& argument, std::string& message) {
  if (command == "press") return press(argument, message);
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
  message = "unknown window step \"" + command + "\"";
  return false;
}

}  // namespace vcl_driver
