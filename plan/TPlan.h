// The house plan (Gantt-style) chart: a grid part of columns beside a time part of
// bars per row. This unit holds what the grid part's columns need of it: the canvas on
// which their widths are measured, the image lists of the column dialog, and the column
// layout that it loads when initialised and stores when destroyed.
#pragma once

#include <memory>

#include "plan/TColumns.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace QV {

class TPlan : public TCustomControl {
 public:
  explicit TPlan(TComponent* owner);
  // Stores the column layout under the layout name when there is one.
  ~TPlan() override;

  TColumns* Columns() const { return columns_.get(); }
  // Copies the columns.
  void setColumns(TColumns* columns);
  TCustomImageList* Images() const { return images_; }
  void setImages(TCustomImageList* list);
  // The column dialog's check images: hidden, visible, hidden and fixed, visible and fixed.
  TCustomImageList* CheckImages() const { return check_images_; }
  void setCheckImages(TCustomImageList* list);

  // Keeps the layout name and applies the column layout stored under it; answers
  // whether a layout was applied.
  bool Init(const UnicodeString& name);
  const UnicodeString& LayoutName() const { return layout_name_; }

  // The width of the text's widest line in the control's font.
  int TextWidth(const UnicodeString& text);
  // The width of the text's widest line in the font (the default font when null):
  // text measured with word breaks in a rectangle wide enough never to break a line.
  static int MeasureText(TFont* font, const UnicodeString& text);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TColumns> columns_;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* check_images_ = nullptr;
  UnicodeString layout_name_;
};

}  // namespace QV
