// Small helpers that draw the pictures of the windows' image lists: a picture of the
// list's size added to the list, and the framed boxes and filled polygons they are made of.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace pictures {

// Adds a picture of the list's image size, with alpha, that `draw` paints on a canvas.
template <class Draw>
void addPicture(TImageList* list, Draw draw) {
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  draw(bitmap.Canvas());
  list->Add(&bitmap, nullptr);
}

inline void box(TCanvas* c, TColor frame, TColor face, int l, int t, int r, int b) {
  c->Brush()->SetColor(face);
  c->Pen()->SetColor(frame);
  c->Rectangle(l, t, r, b);
}

inline void polygon(TCanvas* c, TColor colour, std::initializer_list<TPoint> points) {
  const std::vector<TPoint> p(points);
  c->Brush()->SetColor(colour);
  c->Pen()->SetColor(colour);
  c->Polygon(p.data(), static_cast<int>(p.size()));
}

}  // namespace pictures
