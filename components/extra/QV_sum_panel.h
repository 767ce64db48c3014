// A panel that shows one caption, typically a total, on a two-part vertical gradient
// inside its bevels, sizes its width to the caption, and paints nothing while a caller
// changes it between BeginUpdate and EndUpdate. Its caption and font are its own, apart
// from the control's.
#pragma once

#include "base/QV_Colors.h"
#include "platform/vcl/ExtCtrls.h"

class QV_sum_panel : public TCustomPanel {
 public:
  explicit QV_sum_panel(TComponent* owner);

  // The panel's own caption; it hides the control's, which painting never shows.
  const UnicodeString& Caption() const { return caption_; }
  // Stores the caption and sizes the panel to it.
  void set_caption(const UnicodeString& value);
  // The panel's colour set: bevels in BorderLo / BorderHi, the gradient in the
  // SelGradient colours.
  QV_Colors* Colors() { return &colors_; }
  // Copies the colours; the panel is not repainted for it.
  void set_colors(QV_Colors* value);
  // The panel's own font of the caption; it hides the control's.
  TFont* Font() { return &font_; }
  // Copies the font and sizes the panel to the caption.
  void set_font(TFont* value);
  // Kept for the owner; painting does not read it.
  bool HilightBackground() const { return hilight_background_; }
  void SetHilightBackground(bool value) { hilight_background_ = value; }
  // The least width that update_width gives the panel.
  int MinWidth() const { return min_width_; }
  void SetMinWidth(int value) { min_width_ = value; }
  int UpdateCount() const { return update_count_; }

  // Sizes the panel to its caption followed by two blanks in its own font, plus the
  // border on both sides, at least MinWidth; then repaints.
  void update_width();
  // Holds painting back until the matching EndUpdate, which repaints once. An EndUpdate
  // without a matching BeginUpdate is ignored.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  // The height that the caption needs in the panel's current width, bevels included.
  int GetPanelTextSize();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;

 private:
  // A frame of the bevel width for the cut: lowered dark above, raised light above;
  // none (and no room taken) for bvNone and bvSpace.
  void draw_bevel(TRect& rect, TBevelCut cut);
  // The text-drawing flags of the caption: the alignment's, centred vertically,
  // wrapped at words, tabs expanded.
  long text_flags() const;

  int min_width_ = 0;
  bool hilight_background_ = true;
  QV_Colors colors_;
  int update_count_ = 0;
  UnicodeString caption_;
  TFont font_;
};

namespace Qv_sum_panel {
// Puts QV_sum_panel on the "QV" page of the component palette.
void Register();
}  // namespace Qv_sum_panel
