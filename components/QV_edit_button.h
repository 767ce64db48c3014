// The small button inside the house edits: a combo-box arrow or an image, drawn with the
// system's visual styles when the theme library is there, else with the classic frame
// drawing. The theme state is shared by all edit buttons and lives while any exists.
#pragma once

#include <functional>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImgList.h"

enum EDIT_BUTTON_type { EBT_COMBO, EBT_IMAGE };

// The three functions of the theme library, as the buttons bind them by name.
struct QV_theme_library {
  std::function<void*(HWND window, const char16_t* class_name)> OpenThemeData;
  std::function<void(void* theme)> CloseThemeData;
  std::function<void(void* theme, HDC dc, int part, int state, const RECT* rect)> DrawThemeBackground;
};

class QV_edit_button : public TSpeedButton {
 public:
  // The edit owns the button and becomes its parent.
  explicit QV_edit_button(TWinControl* edit);
  ~QV_edit_button() override;

  EDIT_BUTTON_type Type() const { return type_; }
  TCustomImageList* Images() const { return images_; }
  int ImageIndex() const { return image_index_; }
  bool IsVisualStylesEnabled() const { return get_visual_styles_enabled(); }

  void set_type(EDIT_BUTTON_type type);
  void set_images(TCustomImageList* images);
  void set_image_index(int index);
  bool get_visual_styles_enabled() const;
  void drawThemedButton(bool pressed);

  // The loader of the theme library ("UXTHEME.DLL"); the stand-in system has none
  // unless a test provides one. Answers false when the library is missing.
  static std::function<bool(QV_theme_library& library)> theme_loader;
  static int instance_count();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;

 private:
  void set_combo_hint();
  EDIT_BUTTON_type type_ = EBT_COMBO;
  TCustomImageList* images_ = nullptr;
  int image_index_ = 0;
};
