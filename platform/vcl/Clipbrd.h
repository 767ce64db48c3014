// The VCL's clipboard as the plug-in uses it: one process-wide text.
#pragma once

#include "platform/vcl/UnicodeString.h"

class TClipboard {
 public:
  UnicodeString AsText() const { return text_; }
  void SetAsText(const UnicodeString& text) { text_ = text; }
  void Clear() { text_ = UnicodeString(); }

 private:
  UnicodeString text_;
};

// The process's clipboard.
TClipboard* Clipboard();
