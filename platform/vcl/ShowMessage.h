// The VCL's plain modal message box: the text with an OK button, over the platform's message
// box service (which logs every box, so that tests can read what the user would have seen).
#pragma once

#include "platform/vcl/UnicodeString.h"

// Shows the text in a modal box with an OK button and waits until it is closed.
void ShowMessage(const UnicodeString& text);
