// The plug-in's window driver as the host holds it: the plug-in's window system offers
// it through ostrel_window_driver, which the host executable exports, and the session
// script's window steps call it. A plug-in library that is closed takes its driver with it.
// The host executable exports ostrel_dialog_opened too, which the plug-in's modal dialog
// calls as it opens with steps kept for it.
#pragma once

#include <functional>
#include <string>

namespace ostrel {

// Runs a window step (command, argument); false with the reason in message when it
// cannot be taken.
using WindowDriver = bool (*)(const char* command, const char* argument, char* message, int capacity);

// The driver offered last; null when no plug-in offered one.
WindowDriver window_driver();
void set_window_driver(WindowDriver driver);

// What the host does when a modal dialog of the plug-in opens with steps kept for it
// (told the dialog's name): takes the steps, and reports their failures itself (what it
// throws is dropped). An empty function: nothing, and the dialog closes with Cancel.
using DialogOpened = std::function<void(const std::string& name)>;
// Sets it; answers the one set before.
DialogOpened set_dialog_opened(DialogOpened handler);

}  // namespace ostrel
