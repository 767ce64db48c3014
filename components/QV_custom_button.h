// The flat tool button of the plug-in's windows: an image from an image list and a
// caption, an 8-pixel separator mode, a drop-down menu from a zone at its right (or
// bottom) edge or from the whole button, a size that follows its content, and a
// background left to three class-wide drawing hooks.
#pragma once

#include <functional>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

enum QV_BUTTON_POS { BP_NONE, BP_LEFT, BP_CENTER, BP_RIGHT };

class QV_custom_button : public TSpeedButton {
 public:
  using DrawHook = std::function<void(QV_custom_button* button, TCanvas* canvas)>;

  explicit QV_custom_button(TComponent* owner);

  TCustomImageList* ImageList() const { return image_list_; }
  int ImageIndex() const { return image_index_; }
  TMenuItem* MenuItem() const { return menu_item_; }
  bool Separator() const { return separator_; }
  bool ShowCaption() const { return show_caption_; }
  int DropDownWidth() const { return drop_down_width_; }
  void SetDropDownWidth(int width);
  QV_BUTTON_POS Position() const { return position_; }
  void SetPosition(QV_BUTTON_POS position) { position_ = position; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool value) { vertical_ = value; }
  bool DownWhenDisabled() const { return down_when_disabled_; }
  void SetDownWhenDisabled(bool value) { down_when_disabled_ = value; }
  bool WholeBtnDropDown() const { return whole_drop_down_; }
  void SetWholeBtnDropDown(bool value);
  bool Selected() const { return selected_; }
  // Set while the pointer is inside the drop-down zone.
  bool in_drop_down_zone() const { return in_zone_; }

  void setImageList(TCustomImageList* list);
  void setImageIndex(int index);
  void setMenuItem(TMenuItem* item);
  void setSeparator(bool value);
  void setShowCaption(bool value);
  void set_selected(bool value);

  bool canDrawCaption() const;
  bool hasAnyImage() const;
  TRect getImageRect() const;
  TRect getCaptionRect() const;
  void AdjustSize() override;

  static DrawHook m_draw_hover;
  static DrawHook m_draw_down;
  static DrawHook m_draw_normal;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void TextChanged() override;
  void drawBackground();
  void drawImage();
  void drawCaption();

 private:
  // Distance of the point from the drop-down edge, against the zone's width.
  bool in_zone(int x, int y) const { return (vertical_ ? Height() - y : Width() - x) <= drop_down_width_; }
  void copy_menu_items();
  TCustomImageList* image_list_ = nullptr;
  int image_index_ = -1;
  TMenuItem* menu_item_ = nullptr;
  bool separator_ = false;
  bool show_caption_ = true;
  int drop_down_width_ = 10;
  QV_BUTTON_POS position_ = BP_NONE;
  bool vertical_ = false;
  bool down_when_disabled_ = true;
  bool whole_drop_down_ = false;
  bool selected_ = false;
  bool in_zone_ = false;
};
