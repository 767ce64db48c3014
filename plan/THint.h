// The plan chart's cell hint: a white window over a cell that shows the cell's full text
// on one line inside a thin outline.
#pragma once

#include "platform/vcl/HintWindow.h"

namespace QV {

class THint : public THintWindow {
 public:
  explicit THint(TComponent* owner);

 protected:
  // The outline of the client area in the canvas's pen, and the caption centred on one
  // line two pixels below the top.
  void Paint() override;
};

}  // namespace QV
