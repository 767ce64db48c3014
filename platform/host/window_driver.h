// The plug-in's window driver as the host holds it: the plug-in's window system offers
// it through ostrel_window_driver, which the host executable exports, and the session
// script's window steps call it. A plug-in library that is closed takes its driver with it.
#pragma once

namespace ostrel {

// Runs a window step (command, argument); false with the reason in message when it
// cannot be taken.
using WindowDriver = bool (*)(const char* command, const char* argument, char* message, int capacity);

// The driver offered last; null when no plug-in offered one.
WindowDriver window_driver();
void set_window_driver(WindowDriver driver);

}  // namespace ostrel
