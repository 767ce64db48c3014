// The clipboard lives for the whole process.
#include "platform/vcl/Clipbrd.h"

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
