// The VCL's plain modal message box. No window is shown: every message goes to a sink that
// records it, oldest first, so that tests can read what the user would have seen.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/UnicodeString.h"

// Shows the text in a modal box with an OK button and waits until it is closed.
void ShowMessage(const UnicodeString& text);

namespace vcl {

// The messages shown since the last clear, oldest first.
std::vector<std::u16string> shown_messages();
// Forgets the shown messages.
void clear_shown_messages();

}  // namespace vcl
