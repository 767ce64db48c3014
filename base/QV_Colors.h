// The colour scheme that the house controls share, colour arithmetic, and the fast
// drawing functions of the controls: fills and lines as opaque text-output rectangles,
// 15-band gradients, borders, arrow heads and the grids' column-menu button.
#pragma once

#include "platform/vcl/Graphics.h"

class QV_Colors : public TPersistent {
 public:
  static constexpr int kCount = 16;
  enum Index {
    iBorderHi, iBorderLo, iGradientHi, iGradientLo, iSelGradientHi, iSelGradientMid, iSelGradientLo,
    iFocusGradientHi, iFocusGradientMid, iFocusGradientLo, iErrorColor, iLineColor, iHeaderBorderLo,
    iHeaderBorderHi, iFocusedBorder, iBackground,
  };

  QV_Colors();

  // Stores the colour at index (0..15) and calls OnChange when it is set.
  void set_colors(int index, TColor colour);
  TColor get_color(int index) const;
  // Copies all sixteen colours from an object of exactly this class; any other source
  // is ignored. OnChange is called in every case.
  void Assign(TPersistent* source) override;
  // Derives the selection and focus gradients from two base colours.
  void SetGlassEffect(TColor selection, TColor focus);
  // The two RGB colours of a header gradient: the set's own gradient when either of its
  // colours is not the button face, else derived from the system's button face.
  void AdjustGradientColors(TColor& hi, TColor& lo) const;

  TColor BorderHi() const { return colors_[iBorderHi]; }
  TColor BorderLo() const { return colors_[iBorderLo]; }
  TColor GradientHi() const { return colors_[iGradientHi]; }
  TColor GradientLo() const { return colors_[iGradientLo]; }
  TColor SelGradientHi() const { return colors_[iSelGradientHi]; }
  TColor SelGradientMid() const { return colors_[iSelGradientMid]; }
  TColor SelGradientLo() const { return colors_[iSelGradientLo]; }
  TColor FocusGradientHi() const { return colors_[iFocusGradientHi]; }
  TColor FocusGradientMid() const { return colors_[iFocusGradientMid]; }
  TColor FocusGradientLo() const { return colors_[iFocusGradientLo]; }
  TColor ErrorColor() const { return colors_[iErrorColor]; }
  TColor LineColor() const { return colors_[iLineColor]; }
  TColor HeaderBorderLo() const { return colors_[iHeaderBorderLo]; }
  TColor HeaderBorderHi() const { return colors_[iHeaderBorderHi]; }
  TColor FocusedBorder() const { return colors_[iFocusedBorder]; }
  TColor Background() const { return colors_[iBackground]; }

  // Called with the set as sender after any change.
  TNotifyEvent OnChange;

 private:
  void changed();
  TColor colors_[kCount];
};

// Colour arithmetic: system colours are resolved first, channels clamped to 0..255,
// results are RGB values.
TColor OffsetColor(TColor colour, int offset);
TColor OffsetColorPrct(TColor colour, int percent);
TColor MixColors(TColor c1, TColor c2, int offset);
TColor BgrToRgb(TColor colour);

// Solid fills (right and bottom exclusive) by an opaque output of an empty text; the
// context's background colour is left at the resolved colour.
void FastFillRect(TCanvas* canvas, const TRect& rect, TColor colour);
void FastFillRect(HDC dc, const TRect& rect, TColor colour);
void FastFillRect(HDC dc, int x1, int y1, int x2, int y2, TColor colour);
void FastHorzLine(HDC dc, int x1, int y, int x2, TColor colour);
void FastHorzLine(TCanvas* canvas, int x1, int y, int x2, TColor colour);
void FastVertLine(HDC dc, int x, int y1, int y2, TColor colour);
void FastVertLine(TCanvas* canvas, int x, int y1, int y2, TColor colour);
void DrawRectangle(HDC dc, const TRect& rect, TColor colour);
// A one-pixel frame: raised, top and left in HeaderBorderHi, bottom and right in
// HeaderBorderLo; otherwise the bottom (one pixel wider) and right lines in LineColor.
void DrawBorders(HDC dc, const TRect& rect, const QV_Colors* colours, bool raised);

// A vertical gradient from the top colour to the bottom colour in 15 bands; one fill
// when the two colour values are equal.
void DrawGradient(HDC dc, const TRect& rect, TColor top_colour, TColor bottom_colour);
// The same across the width, as vertical bands.
void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left_colour, TColor right_colour);
// The upper half a gradient from c1 to c3, the lower half from c2 to c3.
void DrawGlass(TCanvas* canvas, const TRect& rect, TColor c1, TColor c2, TColor c3);

// A filled diamond with half-diagonal r around (x, y) in the current pen and brush.
void DrawDiamond(HDC dc, int x, int y, int r);
// A filled triangle with its tip at (x2, y2) pointing away from (x1, y1); nothing when
// the points are equal.
void DrawArrowHead(HDC dc, int x1, int y1, int x2, int y2, int size);
// The column-chooser symbol in the canvas's pen, one pixel right and down when pressed.
void DrawColumnGlyph(TCanvas* canvas, const TRect& rect, bool pressed);
// The grids' column-menu button: gradient face, black glyph, raised borders.
void DrawColumnButton(TCanvas* canvas, const TRect& rect, bool pressed, const QV_Colors* colours);

class Smp_Node;

// Tree rows (`base` is the level of the top node of the drawn tree).
// The indent of a row's text: 0 for a leaf on the base level, else (level - base + 1)
// x 10, plus 6 with `extra`.
int GetNodeOffset(const Smp_Node* node, int base, bool extra);
// Whether x (from the row's left edge) lies on the node's expand sign; never for a leaf
// on the base level.
bool IsTreeClicked(const Smp_Node* node, int base, int x);
// The connector lines and the expand sign of one row; nothing for a null node. The cell
// is taken by value.
void DrawTreeStructure(HDC dc, TRect cell, Smp_Node* node, const Smp_Node* next_node, const Smp_Node* top_node,
                       bool top_flag, int y, bool grey);

// The tree-drawing resources shared by the tree grid and the plan chart, made on first
// use and kept until release.
class Static {
 public:
  // Frees the resources (made again on the next use): at the unload of the library that
  // holds them.
  static void release();
  static HPEN dotted_pen();
  static HPEN gray_dot_pen();
  static HPEN yellow_dot_pen();
  static HPEN gray_pen();
  static HPEN black_pen();
  static HBRUSH brush();
  // The 18 x 9 picture of the two signs: plus (collapsed) at x 0, minus at x 9.
  static HBITMAP bitmap();
  // Copies the sign (minus when expanded) to the rectangle's top-left corner.
  static void DrawTreeSign(HDC dc, const TRect& rect, bool expanded);
};
