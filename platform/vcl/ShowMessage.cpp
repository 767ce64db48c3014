// The VCL's plain modal message box.
#include "platform/vcl/ShowMessage.h"

#include "platform/win/message_box.h"

void ShowMessage(const UnicodeString& text) { MessageBoxW(nullptr, text.c_str(), u"", MB_OK); }
