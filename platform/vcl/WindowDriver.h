// The window driver of a session: the steps that a session script of the stand-in host
// takes in the plug-in's windows as a user would (press a button, tab, radio button or
// menu item by what it shows, type into an edit, edit a grid's cell, answer the next file
// dialog or message box, select a grid's row, close a window, save a window's picture).
// Controls are found among the ones the user sees: on a page control only the active
// page's. The window system offers the driver to the host process when the process's
// executable exports ostrel_window_driver(driver), as the stand-in host does, so that a
// host that loads the plug-in reaches the plug-in's own windows. A plug-in that runs in
// such a host starts no outside program: a file that it opens in its default program is
// named in the step's report instead.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Classes.h"

class TCustomGrid;

namespace vcl_driver {

// The driver as the host calls it: runs the command with its argument; false with the
// reason in `message` (UTF-8, cut to the capacity) when the step cannot be taken; true
// with what the step did outside the windows in `message` (lines, empty for nothing).
using Driver = bool (*)(const char* command, const char* argument, char* message, int capacity);

// Whether the user sees the component: a control that shows with all its parents;
// anything else (a menu item, a bar item) when the first control that owns it shows.
bool user_sees(TComponent* component);

// Presses the component when it is one of the handler's kind, the user sees it, and it
// shows or is named `label`; answers whether it did. The menu items and controls of the
// window system are handled here; a control library adds a handler for its own items.
using PressHandler = std::function<bool(TComponent* component, const UnicodeString& label)>;
void add_press_handler(PressHandler handler);

// The name a control library knows the component by beside its own (a grid's layout
// name); empty for none.
using NameHandler = std::function<UnicodeString(TComponent* component)>;
void add_name_handler(NameHandler handler);

// The column of the grid whose header shows `caption` (or is named so), for a control
// library whose grids draw their own headers; -1 when the grid is not of its kind or
// has no such column.
using ColumnHandler = std::function<int(TCustomGrid* grid, const UnicodeString& caption)>;
void add_column_handler(ColumnHandler handler);

// Offers the driver to the process's executable, once.
void offer_to_host();

// The step, as the host's call runs it; `message` as the driver's.
bool run(const std::string& command, const std::string& argument, std::string& message);

}  // namespace vcl_driver
