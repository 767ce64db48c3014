// The screen of the stand-in host: each message box that a plug-in shows is printed on
// the error output as a user would read it, "ostrel: message box "CAPTION": TEXT".
#pragma once

#include <cstdio>

namespace ostrel {

// Prints the box's line; a null text or caption prints as empty. Nothing is allocated, so
// that a box shown as memory runs out (the plug-in's own box for that among them) is
// printed whole, and nothing is raised back into the plug-in's window system.
void print_message_box(std::FILE* out, const char16_t* text, const char16_t* caption) noexcept;

}  // namespace ostrel
