// The colour set, colour arithmetic and the fast drawing functions of the house controls.
#include "base/QV_Colors.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "base/Smp_Node.h"
#include "platform/assertions.h"

namespace {

// Keeps each channel inside 0..255, so that the arithmetic below may overshoot freely: 250 + 20
// gives 255 and 10 - 40 gives 0.
int clamp_channel(int c) { return std::clamp(c, 0, 255); }

// Every computed colour passes through here, so results are plain RGB values with clamped
// channels, never system colours.
TColor rgb(int r, int g, int b) { return static_cast<TColor>(RGB(clamp_channel(r), clamp_channel(g), clamp_channel(b))); }

// One entry per Index, in the enum's order, so kDefaults[iLineColor] is the default line colour;
// the array length is tied to kCount.
constexpr TColor kDefaults[QV_Colors::kCount] = {
    clBtnHighlight, clBtnShadow, clBtnFace, clBtnFace, 0xEBFDFF, 0x59DAFF, 0xACECFF, 0xAAD9FF,
    0x42AEFE,       0x6EBBFF,    0x0000FF,  clBtnShadow, clBtnShadow, clBtnHighlight, clBtnShadow, clBtnFace,
};

// c + (255 - c) x percent / 100 for every channel, integer arithmetic.
TColor toward_white(TColor colour, int percent) {
  // System colours such as clBtnFace are resolved to their current RGB value before the channels
  // are taken apart.
  const COLORREF c = ColorToRGB(colour);
  // Integer division truncates; for example v 100 at 40 percent gives 100 + 155 x 40 / 100 = 162.
  auto ch = [&](int v) { return v + (255 - v) * percent / 100; };
  return rgb(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

}  // namespace

// ---- QV_Colors ---------------------------------------------------------------------

QV_Colors::QV_Colors() { std::copy(std::begin(kDefaults), std::end(kDefaults), colors_); }

// OnChange may be unset, so it is called only when assigned; every setter below ends here.
void QV_Colors::changed() {
  if (OnChange) OnChange(this);
}

void QV_Colors::set_colors(int index, TColor colour) {
  COLL_ASSERT(index >= 0 && index < kCount);
  // An index outside 0..kCount-1 changes nothing and fires no OnChange.
  if (index < 0 || index >= kCount) return;
  colors_[index] = colour;
  changed();
}

TColor QV_Colors::get_color(int index) const {
  COLL_ASSERT(index >= 0 && index < kCount);
  // An index outside the range yields clNone instead of reading past the array.
  return index >= 0 && index < kCount ? colors_[index] : clNone;
}

void QV_Colors::Assign(TPersistent* source) {
  // Exactly this class: a subclass may hold colours of another meaning.
  if (source != nullptr && typeid(*source) == typeid(QV_Colors))
    std::copy(std::begin(static_cast<QV_Colors*>(source)->colors_), std::end(static_cast<QV_Colors*>(source)->colors_), colors_);
  // Listeners are told even when the source was ignored and nothing changed.
  changed();
}

void QV_Colors::SetGlassEffect(TColor selection, TColor focus) {
  // Each base colour yields three shades: Mid stays closest to it (10 percent toward white), Lo at
  // 40 percent and Hi, the lightest, at 80 percent; a selection channel of 0 gives 0, 102 and 204.
  colors_[iSelGradientMid] = toward_white(selection, 10);
  colors_[iSelGradientLo] = toward_white(selection, 40);
  colors_[iSelGradientHi] = toward_white(selection, 80);
  colors_[iFocusGradientMid] = toward_white(focus, 10);
  colors_[iFocusGradientLo] = toward_white(focus, 40);
  colors_[iFocusGradientHi] = toward_white(focus, 80);
  changed();
}

void QV_Colors::AdjustGradientColors(TColor& hi, TColor& lo) const {
  // The set's own pair is used as soon as either colour differs from the button face, even if only
  // one does.
  if (colors_[iGradientLo] != clBtnFace || colors_[iGradientHi] != clBtnFace) {
    hi = static_cast<TColor>(ColorToRGB(colors_[iGradientHi]));
    lo = static_cast<TColor>(ColorToRGB(colors_[iGradientLo]));
    return;
  }
  const COLORREF f = ColorToRGB(clBtnFace);
  const int r = GetRValue(f), g = GetGValue(f), b = GetBValue(f);
  // 24 and 226: the limits of a dark and of a very light scheme.
  if (r <= 24 && g <= 24 && b <= 24) {
    // Dark scheme: the face itself is the low end and the high end is 70 lighter, e.g. face
    // (20,20,20) gives hi (90,90,90).
    lo = static_cast<TColor>(f);
    hi = rgb(r + 70, g + 70, b + 70);
  } else if (r >= 226 && g >= 226 && b >= 226) {
    // Very light scheme: the face is the high end and the low end 40 darker, e.g. (240,240,240)
    // gives lo (200,200,200).
    hi = static_cast<TColor>(f);
    lo = rgb(r - 40, g - 40, b - 40);
  } else {
    // Any other face spreads 18 each way, e.g. (212,208,200) gives hi (230,226,218) and lo
    // (194,190,182).
    hi = rgb(r + 18, g + 18, b + 18);
    lo = rgb(r - 18, g - 18, b - 18);
  }
}

// ---- colour arithmetic -------------------------------------------------------------

TColor OffsetColor(TColor colour, int offset) {
  const COLORREF c = ColorToRGB(colour);
  // The same offset is added to all three channels; a negative offset darkens, and each channel
  // saturates at 0 or 255.
  return rgb(GetRValue(c) + offset, GetGValue(c) + offset, GetBValue(c) + offset);
}

TColor OffsetColorPrct(TColor colour, int percent) {
  const COLORREF c = ColorToRGB(colour);
  // Moves each channel the given percentage of its distance toward 255; a negative percent moves
  // it toward 0, clamped.
  auto ch = [&](int v) { return v + percent * (255 - v) / 100; };
  return rgb(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

TColor MixColors(TColor c1, TColor c2, int offset) {
  const COLORREF a = ColorToRGB(c1), b = ColorToRGB(c2);
  // Channel averages truncate before the offset is added: 255 and 0 average to 127.
  return rgb((GetRValue(a) + GetRValue(b)) / 2 + offset, (GetGValue(a) + GetGValue(b)) / 2 + offset,
             (GetBValue(a) + GetBValue(b)) / 2 + offset);
}

TColor BgrToRgb(TColor colour) {
  const COLORREF c = ColorToRGB(colour);
  // Swaps the red and blue channels; the result is not clamped because each channel is already a
  // byte.
  return static_cast<TColor>(RGB(GetBValue(c), GetGValue(c), GetRValue(c)));
}

// ---- fills and lines ---------------------------------------------------------------

void FastFillRect(HDC dc, int x1, int y1, int x2, int y2, TColor colour) {
  // An opaque text output paints its clipping rectangle in the background colour, which is why the
  // colour is set here and left set afterwards.
  SetBkColor(dc, ColorToRGB(colour));
  const RECT r{x1, y1, x2, y2};
  // Empty text with ETO_OPAQUE draws only the rectangle; no glyph is output.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr);
}

void FastFillRect(HDC dc, const TRect& rect, TColor colour) { FastFillRect(dc, rect.left, rect.top, rect.right, rect.bottom, colour); }

void FastFillRect(TCanvas* canvas, const TRect& rect, TColor colour) {
  // A null canvas draws nothing; every canvas overload below follows the same rule.
  if (canvas != nullptr) FastFillRect(canvas->Handle(), rect, colour);
}

// A one-pixel-high fill; x2 is exclusive like the right edge of any fill here.
void FastHorzLine(HDC dc, int x1, int y, int x2, TColor colour) { FastFillRect(dc, x1, y, x2, y + 1, colour); }
void FastHorzLine(TCanvas* canvas, int x1, int y, int x2, TColor colour) {
  if (canvas != nullptr) FastHorzLine(canvas->Handle(), x1, y, x2, colour);
}
void FastVertLine(HDC dc, int x, int y1, int y2, TColor colour) { FastFillRect(dc, x, y1, x + 1, y2, colour); }
void FastVertLine(TCanvas* canvas, int x, int y1, int y2, TColor colour) {
  if (canvas != nullptr) FastVertLine(canvas->Handle(), x, y1, y2, colour);
}

void DrawRectangle(HDC dc, const TRect& r, TColor colour) {
  // Four one-pixel strips inside the rectangle: top, bottom, left, right, with the corners painted
  // twice.
  FastFillRect(dc, r.left, r.top, r.right, r.top + 1, colour);
  FastFillRect(dc, r.left, r.bottom - 1, r.right, r.bottom, colour);
  FastFillRect(dc, r.left, r.top, r.left + 1, r.bottom, colour);
  FastFillRect(dc, r.right - 1, r.top, r.right, r.bottom, colour);
}

void DrawBorders(HDC dc, const TRect& r, const QV_Colors* colours, bool raised) {
  COLL_ASSERT(colours != nullptr);
  // Without a colour set nothing is drawn.
  if (colours == nullptr) return;
  if (raised) {
    FastFillRect(dc, r.left, r.top, r.right, r.top + 1, colours->HeaderBorderHi());
    FastFillRect(dc, r.left, r.top, r.left + 1, r.bottom, colours->HeaderBorderHi());
    FastFillRect(dc, r.left, r.bottom - 1, r.right, r.bottom, colours->HeaderBorderLo());
    FastFillRect(dc, r.right - 1, r.top, r.right, r.bottom, colours->HeaderBorderLo());
  } else {
    FastFillRect(dc, r.left, r.bottom - 1, r.right + 1, r.bottom, colours->LineColor());
    FastFillRect(dc, r.right - 1, r.top, r.right, r.bottom, colours->LineColor());
  }
}

// ---- gradients ---------------------------------------------------------------------

void DrawGradient(HDC dc, const TRect& rect, TColor top_colour, TColor bottom_colour) {
  // Equal colour values skip the banding; a system colour and its RGB value are not treated as
  // equal.
  if (top_colour == bottom_colour) {
    FastFillRect(dc, rect, top_colour);
    return;
  }
  const COLORREF c1 = ColorToRGB(top_colour), c2 = ColorToRGB(bottom_colour);
  // 15 bands of a fourteenth each: the fifteenth starts at the bottom edge and is empty,
  // so the last visible band has the colour of step 13/14.
  const double h = (rect.bottom - rect.top) / 14.0;
  // Linear interpolation in fourteenths, truncated; for channels 0 to 140, step 13 gives 130.
  auto channel = [](int a, int b, int step) { return static_cast<int>(a + (b - a) / 14.0 * step); };
  for (int i = 1; i <= 15; ++i) {
    // With a height of 28, h is 2 and band i spans top + 2(i-1) to top + 2i; band 15 starts at the
    // bottom and is skipped by the check below.
    const int y1 = static_cast<int>(rect.top + (i - 1) * h);
    const int y2 = static_cast<int>(std::min(rect.top + i * h, static_cast<double>(rect.bottom)));
    // Bands that round to zero height, as in rectangles shorter than 15 pixels, are skipped rather
    // than drawn inverted.
    if (y2 <= y1) continue;
    const TColor c = rgb(channel(GetRValue(c1), GetRValue(c2), i - 1), channel(GetGValue(c1), GetGValue(c2), i - 1),
                         channel(GetBValue(c1), GetBValue(c2), i - 1));
    FastFillRect(dc, rect.left, y1, rect.right, y2, c);
  }
}

void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left_colour, TColor right_colour) {
  if (canvas == nullptr) return;
  HDC dc = canvas->Handle();
  if (left_colour == right_colour) {
    FastFillRect(dc, rect, left_colour);
    return;
  }
  const COLORREF c1 = ColorToRGB(left_colour), c2 = ColorToRGB(right_colour);
  // The same fifteen-band scheme as DrawGradient, computed in float across the width.
  const float w = static_cast<float>(rect.right - rect.left) / 14.0f;
  auto channel = [](int a, int b, int step) { return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) / 14.0f * static_cast<float>(step)); };
  for (int i = 1; i <= 15; ++i) {
    const int x1 = static_cast<int>(static_cast<float>(rect.left) + static_cast<float>(i - 1) * w);
    const int x2 = static_cast<int>(std::min(static_cast<float>(rect.left) + static_cast<float>(i) * w, static_cast<float>(rect.right)));
    if (x2 <= x1) continue;
    const TColor c = rgb(channel(GetRValue(c1), GetRValue(c2), i - 1), channel(GetGValue(c1), GetGValue(c2), i - 1),
                         channel(GetBValue(c1), GetBValue(c2), i - 1));
    FastFillRect(dc, x1, rect.top, x2, rect.bottom, c);
  }
}

void DrawGlass(TCanvas* canvas, const TRect& rect, TColor c1, TColor c2, TColor c3) {
  if (canvas == nullptr) return;
  // With top 0 and bottom 21 the halves are 0..10 and 10..21; both fade toward c3, so c3 lies at
  // the middle line and at the bottom edge.
  const int middle = (rect.top + rect.bottom) / 2;
  DrawGradient(canvas->Handle(), TRect(rect.left, rect.top, rect.right, middle), c1, c3);
  DrawGradient(canvas->Handle(), TRect(rect.left, middle, rect.right, rect.bottom), c2, c3);
}

// ---- shapes ------------------------------------------------------------------------

void DrawDiamond(HDC dc, int x, int y, int r) {
  // Left, top, right and bottom corners, so the shape is a square standing on a corner, filled
  // with the current brush.
  const POINT points[4] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
  Polygon(dc, points, 4);
}

void DrawArrowHead(HDC dc, int x1, int y1, int x2, int y2, int size) {
  // Equal points would make length zero and divide by it below.
  if (x1 == x2 && y1 == y2) return;
  const double dx = x1 - x2, dy = y1 - y2;
  const double length = std::sqrt(dx * dx + dy * dy);
  // (u, v) points from the tip back toward (x1, y1) with length size; e.g. from (0,0) to (30,0)
  // with size 30 it is (-30, 0).
  const double u = size * dx / length, v = size * dy / length;
  // The two base corners combine that vector with half of its perpendicular, scaled by a third:
  // the example gives (20,-5), (30,0) and (20,5).
  const POINT points[3] = {
      {static_cast<LONG>((u - v / 2) / 3 + x2), static_cast<LONG>((u / 2 + v) / 3 + y2)},
      {x2, y2},
      {static_cast<LONG>((v / 2 + u) / 3 + x2), static_cast<LONG>((v - u / 2) / 3 + y2)},
  };
  Polygon(dc, points, 3);
}

void DrawColumnGlyph(TCanvas* canvas, const TRect& rect, bool pressed) {
  if (canvas == nullptr) return;
  // Pressing shifts the glyph one pixel right and down to look pushed in.
  const int p = pressed ? 1 : 0;
  const int c = (rect.left + rect.right) / 2 - 1 + p;
  const int y = (rect.top + rect.bottom) / 2 + p;
  // Each list is one polyline: a MoveTo to its first point, then LineTo through the rest, so every
  // list needs at least one point.
  auto path = [&](std::initializer_list<TPoint> points) {
    auto it = points.begin();
    canvas->MoveTo(it->x, it->y);
    for (++it; it != points.end(); ++it) canvas->LineTo(it->x, it->y);
  };
  path({{c - 1, y + 3}, {c - 4, y + 3}, {c - 4, y - 4}, {c + 4, y - 4}, {c + 4, y + 1}});
  path({{c, y - 4}, {c, y + 1}});
  path({{c - 4, y - 2}, {c + 4, y - 2}});
  path({{c + 1, y + 2}, {c + 5, y + 2}, {c + 3, y + 4}, {c + 2, y + 3}, {c + 4, y + 3}});
}

void DrawColumnButton(TCanvas* canvas, const TRect& rect, bool pressed, const QV_Colors* colours) {
  if (canvas == nullptr || colours == nullptr) return;
  // Pressing swaps the gradient ends, so the face looks sunken.
  const TColor top = pressed ? colours->GradientLo() : colours->GradientHi();
  const TColor bottom = pressed ? colours->GradientHi() : colours->GradientLo();
  DrawGradient(canvas->Handle(), rect, top, bottom);
  // The glyph is drawn with the canvas pen, hence black first; the pen is left silver on return.
  canvas->Pen()->SetColor(clBlack);
  DrawColumnGlyph(canvas, rect, pressed);
  DrawBorders(canvas->Handle(), rect, colours, true);
  canvas->Pen()->SetColor(clSilver);
}

// ---- tree resources ----------------------------------------------------------------

namespace {

// The pens are made by member initializers before the constructor body, which then paints the two
// signs into the bitmap.
struct TreeResources {
  HPEN dotted = CreatePen(PS_DOT, 1, 0xC0C0C0);
  HPEN gray_dot = CreatePen(PS_DOT, 1, 0x808080);
  // 0x42AEFE with 10 taken from every channel.
  HPEN yellow_dot = CreatePen(PS_DOT, 1, RGB(0xFE - 10, 0xAE - 10, 0x42 - 10));
  HPEN gray = CreatePen(PS_SOLID, 1, 0x808080);
  HBITMAP signs = CreateBitmap(18, 9);

  TreeResources() {
    HDC dc = bitmap_dc(signs);
    HPEN silver = CreatePen(PS_SOLID, 1, 0xC0C0C0);
    SelectObject(dc, silver);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Two 9 x 9 boxes side by side with white insides; the horizontal bar below goes into both
    // boxes, the vertical bar only into the first, making plus at x 0 and minus at x 9.
    Rectangle(dc, 0, 0, 9, 9);
    Rectangle(dc, 9, 0, 18, 9);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The silver pen is deselected by selecting the stock pen before it is deleted.
    DeleteObject(silver);
    FastFillRect(dc, 2, 4, 7, 5, 0x808080);
    FastFillRect(dc, 4, 2, 5, 7, 0x808080);
    FastFillRect(dc, 11, 4, 16, 5, 0x808080);
  }
};

// A reference to the pointer, so that release can null it and the next accessor call builds the
// resources again.
TreeResources*& tree_slot() {
  static TreeResources* resources = nullptr;
  return resources;
}

TreeResources& tree_resources() {
  TreeResources*& resources = tree_slot();
  // Built lazily on first use; the object is freed only by Static::release.
  if (resources == nullptr) resources = new TreeResources;
  return *resources;
}

}  // namespace

void Static::release() {
  TreeResources*& resources = tree_slot();
  if (resources == nullptr) return;
  // Only the four created pens and the bitmap are deleted; the stock pen and brush handed out
  // below are not owned.
  for (HPEN pen : {resources->dotted, resources->gray_dot, resources->yellow_dot, resources->gray}) DeleteObject(pen);
  DeleteObject(resources->signs);
  delete resources;
  resources = nullptr;
}

HPEN Static::dotted_pen() { return tree_resources().dotted; }
HPEN Static::gray_dot_pen() { return tree_resources().gray_dot; }
HPEN Static::yellow_dot_pen() { return tree_resources().yellow_dot; }
HPEN Static::gray_pen() { return tree_resources().gray; }
// Stock objects: shared by the system and never deleted.
HPEN Static::black_pen() { return GetStockObject(BLACK_PEN); }
HBRUSH Static::brush() { return GetStockObject(WHITE_BRUSH); }
HBITMAP Static::bitmap() { return tree_resources().signs; }

void Static::DrawTreeSign(HDC dc, const TRect& rect, bool expanded) {
  // A 9 x 9 copy from the signs bitmap: source x 9 (minus) when expanded, x 0 (plus) otherwise;
  // the rectangle's size is ignored.
  BitBlt(dc, rect.left, rect.top, 9, 9, bitmap_dc(bitmap()), expanded ? 9 : 0, 0, SRCCOPY);
}

// ---- tree rows ---------------------------------------------------------------------

namespace {

// A node with children still counts as a leaf when flagged CHILDLESS, so it gets no sign.
bool is_leaf(const Smp_Node* node) { return node->first_child == nullptr || (node->flags & Smp_Node::CHILDLESS) != 0; }

}  // namespace

int GetNodeOffset(const Smp_Node* node, int base, bool extra) {
  COLL_ASSERT(node != nullptr);
  // A leaf on the base level takes no indent; e.g. level 3 with base 1 and extra gives (3 - 1 + 1)
  // x 10 + 6 = 36.
  if (node == nullptr || (is_leaf(node) && node->level == base)) return 0;
  // 10: the indent per level; 6: the gap after the sign.
  return (node->level - base + 1) * 10 + (extra ? 6 : 0);
}

bool IsTreeClicked(const Smp_Node* node, int base, int x) {
  COLL_ASSERT(node != nullptr);
  if (node == nullptr) return false;
  // d is where the sign ends; for a non-leaf one level below base d is 26, so x 9 to 25 hits; a
  // base-level leaf gives d 0 and no x can hit.
  const int d = is_leaf(node) && node->level == base ? 0 : (node->level - base) * 10 + 16;
  return d - 18 < x && x < d;
}

void DrawTreeStructure(HDC dc, TRect cell, Smp_Node* node, const Smp_Node* next_node, const Smp_Node* top_node,
                       bool top_flag, int y, bool grey) {
  if (node == nullptr || dc == nullptr) return;
  SIZE text{0, 0};
  // The height of "Wy" in the selected font gives the text line's middle, on which the connectors
  // and sign are centred.
  GetTextExtentPoint32W(dc, u"Wy", 2, &text);
  const int m = cell.top + y + text.cy / 2;
  const int row = m + 2;
  // With top_flag the top node is drawn without a connector to a parent.
  const bool is_top = node == top_node && top_flag;
  const int base = top_node != nullptr ? top_node->level : 0;
  const bool leaf = is_leaf(node);
  // The same indent as GetNodeOffset without extra; x0 lies 8 pixels past it.
  const int indent = leaf && node->level == base ? 0 : (node->level - base + 1) * 10;
  const int x0 = cell.left + indent + 8;
  HGDIOBJ old_pen = nullptr;
  auto line = [&](int xa, int ya, int xb, int yb) {
    // The dotted pen is selected only when the first line is drawn, and its predecessor is
    // remembered for restoring.
    if (old_pen == nullptr) old_pen = SelectObject(dc, grey ? Static::gray_dot_pen() : Static::dotted_pen());
    MoveToEx(dc, xa, ya, nullptr);
    LineTo(dc, xb, yb);
  };
  const Smp_Node* parent = node->parent;
  const bool last_child = parent != nullptr && parent->last_child == node;
  if (leaf) {
    if (!is_top && node->level > base) {
      line(x0 - 2, row, x0 - 21, row);
      const bool sibling_follows = next_node != nullptr && next_node->parent == parent;
      // The vertical runs through the whole cell when a sibling follows in the next row; otherwise
      // it stops at the row, forming an elbow.
      if (parent == nullptr || (!last_child && sibling_follows)) line(x0 - 21, cell.top, x0 - 21, cell.bottom);
      else line(x0 - 21, row, x0 - 21, cell.top - 1);
    }
  } else {
    const bool expanded = node->get_expanded();
    const int sign_left = cell.left + indent - 7, sign_top = m - 2;
    Static::DrawTreeSign(dc, TRect(sign_left, sign_top, sign_left + 9, sign_top + 9), expanded);
    // Joins the sign to the text start.
    line(x0 - 1, row, sign_left + 9 - 1, row);
    if (!is_top && parent != nullptr && node->level > base) {
      line(sign_left - 2, row, sign_left - 6, row);
      if (last_child) line(sign_left - 6, row, sign_left - 6, cell.top - 1);
      else line(sign_left - 6, cell.top, sign_left - 6, cell.bottom);
    }
    // An expanded node whose first child is in the next row continues downward from the middle of
    // the sign's bottom edge.
    if (expanded && next_node != nullptr && next_node->parent == node) line(sign_left + 4, sign_top + 9, sign_left + 4, cell.bottom);
  }
  int k = 0;
  // Climbs the ancestors; k counts levels, stopping before an ancestor whose parent lies above the
  // base level.
  for (const Smp_Node* a = parent; a != nullptr && a->parent != nullptr && a->parent->level >= base; a = a->parent, ++k) {
    // An ancestor that is not its parent's last child still has siblings below, so its column, 10
    // pixels further left per level, runs through this row.
    if (a != a->parent->last_child) line(x0 - 31 - 10 * k, cell.top, x0 - 31 - 10 * k, cell.bottom);
  }
  // The previous pen is restored only when a line was drawn and the pen was actually changed.
  if (old_pen != nullptr) SelectObject(dc, old_pen);
}
