// An activity animation: every paint shows the next frame, the next image of its image
// list or, without one, the next character of a spinning line. The frame counters are
// shared by every progress bar of the process.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

class QV_progress_bar : public TCustomControl {
 public:
  explicit QV_progress_bar(TComponent* owner);

  TCustomImageList* ImageList() const { return image_list_; }
  // Moves the removal notice from the old list to the new one and repaints.
  void setImageList(TCustomImageList* list);

  // The shared counters: the next image frame and the next line character.
  static int image_frame();
  static int line_frame();
  static void reset_frames();

  TDrawEvent OnPaint;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void drawProgressFromImageList();
  void drawDefaultProgress();

 private:
  TCustomImageList* image_list_ = nullptr;
};
