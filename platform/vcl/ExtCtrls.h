// Panels, splitters, images and timers of the VCL.
#pragma once

#include "platform/vcl/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

// Draws a 3D frame of `width` pixels: top and left in `top_colour`, bottom and right in
// `bottom_colour`; the rectangle shrinks by the width.
void Frame3D(TCanvas* canvas, TRect& rect, TColor top_colour, TColor bottom_colour, int width);

// A custom-drawn control with an outer and an inner bevel, a border width and an alignment.
// SetBevelKind, SetParentBackground and SetFullRepaint only store their value; the other setters
// are defined elsewhere, as are Paint and the client-rectangle adjustment.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  // The outer bevel starts raised and the inner one absent, so a new panel shows one raised frame.
  TBevelCut BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TBevelCut value);
  TBevelKind BevelKind() const { return bevel_kind_; }
  void SetBevelKind(TBevelKind value) { bevel_kind_ = value; }
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool ParentBackground() const { return parent_background_; }
  void SetParentBackground(bool value) { parent_background_ = value; }
  bool FullRepaint() const { return full_repaint_; }
  void SetFullRepaint(bool value) { full_repaint_ = value; }
  void AdjustClientRect(TRect& rect) override;

 protected:
  void Paint() override;

 private:
  TBevelCut bevel_outer_ = TBevelCut::bvRaised;
  TBevelCut bevel_inner_ = TBevelCut::bvNone;
  TBevelKind bevel_kind_ = TBevelKind::bkNone;
  // The bevel is one pixel wide and there is no border until a setter changes them.
  int bevel_width_ = 1;
  int border_width_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
  bool parent_background_ = true;
  bool full_repaint_ = true;
};

// Adds nothing to TCustomPanel and takes its constructor as it stands.
class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
};

using TDrawEvent = std::function<void(TObject* sender, TCanvas* canvas)>;

// A graphic control with no window of its own; it only paints through the Paint override and
// starts without a bevel.
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* owner);
  bool Beveled() const { return beveled_; }
  void SetBeveled(bool value);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;

 private:
  bool beveled_ = false;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  // The picture lives inside the image, so this pointer stays valid only as long as the image
  // does.
  TBitmap* Picture() { return &picture_; }
  bool Center() const { return center_; }
  void SetCenter(bool value) { center_ = value; }

 protected:
  void Paint() override;

 private:
  TBitmap picture_;
  bool center_ = false;
};

// The system's message-box icons, drawn at 32 x 32 into the bitmap (with transparency).
enum class SystemIcon { Error, Question, Warning, Information };
void DrawSystemIcon(TBitmap* bitmap, SystemIcon icon);

// A component that also receives window messages; window_proc handles the messages sent to
// handle_.
class TTimer : public TComponent, public WindowTarget {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned value);
  TNotifyEvent OnTimer;
  LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void update();
  HWND handle_;
  // A new timer starts enabled with an interval of 1000.
  bool enabled_ = true;
  unsigned interval_ = 1000;
};
