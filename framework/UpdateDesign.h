// The common look as the window bases reach it: one object that restyles a form. The
// common look itself (skins, host colours) fills this in; here it only has its face.
#pragma once

class TCustomForm;

namespace vcl_qv {

class UpdateDesign {
 public:
  virtual ~UpdateDesign() = default;
  // Applies the host's theme and colours to the form and its controls.
  virtual void updateForm(TCustomForm* form) = 0;
};

}  // namespace vcl_qv
