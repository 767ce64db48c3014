// The window driver of a session: the steps that a session script of the stand-in host
// takes in the plug-in's windows as a user would (press a button or menu item by what it
// shows, answer the next file dialog or message box, select a grid's row, close a window,
// save a window's picture). The window system offers it to the host process when the
// process's executable exports ostrel_window_driver(driver), as the stand-in host does,
// so that a host that loads the plug-in reaches the plug-in's own windows.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Classes.h"

namespace vcl_driver {

// The driver as the host calls it: runs the command with its argument; false with the
// reason in `message` (UTF-8, cut to the capacity) when the step cannot be taken.
using Driver = bool (*)(const char* command, const char* argument, char* message, int capacity);

// Presses the component when it is one of the handler's kind and shows or is named
// `label`; answers whether it did. The menu items and controls of the window system are
// handled here; a control library adds a handler for its own items.
using PressHandler = std::function<bool(TComponent* component, const UnicodeString& label)>;
void add_press_handler(PressHandler handler);

// Offers the driver to the process's executable, once.
void offer_to_host();

// The step, as the host's call runs it.
bool run(const std::string& command, const std::string& argument, std::string& message);

}  // namespace vcl_driver
