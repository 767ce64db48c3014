// The VCL's speed button: a graphic push button with a glyph, the flat look, a down
// state and button groups.
#pragma once

#include "platform/vcl/Controls.h"

enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  TBitmap* Glyph() { return &glyph_; }
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  // Buttons of one parent with the same nonzero index form a group in which SetDown keeps at most
  // one down.
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int value) { group_index_ = value; }
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool value) { allow_all_up_ = value; }
  TButtonState State() const { return state_; }
  void Click() override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;

  // What Paint draws: bsDown while a left press is held, bsExclusive while the button is down.
  TButtonState state_ = TButtonState::bsUp;

 private:
  TBitmap glyph_;
  bool flat_ = false;
  bool down_ = false;
  // Set by an enabled left press, so MouseUp acts only on a press that began on this button.
  bool dragging_ = false;
  int group_index_ = 0;
  // Without it a down grouped button stays down until another of its group goes down.
  bool allow_all_up_ = false;
};
