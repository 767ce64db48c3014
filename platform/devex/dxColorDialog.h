// The texts of DevExpress's colour dialog: its caption, the captions of three of its
// buttons and of its two colour groups. They start empty; the plug-in sets them from
// the host's texts when it is loaded, and the dialog shows them.
#pragma once

#include "platform/vcl/UnicodeString.h"

enum class TdxColorDialogText : int {
  Cancel,
  DefineCustomColor,
  AddToCustomColors,
  BasicColors,
  CustomColors,
  Caption,
};

void dxSetColorDialogText(TdxColorDialogText which, const UnicodeString& text);
const UnicodeString& dxColorDialogText(TdxColorDialogText which);
