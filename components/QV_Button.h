// A panel-based image button with an optional second list of icons, radio behaviour
// among its sibling buttons, and a gradient face in the colours of its colour set.
#pragma once

#include "base/QV_Colors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

// Only bt_RADIO_BUTTON changes painting (the check icon); checking unchecks the sibling buttons
// for both types.
enum BUTTON_TYPE { bt_BUTTON, bt_RADIO_BUTTON };
// Vertical placement of the image on the button face.
enum ALIGN_TYPE { at_TOP, at_CENTER, at_BOTTOM };

class QV_Button : public TPanel {
 public:
  explicit QV_Button(TComponent* owner);

  // An index of -1 means none: Paint skips a negative image or check index, and the icon only at
  // exactly -1.
  int ImageIndex() const { return image_index_; }
  int ImageCheckIndex() const { return image_check_index_; }
  int IconIndex() const { return icon_index_; }
  TCustomImageList* ImageList() const { return image_list_; }
  TCustomImageList* IconList() const { return icon_list_; }
  bool Checked() const { return checked_; }
  BUTTON_TYPE Type() const { return type_; }
  void SetType(BUTTON_TYPE type) { type_ = type; }
  ALIGN_TYPE ImageAlign() const { return image_align_; }
  void SetImageAlign(ALIGN_TYPE align) { image_align_ = align; }
  QV_Colors* Colors() { return &colors_; }
  // Tracks whether the mouse is over the button, set from the enter and leave messages outside
  // design time.
  bool over() const { return over_; }
  // True from mouse down until mouse up.
  bool pressed() const { return pressed_; }

  // Checking unchecks every other QV_Button of the parent.
  void set_checked(bool value);
  void set_img_list(TCustomImageList* list);
  void set_icon_list(TCustomImageList* list);
  void set_img_i(int index);
  void set_check_i(int index);
  void set_icon_i(int index);
  bool get_enabled() const { return Enabled(); }
  void set_enabled(bool value);
  // Installed as colors_.OnChange by the constructor.
  void change_colors(TObject*) { Invalidate(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

 private:
  void bevel(TRect& rect, TBevelCut cut);
  int image_index_ = -1;
  int image_check_index_ = -1;
  int icon_index_ = -1;
  TCustomImageList* image_list_ = nullptr;
  TCustomImageList* icon_list_ = nullptr;
  bool checked_ = false;
  BUTTON_TYPE type_ = bt_BUTTON;
  ALIGN_TYPE image_align_ = at_CENTER;
  // Supplies the bevel and face gradient colours used by Paint.
  QV_Colors colors_;
  bool over_ = false;
  bool pressed_ = false;
};
