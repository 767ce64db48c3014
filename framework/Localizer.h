// Captions and hints from text keys: a text made only of characters of the system's
// code page is a key and is replaced by the host's text for it; any other text stays.
// The Localizer translates the DevExpress controls and bar items and the plain combo
// boxes; the window bases translate the platform's controls, menu items and actions.
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace vcl_qv {

// The key rule with the host handle: the host's text (copied) for a text that survives
// the round trip through the code page unchanged, else the text itself.
UnicodeString key_rule(void* host, const UnicodeString& text);

class Localizer {
 public:
  explicit Localizer(void* host) : host_(host) {}

  // The key rule with the Localizer's host handle.
  UnicodeString getText(const UnicodeString& text) const { return key_rule(host_, text); }
  // By exact class: tab texts, ribbon captions, a colour combo box's hint, a plain
  // combo box's items.
  void setControlCaptionAndHint(TControl* control);
  // By exact class: bar buttons, sub-items and separators (caption and hint when not
  // empty) and the bar manager's bars.
  void setComponentCaptionAndHint(TComponent* component);
  void* host() const { return host_; }

 private:
  void* host_;
};

}  // namespace vcl_qv
