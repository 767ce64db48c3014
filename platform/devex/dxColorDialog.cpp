#include "platform/devex/dxColorDialog.h"

#include <array>

namespace {

std::array<UnicodeString, 6>& texts() {
  static std::array<UnicodeString, 6> all;
  return all;
}

}  // namespace

void dxSetColorDialogText(TdxColorDialogText which, const UnicodeString& text) {
  texts()[static_cast<std::size_t>(which)] = text;
}

const UnicodeString& dxColorDialogText(TdxColorDialogText which) { return texts()[static_cast<std::size_t>(which)]; }
