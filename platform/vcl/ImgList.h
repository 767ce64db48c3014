// Image lists: images of one size with their transparency, drawn normally or greyed.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/Graphics.h"

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Sets the size of the images; existing images are dropped.
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a copy of the image (cut or padded to the list's size); answers its index.
  int Add(TBitmap* image, TBitmap* mask);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void Delete(int index);
  void Clear();
  // Draws image `index`: with its transparency, greyed when not enabled; nothing for
  // an index outside the list.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  virtual void DrawToDC(HDC dc, int x, int y, int index, bool enabled = true);
  // Copies image `index` into the bitmap; false for an index outside the list.
  bool GetBitmap(int index, TBitmap* image);
  TNotifyEvent OnChange;

 protected:
  // Image `index`; null for an index outside the list.
  TBitmap* image(int index) const;

 private:
  void changed();
  int width_ = 16;
  int height_ = 16;
  std::vector<std::unique_ptr<TBitmap>> images_;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};
