// A panel with a caption bar of its own: a click on the bar collapses the panel to the
// bar and expands it again, with events that may veto the change.
#pragma once

#include <memory>

#include "base/QV_Colors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

using TExpandEvent = std::function<void(TObject* sender, bool& allow)>;

class QV_CaptionPanel : public TCustomPanel {
 public:
  explicit QV_CaptionPanel(TComponent* owner);
  ~QV_CaptionPanel() override;

  int CaptionHeight() const { return caption_height_; }
  TColor CaptionColor() const { return caption_color_; }
  TFont* CaptionFont() { return &caption_font_; }
  bool Expanded() const { return expanded_; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images) { images_ = images; }
  int CollapsedImage() const { return collapsed_image_; }
  int ExpandedImage() const { return expanded_image_; }
  bool QuickRepaint() const { return quick_repaint_; }
  void SetQuickRepaint(bool value) { quick_repaint_ = value; }
  QV_Colors* Colors() { return &colors_; }
  // The caption bar's picture: client width - 2 wide (at least 1), CaptionHeight high.
  TBitmap* caption_bitmap() { return &bitmap_; }

  // Collapses or expands (after the veto events); while loading or designing only the
  // flag changes.
  void set_expanded(bool value);
  void set_caption_height(int height);
  void set_caption_color(TColor colour);
  // 0: CollapsedImage, 1: ExpandedImage.
  void set_images(int index, int image);
  void set_caption_font(TFont* font);
  // Copies the colours (the panel does not repaint by itself).
  void set_colors(QV_Colors* colours);
  void AdjustClientRect(TRect& rect) override;
  void Loaded() override;
  void Click() override;

  TExpandEvent OnExpand;
  TExpandEvent OnCollapse;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;

 private:
  void on_font_change(TObject*) { Invalidate(); }
  int caption_height_ = 22;
  TColor caption_color_ = clActiveCaption;
  TFont caption_font_;
  bool expanded_ = true;
  TCustomImageList* images_ = nullptr;
  int collapsed_image_ = -1;
  int expanded_image_ = -1;
  bool quick_repaint_ = true;
  QV_Colors colors_;
  TBitmap bitmap_;
  int saved_height_ = 0;
  bool saved_auto_size_ = false;
};
