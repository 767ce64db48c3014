// The window driver of a session: the steps that a session script of the stand-in host
// takes in the plug-in's windows as a user would (press a button, tab, radio button or
// menu item by what it shows, type into an edit, edit a grid's cell, answer the next file
// dialog or message box, select a grid's row, read a grid's rows, close a window, save a
// window's picture, take steps in the next modal dialog). press names a component by the
// place it lies on too ("First group/Load"), where the text alone would take another.
// Controls are found among the ones the user sees: on a page control only the active
// page's. A menu item is picked from its menu opened as the user opens it, a grid's row
// or cell outside the view is scrolled into it first, and a step on something the user
// cannot use (disabled, hidden, read-only) fails naming it. The window system offers the
// driver to the host process when the process's executable exports
// ostrel_window_driver(driver), as the stand-in host does, so that a host that loads the
// plug-in reaches the plug-in's own windows. A plug-in that runs in
// such a host starts no outside program: a file that it opens in its default program is
// named in the step's report instead.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Classes.h"

class TControl;
class TCustomForm;
class TCustomGrid;

namespace vcl_driver {

// The driver as the host calls it: runs the command with its argument; false with the
// reason in `message` (UTF-8) when the step cannot be taken; true with what the step
// printed (a grid's rows) and did outside the windows in `message` (lines, empty for
// nothing). An answer that does not fit the capacity is cut there; the command "rest"
// answers the next piece of it, until a piece does not fill the capacity.
//
// The command "dialog" keeps a step for the next modal dialog that opens: the dialog
// tells the host by ostrel_dialog_opened(name), its name in UTF-8, when the process's
// executable exports that function, and the host takes the steps it kept for the
// dialog; a dialog left open then closes with Cancel, as one without steps does. While
// the host takes them, a step reaches the dialog and the windows it opens, never a
// window that was open behind it, and the answers to message boxes and the file
// dialogs' steps are the dialog's own: those given before wait for after it, those
// given in it and not taken go when the host is done. "unused-answers", while the host
// takes them, answers how many of those given in it are unused, as "BOXES FILES".
// "forget-dialogs" drops the kept steps that no dialog took.
using Driver = bool (*)(const char* command, const char* argument, char* message, int capacity);

// Whether the user sees the component: a control that shows with all its parents;
// anything else (a menu item, a bar item) when the first control that owns it shows.
bool user_sees(TComponent* component);
// Whether the user can use the control: it and all its parents are enabled.
bool user_can_use(TControl* control);

// Presses the component when it is one of the handler's kind and shows or is named
// `label`, as a user would in `window`; answers whether it did. When the component is
// known by the label but a user could not press it (hidden, disabled, in a menu that
// nothing opens), it answers false with the reason, naming it, in `refusal`. The menu
// items and controls of the window system are handled here; a control library adds a
// handler for its own items.
using PressHandler =
    std::function<bool(TCustomForm* window, TComponent* component, const UnicodeString& label, std::string& refusal)>;
void add_press_handler(PressHandler handler);

// How a control opens a menu (a popup menu, or a control library's own kind) as a user
// does: an action that opens it, or none when the control does not open that menu. A
// control library adds an opener for its own buttons and menus; without one, a control
// opens the popup menu that it holds by a right click (its context menu).
using MenuOpener = std::function<std::function<void()>(TControl* control, TComponent* menu)>;
void add_menu_opener(MenuOpener opener);
// The action by which the control opens the menu, or none.
std::function<void()> menu_opener(TControl* control, TComponent* menu);
// A user's left click (or right click) at the control's client point, and what the
// click posted handled.
void click(TControl* control, int x, int y, bool right = false);
// Opens the menu from a control of the window that opens it, when the user sees it and
// can use it; false with the reason (naming `label`, the entry looked for) when none can.
bool open_menu(TCustomForm* window, TComponent* menu, const std::string& label, std::string& refusal);

// What a user found of a menu's entry in the open menu.
enum class MenuPick { NotOpened, Missing, Hidden, Disabled, Clicked };
// Presses an entry of a menu as a user does, once the caller has put into the menu's
// script the step that picks the entry from the open menu and stores what it found in
// `pick`: opens the menu (open_menu), drops the step by `drop_step` when no menu took
// it, and answers true when the entry was clicked, false with the reason naming `label`
// otherwise.
bool press_in_menu(TCustomForm* window, TComponent* menu, const std::string& label, const MenuPick& pick,
                   const std::function<void()>& drop_step, std::string& refusal);

// The name a control library knows the component by beside its own (a grid's layout
// name); empty for none.
using NameHandler = std::function<UnicodeString(TComponent* component)>;
void add_name_handler(NameHandler handler);

// The column of the grid whose header shows `caption` (or is named so), for a control
// library whose grids draw their own headers; -1 when the grid is not of its kind or
// has no such column.
using ColumnHandler = std::function<int(TCustomGrid* grid, const UnicodeString& caption)>;
void add_column_handler(ColumnHandler handler);

// The text of a grid's cell as the user reads it, for a control library whose grids
// draw their own cells: true with the text in `text` when the grid is of its kind, and
// in `span` the number of columns from `col` on that the cell covers as the grid draws
// it (1 for a cell of its own; a message drawn once across the row, such as "No data"
// in an empty list, covers the row's columns from `col` on).
using CellTextHandler = std::function<bool(TCustomGrid* grid, int col, int row, UnicodeString& text, int& span)>;
void add_cell_text_handler(CellTextHandler handler);

// Offers the driver to the process's executable, once.
void offer_to_host();

// The step, as the host's call runs it; `message` as the driver's, whole.
bool run(const std::string& command, const std::string& argument, std::string& message);

}  // namespace vcl_driver
