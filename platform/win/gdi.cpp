// Device contexts over Cairo image surfaces. Rectangles, lines and blits are written
// pixel by pixel so that Windows' exact rules hold (exclusive right and bottom, lines
// without their end point, XOR pens); polygons, ellipses and text go through Cairo with
// the clip rectangle applied. Every primitive cuts its shape to the clip rectangle before
// it visits a pixel or hands a coordinate to Cairo, so that a shape of any size, with
// coordinates anywhere in the 32-bit range, costs what its visible part costs.
#include "platform/win/gdi.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/assertions.h"
#include "platform/win/file_replace.h"
#include "platform/win/utf.h"

struct GdiObject {
  enum class Kind { Pen, Brush, Font, Bitmap };
  GdiObject(Kind k, bool is_stock = false, int s = 0, int w = 1, COLORREF c = 0)
      : kind(k), stock(is_stock), style(s), width(w), colour(c) {}
  Kind kind;
  bool stock = false;
  int style = 0;
  int width = 1;
  COLORREF colour = 0;
  int hatch = 0;  // a hatched brush's style
  HBITMAP pattern = nullptr;
  LOGFONTW font;
  cairo_surface_t* surface = nullptr;  // a bitmap's pixels
  HDC dc = nullptr;                    // a bitmap's own device context
};

namespace {

struct State {
  POINT viewport{0, 0};
  POINT window_org{0, 0};
  RECT clip{0, 0, 0, 0};  // device coordinates
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF text_colour = 0;
  COLORREF bk_colour = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int rop = R2_COPYPEN;
  POINT position{0, 0};
};

}  // namespace

struct DeviceContext {
  cairo_surface_t* surface = nullptr;
  State state;
  std::vector<State> saved;
};

namespace {

GdiObject* stock(int which) {
  static GdiObject white_brush(GdiObject::Kind::Brush, true, BS_SOLID, 1, 0xFFFFFF);
  static GdiObject null_brush(GdiObject::Kind::Brush, true, BS_NULL, 1, 0);
  static GdiObject black_pen(GdiObject::Kind::Pen, true, PS_SOLID, 1, 0);
  static GdiObject gui_font(GdiObject::Kind::Font, true);
  switch (which) {
    case WHITE_BRUSH: return &white_brush;
    case NULL_BRUSH: return &null_brush;
    case BLACK_PEN: return &black_pen;
    default: return &gui_font;
  }
}

std::array<COLORREF, SYS_COLOR_COUNT> default_sys_colors() {
  std::array<COLORREF, SYS_COLOR_COUNT> c{};
  c.fill(RGB(240, 240, 240));
  c[COLOR_SCROLLBAR] = RGB(200, 200, 200);
  c[COLOR_BACKGROUND] = RGB(0, 0, 0);
  c[COLOR_ACTIVECAPTION] = RGB(153, 180, 209);
  c[COLOR_MENU] = RGB(240, 240, 240);
  c[COLOR_WINDOW] = RGB(255, 255, 255);
  c[COLOR_MENUTEXT] = RGB(0, 0, 0);
  c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
  c[COLOR_HIGHLIGHT] = RGB(0, 120, 215);
  c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
  c[COLOR_BTNFACE] = RGB(240, 240, 240);
  c[COLOR_BTNSHADOW] = RGB(160, 160, 160);
  c[COLOR_GRAYTEXT] = RGB(109, 109, 109);
  c[COLOR_BTNTEXT] = RGB(0, 0, 0);
  c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
  c[COLOR_3DDKSHADOW] = RGB(105, 105, 105);
  c[COLOR_3DLIGHT] = RGB(227, 227, 227);
  c[COLOR_INFOTEXT] = RGB(0, 0, 0);
  c[COLOR_INFOBK] = RGB(255, 255, 225);
  c[COLOR_HOTLIGHT] = RGB(0, 102, 204);
  return c;
}

std::array<COLORREF, SYS_COLOR_COUNT>& sys_colors() {
  static std::array<COLORREF, SYS_COLOR_COUNT> colours = default_sys_colors();
  return colours;
}

// ---- pixels ----------------------------------------------------------------------

// A new image surface of the size, or, when no such image can be made (a side beyond the
// drawing library's limit of 32767 pixels, or more memory than there is), an image of no
// pixels: every drawing on it is clipped away, so the caller's painting draws nothing
// instead of writing through the failed image's null pixels.
cairo_surface_t* image_surface(cairo_format_t format, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return cairo_image_surface_create(format, 0, 0);
}

int width_of(HDC dc) { return cairo_image_surface_get_width(dc->surface); }
int height_of(HDC dc) { return cairo_image_surface_get_height(dc->surface); }
bool has_alpha(cairo_surface_t* s) { return cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32; }

std::uint32_t* pixel_at(cairo_surface_t* s, int x, int y) {
  auto* data = cairo_image_surface_get_data(s);
  return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s)) + x;
}

std::uint32_t to_pixel(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         static_cast<std::uint32_t>(GetBValue(c));
}

COLORREF from_pixel(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// Device coordinates: logical ones moved by the two origins, in 64 bits, so that no
// coordinate of the 32-bit range overflows on the way; they are cut to the clip
// rectangle (which lies within the image) before a pixel is touched.
using Coord = std::int64_t;

Coord to_device_x(HDC dc, Coord x) { return x - dc->state.window_org.x + dc->state.viewport.x; }
Coord to_device_y(HDC dc, Coord y) { return y - dc->state.window_org.y + dc->state.viewport.y; }

// A value worked out in 64 bits, brought back into the 32-bit range of the interface.
int saturated(Coord value) { return static_cast<int>(std::clamp<Coord>(value, INT32_MIN, INT32_MAX)); }

// A rectangle of device pixels, right and bottom exclusive.
struct Box {
  Coord left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Box clip_box(HDC dc) {
  const RECT& c = dc->state.clip;
  return {c.left, c.top, c.right, c.bottom};
}

// The logical rectangle in device pixels.
Box to_device(HDC dc, Coord left, Coord top, Coord right, Coord bottom) {
  return {to_device_x(dc, left), to_device_y(dc, top), to_device_x(dc, right), to_device_y(dc, bottom)};
}

// 2^22: the largest device coordinate handed to Cairo as it is. Cairo keeps path
// coordinates in 24.8 fixed point (up to 2^23) and wraps beyond; half of that leaves room
// for a pen's width and the rounding of a curve.
constexpr Coord kCairoReach = Coord{1} << 22;

bool within_cairo_reach(const Box& b, Coord margin) {
  const auto near = [&](Coord v) { return v >= -kCairoReach + margin && v <= kCairoReach - margin; };
  return near(b.left) && near(b.top) && near(b.right) && near(b.bottom);
}

bool inside_clip(HDC dc, Coord x, Coord y) {
  const RECT& c = dc->state.clip;
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// One pixel of the image takes the colour's pixel by the raster operation.
void apply_rop(std::uint32_t& p, std::uint32_t colour, int rop) {
  if (rop == R2_XORPEN) p = 0xFF000000u | ((p ^ colour) & 0x00FFFFFFu);
  else if (rop == R2_NOT) p = 0xFF000000u | (~p & 0x00FFFFFFu);
  else p = colour;
}

void put_device_pixel(HDC dc, Coord x, Coord y, COLORREF colour, int rop) {
  if (!inside_clip(dc, x, y)) return;
  apply_rop(*pixel_at(dc->surface, static_cast<int>(x), static_cast<int>(y)), to_pixel(colour), rop);
}

// Fills the device rectangle cut to the clip rectangle, row by row: the image's pixels
// are asked of the drawing library once, not at every pixel. The caller flushes the
// image before and marks it dirty after.
void fill_pixels(HDC dc, const Box& box, COLORREF colour, int rop) {
  const Box b = intersection(box, clip_box(dc));
  if (b.empty()) return;
  unsigned char* const data = cairo_image_surface_get_data(dc->surface);
  const int stride = cairo_image_surface_get_stride(dc->surface);
  const std::uint32_t pixel = to_pixel(colour);
  const auto count = static_cast<std::size_t>(b.right - b.left);
  for (Coord y = b.top; y < b.bottom; ++y) {
    std::uint32_t* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + b.left;
    if (rop == R2_COPYPEN) std::fill_n(row, count, pixel);
    else
      for (std::size_t i = 0; i < count; ++i) apply_rop(row[i], pixel, rop);
  }
}

// Fills device rectangle (right and bottom exclusive) clipped to the clip rectangle.
void fill_device(HDC dc, const Box& box, COLORREF colour, int rop = R2_COPYPEN) {
  if (intersection(box, clip_box(dc)).empty()) return;
  cairo_surface_flush(dc->surface);
  fill_pixels(dc, box, colour, rop);
  cairo_surface_mark_dirty(dc->surface);
}

// One device pixel of a hatched brush: on a hatch line the brush's colour, between the
// lines the background colour when the background is opaque.
void put_brush_pixel(HDC dc, int x, int y, HBRUSH brush) {
  const int period = 8;
  const int along = brush->hatch == HS_BDIAGONAL ? x + y : x - y;
  if (((along % period) + period) % period == 0) {
    put_device_pixel(dc, x, y, brush->colour, R2_COPYPEN);
  } else if (dc->state.bk_mode == OPAQUE) {
    put_device_pixel(dc, x, y, dc->state.bk_colour, R2_COPYPEN);
  }
}

// Fills the logical rectangle (right and bottom exclusive) with the brush.
void fill_logical(HDC dc, Coord left, Coord top, Coord right, Coord bottom, HBRUSH brush) {
  if (brush == nullptr || brush->style == BS_NULL) return;
  const Box box = to_device(dc, left, top, right, bottom);
  if (brush->style == BS_HATCHED) {
    const Box b = intersection(box, clip_box(dc));
    if (b.empty()) return;
    cairo_surface_flush(dc->surface);
    for (Coord y = b.top; y < b.bottom; ++y)
      for (Coord x = b.left; x < b.right; ++x) put_brush_pixel(dc, static_cast<int>(x), static_cast<int>(y), brush);
    cairo_surface_mark_dirty(dc->surface);
    return;
  }
  if (brush->style == BS_PATTERN && brush->pattern != nullptr) {
    cairo_surface_t* pattern = brush->pattern->surface;
    cairo_surface_flush(pattern);
    const int pw = cairo_image_surface_get_width(pattern), ph = cairo_image_surface_get_height(pattern);
    if (pw <= 0 || ph <= 0) return;  // a pattern whose image could not be made paints nothing
    const Box b = intersection(box, clip_box(dc));
    if (b.empty()) return;
    cairo_surface_flush(dc->surface);
    for (Coord y = b.top; y < b.bottom; ++y)
      for (Coord x = b.left; x < b.right; ++x)
        put_device_pixel(dc, x, y, from_pixel(*pixel_at(pattern, static_cast<int>(x % pw), static_cast<int>(y % ph))),
                         R2_COPYPEN);
    cairo_surface_mark_dirty(dc->surface);
    return;
  }
  fill_device(dc, box, brush->colour);
}

// A line from (x1, y1) to (x2, y2) in device coordinates, the end point left out, with
// the pixels of Bresenham's walk; a dotted pen sets every other pixel, a wider pen a
// square around each. The walk's step k lies k pixels along the major axis from the start
// and round(k * minor / major) along the minor one (halves rounded up), so the first and
// the last step whose square reaches the clip rectangle are found directly and only the
// steps between them are visited: a line of any length costs what its visible part
// costs, and no error term can overflow.
void device_line(HDC dc, Coord x1, Coord y1, Coord x2, Coord y2, HPEN pen, int rop) {
  if (pen == nullptr || pen->style == PS_NULL) return;
  const Box clip = clip_box(dc);
  if (clip.empty()) return;
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // The walk along the major axis a and the minor axis b.
  const Coord a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  const Coord a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
  const Coord sa = a1 < a2 ? 1 : -1, sb = b1 < b2 ? 1 : -1;
  const auto major = static_cast<std::uint64_t>(std::abs(a2 - a1));
  const auto minor = static_cast<std::uint64_t>(std::abs(b2 - b1));
  if (major == 0) return;
  // The ends come from 32-bit logical coordinates moved by one offset, so the line spans
  // at most 2^32 pixels and minor * k below stays within 64 bits.
  COLL_ASSERT(major <= (std::uint64_t{1} << 32));
  const auto minor_step = [&](Coord k) {
    const std::uint64_t p = minor * static_cast<std::uint64_t>(k), q = p / major, r = p % major;
    return static_cast<Coord>(q + (2 * r >= major ? 1 : 0));
  };
  const auto b_at = [&](Coord k) { return b1 + sb * minor_step(k); };

  // The pixels of a pen's square around a step: [-below, above] on each axis.
  const Coord below = pen->width > 1 ? pen->width / 2 : 0;
  const Coord above = pen->width > 1 ? pen->width - 1 - below : 0;
  // Where a step must stand for its square to reach the clip rectangle.
  const Coord a_low = (x_major ? clip.left : clip.top) - above, a_high = (x_major ? clip.right : clip.bottom) - 1 + below;
  const Coord b_low = (x_major ? clip.top : clip.left) - above, b_high = (x_major ? clip.bottom : clip.right) - 1 + below;

  // The steps within reach along the major axis, then along the minor one, on which the
  // walk moves one way only: a prefix of the steps lies before the reach, a suffix after.
  Coord first = std::max<Coord>(0, sa > 0 ? a_low - a1 : a1 - a_high);
  Coord last = std::min<Coord>(static_cast<Coord>(major) - 1, sa > 0 ? a_high - a1 : a1 - a_low);
  if (first > last) return;
  const auto before = [&](Coord k) { return sb > 0 ? b_at(k) < b_low : b_at(k) > b_high; };
  const auto after = [&](Coord k) { return sb > 0 ? b_at(k) > b_high : b_at(k) < b_low; };
  // The first step of [lo, hi) on which `holds` holds, which it does on a suffix; hi when none.
  const auto first_where = [](Coord lo, Coord hi, const auto& holds) {
    while (lo < hi) {
      const Coord mid = lo + (hi - lo) / 2;
      if (holds(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  first = first_where(first, last + 1, [&](Coord k) { return !before(k); });
  last = first_where(first, last + 1, after) - 1;
  if (first > last) return;

  cairo_surface_flush(dc->surface);
  for (Coord k = first; k <= last; ++k) {
    if (pen->style == PS_DOT && k % 2 != 0) continue;
    const Coord a = a1 + sa * k, b = b_at(k);
    const Coord x = x_major ? a : b, y = x_major ? b : a;
    if (below == 0 && above == 0) put_device_pixel(dc, x, y, pen->colour, rop);
    else fill_pixels(dc, {x - below, y - below, x + above + 1, y + above + 1}, pen->colour, rop);
  }
  cairo_surface_mark_dirty(dc->surface);
}

// A Cairo context on the device with the clip rectangle applied: paths in device pixels.
cairo_t* cairo_clipped(HDC dc) {
  cairo_t* cr = cairo_create(dc->surface);
  const RECT& c = dc->state.clip;
  cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

// The same with the logical origin applied: paths in logical coordinates.
cairo_t* cairo_for(HDC dc) {
  cairo_t* cr = cairo_clipped(dc);
  cairo_translate(cr, static_cast<double>(to_device_x(dc, 0)), static_cast<double>(to_device_y(dc, 0)));
  return cr;
}

void set_source(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// ---- fonts -----------------------------------------------------------------------

// The font library, made on first use; null while it cannot be made (memory runs short),
// and tried again at the next use. Called under the faces' lock, or at a host's start.
FT_Library ft_library() {
  static FT_Library library = nullptr;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

struct LoadedFace {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
};

// Whether the font library loads the font file as a face: what a host checks at its
// start for every font file there is.
bool loads(const std::string& path) {
  FT_Face face = nullptr;
  FT_Library library = ft_library();
  if (library == nullptr || FT_New_Face(library, path.c_str(), 0, &face) != 0) return false;
  FT_Done_Face(face);
  return true;
}

// The face of a font file, loaded on first use and kept. A file that cannot be read (the
// machine lacks it) stands in as the drawing library's own sans face, which the font
// configuration finds. A file that can be read but does not load ran out of memory as it
// loaded (a host checks at its start that every font file there is loads,
// win::set_up_fonts; the font library's error then says anything from "out of memory" to
// "unknown file format"): that throws std::bad_alloc, and the face is loaded at its next
// use. It never stands in: the stand-in would stay for good, and finding it takes the
// font configuration's matching, which crashes as memory runs out.
LoadedFace& face_for(const std::string& path) {
  static std::map<std::string, LoadedFace> faces;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  LoadedFace& face = faces[path];
  if (face.cairo != nullptr) return face;
  FT_Library library = ft_library();
  if (::access(path.c_str(), R_OK) != 0) {
    face.cairo = cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  } else if (library != nullptr && FT_New_Face(library, path.c_str(), 0, &face.ft) == 0) {
    face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
  } else {
    face.ft = nullptr;
    throw std::bad_alloc();
  }
  // The drawing library fails to make a face only for want of memory.
  if (cairo_font_face_status(face.cairo) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face.cairo);
    face.cairo = nullptr;
    if (face.ft != nullptr) FT_Done_Face(face.ft);
    face.ft = nullptr;
    throw std::bad_alloc();
  }
  return face;
}

const LOGFONTW& font_of(HDC dc) {
  HFONT f = dc->state.font != nullptr ? dc->state.font : stock(DEFAULT_GUI_FONT);
  return f->font;
}

// The em size in pixels of a Windows font height.
double em_pixels(const LOGFONTW& font, const LoadedFace& face) {
  if (font.lfHeight < 0) return -font.lfHeight;
  if (font.lfHeight == 0) return 11;  // 8 points at 96 dots per inch, the VCL's default
  if (face.ft == nullptr) return font.lfHeight;
  const double cell = face.ft->ascender - face.ft->descender;
  return std::round(font.lfHeight * face.ft->units_per_EM / cell);
}

struct TextSetup {
  LoadedFace* face;
  double size;
};

TextSetup setup_font(cairo_t* cr, const LOGFONTW& font) {
  LoadedFace& face = face_for(win::font_file(font.lfFaceName, font.lfWeight >= 600, font.lfItalic != 0));
  const double size = em_pixels(font, face);
  cairo_set_font_face(cr, face.cairo);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  return {&face, size};
}

// One measuring context for the library (text extents need no target pixels), made on
// first use and kept until win::release_measure_context, and the font last set on it.
struct MeasureSlot {
  cairo_t* cr = nullptr;
  bool has_font = false;
  LOGFONTW font;
};

MeasureSlot& measure_slot() {
  static MeasureSlot slot;
  return slot;
}

// True when the two fonts draw the same glyphs (the fields that setup_font reads).
bool same_glyphs(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && (a.lfWeight >= 600) == (b.lfWeight >= 600) && a.lfItalic == b.lfItalic &&
         a.lfFaceName == b.lfFaceName;
}

// Whether the context, or the font set on it, is in the drawing library's error state, in
// which every later call on it does nothing and measures 0 x 0.
bool failed(cairo_t* cr) {
  return cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
         cairo_scaled_font_status(cairo_get_scaled_font(cr)) != CAIRO_STATUS_SUCCESS;
}

// The measuring context with the font set. The font is set again only when it changes:
// setting it costs more than measuring a word, and texts are measured word by word. A
// context that a call left in the error state is given up for a fresh one, so that no
// failure outlives the text that caused it.
cairo_t* measure_context(const LOGFONTW& font) {
  MeasureSlot& slot = measure_slot();
  if (slot.cr != nullptr && failed(slot.cr)) win::release_measure_context();
  if (slot.cr == nullptr) {
    cairo_surface_t* surface = image_surface(CAIRO_FORMAT_RGB24, 1, 1);
    slot.cr = cairo_create(surface);
    cairo_surface_destroy(surface);  // the context holds it
    slot.has_font = false;
  }
  if (!slot.has_font || !same_glyphs(slot.font, font)) {
    setup_font(slot.cr, font);
    slot.font = font;
    slot.has_font = true;
  }
  return slot.cr;
}

struct Metrics {
  int ascent;
  int descent;
  int height;
};

Metrics font_metrics(const LOGFONTW& font) {
  cairo_t* cr = measure_context(font);
  cairo_font_extents_t e;
  cairo_font_extents(cr, &e);
  const int ascent = static_cast<int>(std::ceil(e.ascent));
  const int descent = static_cast<int>(std::ceil(e.descent));
  return {ascent, descent, ascent + descent};
}

int text_width(const LOGFONTW& font, std::u16string_view text) {
  if (text.empty()) return 0;
  cairo_t* cr = measure_context(font);
  const std::string utf8 = win::to_drawn_utf8(text);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  return static_cast<int>(std::lround(e.x_advance));
}

using win::starts_character;

// The function told of every run of text drawn, for tests; none by default.
win::TextRunWatcher& text_run_watcher() {
  static win::TextRunWatcher watcher = nullptr;
  return watcher;
}

// Places the glyphs of a text without zero characters from pen position `x` on: writes
// the pen position at each code unit into `at` (the second half of a surrogate pair
// shares its pair's start) and answers the position after the last glyph.
double place_glyph_piece(cairo_scaled_font_t* scaled, std::u16string_view text, double x, double* at) {
  const std::string utf8 = win::to_drawn_utf8(text);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(scaled, x, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                                 &glyphs, &count, nullptr, nullptr, nullptr);
  double end = x;
  if (status == CAIRO_STATUS_SUCCESS && count > 0) {
    cairo_text_extents_t last;
    cairo_scaled_font_glyph_extents(scaled, &glyphs[count - 1], 1, &last);
    end = glyphs[count - 1].x + last.x_advance;
  }
  // One glyph a character (the text-to-glyph mapping of a plain font).
  int glyph = -1;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (starts_character(text, k)) ++glyph;
    at[k] = status == CAIRO_STATUS_SUCCESS && glyph < count ? glyphs[glyph].x : end;
  }
  cairo_glyph_free(glyphs);
  return end;
}

// place_glyph_piece over a text of any length, a piece at a time, so that the glyphs
// made at once (24 bytes each) stay few: the glyphs follow one another by their
// advances, so pieces cut at characters' ends place them where the whole text would.
double place_glyphs(cairo_scaled_font_t* scaled, std::u16string_view text, double x, double* at) {
  constexpr std::size_t kPiece = 1 << 14;  // code units
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t piece = win::whole_prefix(text.substr(from), kPiece).size();
    x = place_glyph_piece(scaled, text.substr(from, piece), x, at + from);
    from += piece;
  }
  return x;
}

// The pen positions of a text in the font, measured in one pass: `at[k]` is where code
// unit k starts and `at[size]` where the text ends, so that the width of any part is the
// difference of two positions, the same as measuring the part alone (the glyphs of a
// run follow one another by their advances, whole pixels with hinted metrics). A zero
// character measures nothing.
std::vector<double> text_positions(const LOGFONTW& font, std::u16string_view text) {
  std::vector<double> at(text.size() + 1, 0.0);
  cairo_t* cr = measure_context(font);
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  double x = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\0', start);
    if (end == std::u16string_view::npos) end = text.size();
    if (end > start) x = place_glyphs(scaled, text.substr(start, end - start), x, &at[start]);
    if (end < text.size()) at[end] = x;
    start = end + 1;
  }
  at[text.size()] = x;
  return at;
}

// The width of code units [from, to) of a text whose positions are `at`.
int span_width(const std::vector<double>& at, std::size_t from, std::size_t to) {
  return static_cast<int>(std::lround(at[to] - at[from]));
}

// The most code units from `from` on, at most `most`, whose width with `extra` pixels
// added stays within `width` (0 when none does), ending at a character's end. The
// positions grow along the text, so a binary search finds it.
std::size_t units_within(std::u16string_view text, const std::vector<double>& at, std::size_t from, std::size_t most,
                         int extra, int width) {
  std::size_t lo = 0, hi = most;  // lo fits (the empty part fits by definition); the answer is in [lo, hi]
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (span_width(at, from, from + mid) + extra <= width) lo = mid;
    else hi = mid - 1;
  }
  while (lo > 0 && !starts_character(text, from + lo)) --lo;
  return lo;
}

// Draws the glyphs of a run whose box is `box` (its top-left corner at the pen's start,
// its baseline `ascent` below) within the device rectangle `visible`. Glyph ink stays
// within a line's height of the run's box, so a run farther than that from `visible`
// draws nothing; a run that starts or ends beyond Cairo's reach draws only its characters
// near `visible`, each where it stands in the whole run.
void draw_glyphs(HDC dc, const LOGFONTW& font, const Box& box, int ascent, std::u16string_view text,
                 const Box& visible) {
  const Coord line = box.bottom - box.top;
  const Box reach = {visible.left - line, visible.top - line, visible.right + line, visible.bottom + line};
  if (visible.empty() || intersection(box, reach).empty()) return;
  std::u16string_view shown = text;
  Coord start = box.left;
  if (!within_cairo_reach(box, 0)) {
    const std::vector<double> at = text_positions(font, text);
    const auto pen_at = [&](std::size_t k) { return box.left + static_cast<Coord>(std::llround(at[k])); };
    std::size_t from = 0, to = text.size();
    while (from < to && pen_at(from + 1) < reach.left) ++from;
    while (to > from && pen_at(to - 1) > reach.right) --to;
    while (from > 0 && !starts_character(text, from)) --from;
    while (to < text.size() && !starts_character(text, to)) ++to;
    shown = text.substr(from, to - from);
    start = pen_at(from);
  }
  cairo_surface_flush(dc->surface);
  cairo_t* cr = cairo_create(dc->surface);
  cairo_rectangle(cr, static_cast<double>(visible.left), static_cast<double>(visible.top),
                  static_cast<double>(visible.right - visible.left), static_cast<double>(visible.bottom - visible.top));
  cairo_clip(cr);
  setup_font(cr, font);
  set_source(cr, dc->state.text_colour);
  cairo_move_to(cr, static_cast<double>(start), static_cast<double>(box.top + ascent));
  const std::string utf8 = win::to_drawn_utf8(shown);
  cairo_show_text(cr, utf8.c_str());
  cairo_destroy(cr);
  cairo_surface_mark_dirty(dc->surface);
}

// Draws one run of text with its top-left corner at device (x, y), clipped to the
// device rectangle `clip` (intersected with the context's clip); the underline and the
// strike-out line to the context's clip only.
void draw_run(HDC dc, Coord x, Coord y, std::u16string_view text, const Box* clip) {
  if (text.empty()) return;
  if (text_run_watcher() != nullptr) text_run_watcher()(text);
  const LOGFONTW& font = font_of(dc);
  const Metrics m = font_metrics(font);
  const int width = text_width(font, text);
  const Box box{x, y, x + width, y + m.height};
  const Box visible = clip != nullptr ? intersection(clip_box(dc), *clip) : clip_box(dc);
  if (dc->state.bk_mode == OPAQUE) fill_device(dc, intersection(box, visible), dc->state.bk_colour);
  draw_glyphs(dc, font, box, m.ascent, text, visible);
  if (font.lfUnderline != 0) fill_device(dc, {x, y + m.ascent + 1, x + width, y + m.ascent + 2}, dc->state.text_colour);
  if (font.lfStrikeOut != 0)
    fill_device(dc, {x, y + m.ascent * 2 / 3, x + width, y + m.ascent * 2 / 3 + 1}, dc->state.text_colour);
}

}  // namespace

// ---- system colours --------------------------------------------------------------

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= SYS_COLOR_COUNT) return 0;
  return sys_colors()[static_cast<std::size_t>(index)];
}

// The font configuration's reader keeps a few blocks that nothing frees (the process keeps
// the configuration to its end): the address sanitizer's leak checker is told so, in the
// processes that set up the fonts.
#if defined(__SANITIZE_ADDRESS__)
#define COLLISIONS_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COLLISIONS_LEAK_CHECKER 1
#endif
#endif
#ifdef COLLISIONS_LEAK_CHECKER
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace win {

bool set_up_fonts() {
  // The font configuration is read once for the process and kept: the drawing library
  // reads it on its first font otherwise, deep inside whatever first measures a text.
  if (ft_library() == nullptr || FcInit() != FcTrue) return false;
  for (const char16_t* face : {u"Tahoma", u"Courier New"})
    for (const bool bold : {false, true})
      for (const bool italic : {false, true}) {
        const std::string path = font_file(face, bold, italic);
        if (::access(path.c_str(), R_OK) == 0 && !loads(path)) return false;
      }
  return true;
}

void release_measure_context() {
  MeasureSlot& slot = measure_slot();
  if (slot.cr != nullptr) cairo_destroy(slot.cr);
  slot.cr = nullptr;
  slot.has_font = false;
}

void set_sys_color(int index, COLORREF colour) {
  if (index >= 0 && index < SYS_COLOR_COUNT) sys_colors()[static_cast<std::size_t>(index)] = colour;
}

void reset_sys_colors() { sys_colors() = default_sys_colors(); }

void set_text_run_watcher(TextRunWatcher watcher) { text_run_watcher() = watcher; }

std::string font_file(std::u16string_view face, bool bold, bool italic) {
  static const char* const dir = "/usr/share/fonts/truetype/dejavu/";
  std::u16string lower(face);
  for (auto& ch : lower)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
  const bool mono = lower == u"courier new" || lower == u"courier" || lower == u"consolas" ||
                    lower == u"lucida console" || lower.find(u"mono") != std::u16string::npos;
  std::string name = mono ? "DejaVuSansMono" : "DejaVuSans";
  if (bold && italic) name += "-BoldOblique";
  else if (bold) name += "-Bold";
  else if (italic) name += "-Oblique";
  return dir + name + ".ttf";
}

}  // namespace win

// ---- device contexts -------------------------------------------------------------

HDC CreateImageDC(int width, int height, bool with_alpha) {
  COLL_ASSERT(width >= 0 && height >= 0);
  auto* dc = new DeviceContext;
  dc->surface = image_surface(with_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
  // The image's own size, asked of the drawing library once.
  const int image_width = width_of(dc), image_height = height_of(dc);
  dc->state.clip = {0, 0, std::min(width, image_width), std::min(height, image_height)};
  const std::uint32_t blank = with_alpha ? 0u : 0xFFFFFFFFu;
  cairo_surface_flush(dc->surface);
  for (int y = 0; y < image_height; ++y) std::fill_n(pixel_at(dc->surface, 0, y), image_width, blank);
  cairo_surface_mark_dirty(dc->surface);
  return dc;
}

HDC CreateCompatibleDC(HDC source) {
  auto* dc = new DeviceContext;
  dc->surface = source != nullptr ? cairo_surface_reference(source->surface) : image_surface(CAIRO_FORMAT_RGB24, 1, 1);
  dc->state.clip = {0, 0, width_of(dc), height_of(dc)};
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (dc == nullptr) return FALSE;
  cairo_surface_destroy(dc->surface);
  delete dc;
  return TRUE;
}

int dc_width(HDC dc) { return dc != nullptr ? width_of(dc) : 0; }
int dc_height(HDC dc) { return dc != nullptr ? height_of(dc) : 0; }

COLORREF GetPixel(HDC dc, int x, int y) {
  if (dc == nullptr) return 0xFFFFFFFF;
  const Coord dx = to_device_x(dc, x), dy = to_device_y(dc, y);
  if (dx < 0 || dy < 0 || dx >= width_of(dc) || dy >= height_of(dc)) return 0xFFFFFFFF;
  cairo_surface_flush(dc->surface);
  return from_pixel(*pixel_at(dc->surface, static_cast<int>(dx), static_cast<int>(dy)));
}

BOOL SetPixel(HDC dc, int x, int y, COLORREF colour) {
  if (dc == nullptr) return FALSE;
  cairo_surface_flush(dc->surface);
  put_device_pixel(dc, to_device_x(dc, x), to_device_y(dc, y), colour, R2_COPYPEN);
  cairo_surface_mark_dirty(dc->surface);
  return TRUE;
}

bool dc_write_png(HDC dc, const std::string& path) {
  // Written beside the file and renamed into its place, as every save is.
  const std::string bytes = dc_png_bytes(dc);
  return !bytes.empty() && win::replace_file(path, bytes);
}

std::string dc_png_bytes(HDC dc) {
  struct Written {
    std::string bytes;
    bool ran_out = false;
  } written;
  if (dc == nullptr) return written.bytes;
  cairo_surface_flush(dc->surface);
  // The drawing library calls this back from C: memory that runs out as the bytes grow
  // stops the writing there, and is raised once the library is out of it.
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      dc->surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* to = static_cast<Written*>(closure);
        try {
          to->bytes.append(reinterpret_cast<const char*>(data), length);
        } catch (const std::bad_alloc&) {
          to->ran_out = true;
          return CAIRO_STATUS_NO_MEMORY;
        }
        return CAIRO_STATUS_SUCCESS;
      },
      &written);
  if (written.ran_out) throw std::bad_alloc();
  // An image of pixels fails to be written into memory only for want of memory: the
  // drawing library's own, or libpng's, which the library tells as libpng's error.
  const bool pixels = width_of(dc) > 0 && height_of(dc) > 0;
  if (pixels && (status == CAIRO_STATUS_NO_MEMORY || status == CAIRO_STATUS_PNG_ERROR)) throw std::bad_alloc();
  // An image of no pixels has no PNG form; nor has a half-written one.
  if (status != CAIRO_STATUS_SUCCESS) written.bytes.clear();
  return written.bytes;
}

int SaveDC(HDC dc) {
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  if (dc == nullptr || dc->saved.empty()) return FALSE;
  std::size_t keep = level < 0 ? dc->saved.size() - 1 : static_cast<std::size_t>(level - 1);
  if (keep >= dc->saved.size()) return FALSE;
  dc->state = dc->saved[keep];
  dc->saved.resize(keep);
  return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->state.viewport;
  dc->state.viewport = {x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  if (dc == nullptr || origin == nullptr) return FALSE;
  *origin = dc->state.viewport;
  return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->state.window_org;
  dc->state.window_org = {x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  if (dc == nullptr || origin == nullptr) return FALSE;
  *origin = dc->state.window_org;
  return TRUE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return 0;
  // The clip only shrinks, so it stays within the image.
  RECT& c = dc->state.clip;
  const Box cut = intersection(clip_box(dc), to_device(dc, left, top, right, bottom));
  c.left = static_cast<LONG>(std::min<Coord>(cut.left, c.right));
  c.top = static_cast<LONG>(std::min<Coord>(cut.top, c.bottom));
  c.right = static_cast<LONG>(std::max<Coord>(cut.right, c.left));
  c.bottom = static_cast<LONG>(std::max<Coord>(cut.bottom, c.top));
  return c.right > c.left && c.bottom > c.top ? 2 : 1;
}

int GetClipBox(HDC dc, RECT* rect) {
  if (dc == nullptr || rect == nullptr) return 0;
  const RECT& c = dc->state.clip;
  const Coord ox = to_device_x(dc, 0), oy = to_device_y(dc, 0);
  *rect = {saturated(c.left - ox), saturated(c.top - oy), saturated(c.right - ox), saturated(c.bottom - oy)};
  return 2;
}

// ---- objects ---------------------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (dc == nullptr || object == nullptr) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->kind) {
    case GdiObject::Kind::Pen: slot = &dc->state.pen; break;
    case GdiObject::Kind::Brush: slot = &dc->state.brush; break;
    case GdiObject::Kind::Font: slot = &dc->state.font; break;
    case GdiObject::Kind::Bitmap: return nullptr;
  }
  HGDIOBJ old = *slot;
  *slot = object;
  if (old == nullptr) {
    old = object->kind == GdiObject::Kind::Pen     ? stock(BLACK_PEN)
          : object->kind == GdiObject::Kind::Brush ? stock(WHITE_BRUSH)
                                                   : stock(DEFAULT_GUI_FONT);
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr || object->stock) return FALSE;
  if (object->dc != nullptr) DeleteDC(object->dc);
  if (object->surface != nullptr) cairo_surface_destroy(object->surface);
  delete object;
  return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  auto* pen = new GdiObject(GdiObject::Kind::Pen);
  pen->style = style;
  pen->width = std::max(width, 1);
  pen->colour = colour;
  return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto* brush = new GdiObject(GdiObject::Kind::Brush);
  brush->style = BS_SOLID;
  brush->colour = colour;
  return brush;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* brush = new GdiObject(GdiObject::Kind::Brush);
  brush->style = bitmap != nullptr ? BS_PATTERN : BS_NULL;
  brush->pattern = bitmap;
  return brush;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  auto* brush = new GdiObject(GdiObject::Kind::Brush);
  brush->style = BS_HATCHED;
  brush->hatch = hatch;
  brush->colour = colour;
  return brush;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  auto* f = new GdiObject(GdiObject::Kind::Font);
  if (font != nullptr) f->font = *font;
  return f;
}

HGDIOBJ GetStockObject(int which) { return stock(which); }

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
  if (dc == nullptr) return nullptr;
  switch (kind) {
    case OBJ_PEN: return dc->state.pen != nullptr ? dc->state.pen : stock(BLACK_PEN);
    case OBJ_BRUSH: return dc->state.brush != nullptr ? dc->state.brush : stock(WHITE_BRUSH);
    case OBJ_FONT: return dc->state.font != nullptr ? dc->state.font : stock(DEFAULT_GUI_FONT);
    default: return nullptr;
  }
}

int GetObjectW(HGDIOBJ font, int, LOGFONTW* out) {
  if (font == nullptr || font->kind != GdiObject::Kind::Font || out == nullptr) return 0;
  *out = font->font;
  return 1;
}

HBITMAP CreateBitmap(int width, int height, bool with_alpha) {
  // Freed when memory keeps its image from being made.
  auto bitmap = std::make_unique<GdiObject>(GdiObject::Kind::Bitmap);
  bitmap->dc = CreateImageDC(width, height, with_alpha);
  bitmap->surface = cairo_surface_reference(bitmap->dc->surface);
  return bitmap.release();
}

HDC bitmap_dc(HBITMAP bitmap) { return bitmap != nullptr ? bitmap->dc : nullptr; }

HBITMAP CreateBitmapFromPng(const void* bytes, std::size_t size) {
  if (bytes == nullptr) return nullptr;
  struct Reader {
    const unsigned char* at;
    std::size_t left;
  } reader{static_cast<const unsigned char*>(bytes), size};
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (length > r->left) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->at, length);
        r->at += length;
        r->left -= length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  const bool usable = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS &&
                      (cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32 ||
                       cairo_image_surface_get_format(png) == CAIRO_FORMAT_RGB24);
  if (!usable) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  const bool alpha = has_alpha(png);
  HBITMAP bitmap = CreateBitmap(width, height, alpha);
  if (width_of(bitmap->dc) < width || height_of(bitmap->dc) < height) {
    DeleteObject(bitmap);
    cairo_surface_destroy(png);
    return nullptr;
  }
  cairo_surface_flush(png);
  cairo_surface_flush(bitmap->surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) *pixel_at(bitmap->surface, x, y) = *pixel_at(png, x, y) | (alpha ? 0u : 0xFF000000u);
  cairo_surface_mark_dirty(bitmap->surface);
  cairo_surface_destroy(png);
  return bitmap;
}

bool bitmap_has_alpha(HBITMAP bitmap) { return bitmap != nullptr && bitmap->surface != nullptr && has_alpha(bitmap->surface); }

std::uint8_t* bitmap_pixels(HBITMAP bitmap, int* stride) {
  if (bitmap == nullptr || bitmap->surface == nullptr) return nullptr;
  cairo_surface_flush(bitmap->surface);
  if (stride != nullptr) *stride = cairo_image_surface_get_stride(bitmap->surface);
  return cairo_image_surface_get_data(bitmap->surface);
}

void bitmap_pixels_changed(HBITMAP bitmap) {
  if (bitmap != nullptr && bitmap->surface != nullptr) cairo_surface_mark_dirty(bitmap->surface);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (dc == nullptr) return 0;
  return std::exchange(dc->state.text_colour, colour);
}
COLORREF GetTextColor(HDC dc) { return dc != nullptr ? dc->state.text_colour : 0; }
COLORREF SetBkColor(HDC dc, COLORREF colour) {
  if (dc == nullptr) return 0;
  return std::exchange(dc->state.bk_colour, colour);
}
COLORREF GetBkColor(HDC dc) { return dc != nullptr ? dc->state.bk_colour : 0; }
int SetBkMode(HDC dc, int mode) {
  if (dc == nullptr) return 0;
  return std::exchange(dc->state.bk_mode, mode);
}
int GetBkMode(HDC dc) { return dc != nullptr ? dc->state.bk_mode : 0; }
int SetROP2(HDC dc, int rop) {
  if (dc == nullptr) return 0;
  return std::exchange(dc->state.rop, rop);
}

// ---- shapes ----------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  if (dc == nullptr || position == nullptr) return FALSE;
  *position = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (dc == nullptr) return FALSE;
  const POINT from = dc->state.position;
  device_line(dc, to_device_x(dc, from.x), to_device_y(dc, from.y), to_device_x(dc, x), to_device_y(dc, y),
              static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN)), dc->state.rop);
  dc->state.position = {x, y};
  return TRUE;
}

BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (dc == nullptr || rect == nullptr) return FALSE;
  fill_logical(dc, rect->left, rect->top, rect->right, rect->bottom, brush);
  return TRUE;
}

BOOL FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (dc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
  const Coord l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  fill_logical(dc, l, t, r, t + 1, brush);
  fill_logical(dc, l, b - 1, r, b, brush);
  fill_logical(dc, l, t, l + 1, b, brush);
  fill_logical(dc, r - 1, t, r, b, brush);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return FALSE;
  auto pen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
  auto brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
  const bool outlined = pen->style != PS_NULL;
  const Coord inset = outlined ? 1 : 0;
  fill_logical(dc, Coord{left} + inset, Coord{top} + inset, Coord{right} - inset, Coord{bottom} - inset, brush);
  if (outlined) {
    const Coord l = to_device_x(dc, left), t = to_device_y(dc, top);
    const Coord r = to_device_x(dc, right) - 1, b = to_device_y(dc, bottom) - 1;
    device_line(dc, l, t, r, t, pen, dc->state.rop);
    device_line(dc, r, t, r, b, pen, dc->state.rop);
    device_line(dc, r, b, l, b, pen, dc->state.rop);
    device_line(dc, l, b, l, t, pen, dc->state.rop);
  }
  return TRUE;
}

namespace {

struct PointD {
  double x, y;
};

// The polygon's points in device pixels, cut to the clip rectangle widened by two pixels
// on each side (Sutherland-Hodgman, one side of the rectangle after the other). Within
// the rectangle the cut polygon covers what the polygon covers, with the same winding,
// and every point of it lies within Cairo's reach; a polygon inside the rectangle comes
// back as it was.
std::vector<PointD> clipped_polygon(HDC dc, const POINT* points, int count) {
  std::vector<PointD> shape;
  for (int i = 0; i < count; ++i)
    shape.push_back({static_cast<double>(to_device_x(dc, points[i].x)), static_cast<double>(to_device_y(dc, points[i].y))});
  // 2 pixels: a pixel whose centre lies within the clip rectangle is decided alike.
  const RECT& c = dc->state.clip;
  const double left = c.left - 2.0, top = c.top - 2.0, right = c.right + 2.0, bottom = c.bottom + 2.0;
  // One side: `inside` tells a point on the kept side, `cross` where an edge meets the side.
  const auto cut = [&shape](const auto& inside, const auto& cross) {
    std::vector<PointD> kept;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const PointD& from = shape[(i + shape.size() - 1) % shape.size()];
      const PointD& to = shape[i];
      if (inside(to)) {
        if (!inside(from)) kept.push_back(cross(from, to));
        kept.push_back(to);
      } else if (inside(from)) {
        kept.push_back(cross(from, to));
      }
    }
    shape = std::move(kept);
  };
  const auto at_x = [](double x) {
    return [x](const PointD& a, const PointD& b) { return PointD{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  const auto at_y = [](double y) {
    return [y](const PointD& a, const PointD& b) { return PointD{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  cut([&](const PointD& p) { return p.x >= left; }, at_x(left));
  cut([&](const PointD& p) { return p.x <= right; }, at_x(right));
  cut([&](const PointD& p) { return p.y >= top; }, at_y(top));
  cut([&](const PointD& p) { return p.y <= bottom; }, at_y(bottom));
  return shape;
}

void polygon_path(cairo_t* cr, const std::vector<PointD>& shape) {
  cairo_move_to(cr, shape[0].x, shape[0].y);
  for (std::size_t i = 1; i < shape.size(); ++i) cairo_line_to(cr, shape[i].x, shape[i].y);
  cairo_close_path(cr);
}

// Fills the polygon's inside with a hatched brush: Cairo rasterises the shape into a
// mask over the clip rectangle, and each covered pixel takes the brush's pixel.
void fill_polygon_hatched(HDC dc, const std::vector<PointD>& shape, HBRUSH brush) {
  const RECT& c = dc->state.clip;
  const int width = c.right - c.left, height = c.bottom - c.top;
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -c.left, -c.top);
  polygon_path(cr, shape);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  cairo_surface_flush(dc->surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (data[static_cast<std::ptrdiff_t>(y) * stride + x] != 0) put_brush_pixel(dc, c.left + x, c.top + y, brush);
  cairo_surface_mark_dirty(dc->surface);
  cairo_surface_destroy(mask);
}

// The pixels of row `y` whose centres lie inside the ellipse of the centre and the
// radii: [first, end); empty when none do.
std::pair<Coord, Coord> ellipse_row(double cx, double cy, double rx, double ry, Coord y) {
  const double dy = std::abs(static_cast<double>(y) + 0.5 - cy);
  if (rx <= 0 || ry <= 0 || dy >= ry) return {0, 0};
  // (ry - dy)(ry + dy): no cancellation near the ellipse's top and bottom.
  const double half = rx * std::sqrt((ry - dy) * (ry + dy)) / ry;
  return {static_cast<Coord>(std::floor(cx - half - 0.5)) + 1, static_cast<Coord>(std::ceil(cx + half - 0.5))};
}

// An ellipse beyond Cairo's reach, row by row over the visible rows: the brush's colour
// inside, the pen's colour within half the pen's width of the outline, as Cairo fills and
// strokes an ellipse (a pixel counts when its centre lies inside).
void ellipse_by_rows(HDC dc, const Box& box, HPEN pen, HBRUSH brush) {
  const double cx = (static_cast<double>(box.left) + static_cast<double>(box.right)) / 2;
  const double cy = (static_cast<double>(box.top) + static_cast<double>(box.bottom)) / 2;
  const double rx = static_cast<double>(box.right - box.left - 1) / 2, ry = static_cast<double>(box.bottom - box.top - 1) / 2;
  const double half_pen = pen->style != PS_NULL ? pen->width / 2.0 : 0.0;
  const Box reach{box.left - pen->width, box.top - pen->width, box.right + pen->width, box.bottom + pen->width};
  const Box rows = intersection(reach, clip_box(dc));
  if (rows.empty()) return;
  cairo_surface_flush(dc->surface);
  for (Coord y = rows.top; y < rows.bottom; ++y) {
    if (brush->style != BS_NULL) {
      const auto [from, to] = ellipse_row(cx, cy, rx, ry, y);
      fill_pixels(dc, {from, y, to, y + 1}, brush->colour, R2_COPYPEN);
    }
    if (pen->style == PS_NULL) continue;
    const auto [outer_from, outer_to] = ellipse_row(cx, cy, rx + half_pen, ry + half_pen, y);
    auto [inner_from, inner_to] = ellipse_row(cx, cy, rx - half_pen, ry - half_pen, y);
    if (inner_from >= inner_to) inner_from = inner_to = outer_to;
    fill_pixels(dc, {outer_from, y, inner_from, y + 1}, pen->colour, R2_COPYPEN);
    fill_pixels(dc, {inner_to, y, outer_to, y + 1}, pen->colour, R2_COPYPEN);
  }
  cairo_surface_mark_dirty(dc->surface);
}

}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  auto pen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
  auto brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
  // Fewer than three points left of the cut: nothing of the inside is within the clip.
  const std::vector<PointD> shape =
      brush->style != BS_NULL ? clipped_polygon(dc, points, count) : std::vector<PointD>();
  if (shape.size() >= 3) {
    if (brush->style == BS_HATCHED) {
      fill_polygon_hatched(dc, shape, brush);
    } else {
      cairo_surface_flush(dc->surface);
      cairo_t* cr = cairo_clipped(dc);
      polygon_path(cr, shape);
      set_source(cr, brush->colour);
      cairo_fill(cr);
      cairo_destroy(cr);
      cairo_surface_mark_dirty(dc->surface);
    }
  }
  for (int i = 0; i < count; ++i) {
    const POINT a = points[i], b = points[(i + 1) % count];
    device_line(dc, to_device_x(dc, a.x), to_device_y(dc, a.y), to_device_x(dc, b.x), to_device_y(dc, b.y), pen,
                dc->state.rop);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr || right <= left || bottom <= top) return FALSE;
  auto pen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
  auto brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
  const Box box = to_device(dc, left, top, right, bottom);
  if (!within_cairo_reach(box, pen->width)) {
    ellipse_by_rows(dc, box, pen, brush);
    return TRUE;
  }
  cairo_surface_flush(dc->surface);
  cairo_t* cr = cairo_for(dc);
  cairo_save(cr);
  cairo_translate(cr, (static_cast<double>(left) + right) / 2, (static_cast<double>(top) + bottom) / 2);
  cairo_scale(cr, static_cast<double>(box.right - box.left - 1) / 2, static_cast<double>(box.bottom - box.top - 1) / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  if (brush->style != BS_NULL) {
    set_source(cr, brush->colour);
    cairo_fill_preserve(cr);
  }
  if (pen->style != PS_NULL) {
    set_source(cr, pen->colour);
    cairo_set_line_width(cr, pen->width);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_mark_dirty(dc->surface);
  return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (dc == nullptr || rect == nullptr) return FALSE;
  Box r = to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  auto frame = [&](COLORREF top_left, COLORREF bottom_right) {
    if (flags & BF_TOP) fill_device(dc, {r.left, r.top, r.right, r.top + 1}, top_left);
    if (flags & BF_LEFT) fill_device(dc, {r.left, r.top, r.left + 1, r.bottom}, top_left);
    if (flags & BF_BOTTOM) fill_device(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    if (flags & BF_RIGHT) fill_device(dc, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  if (edge & BDR_RAISEDOUTER) frame(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  else if (edge & BDR_SUNKENOUTER) frame(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  if (edge & BDR_RAISEDINNER) frame(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  else if (edge & BDR_SUNKENINNER) frame(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  if (flags & BF_MIDDLE) fill_device(dc, r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

namespace {

// The offsets (i, j) of a block of the size whose source pixel (fx + i, fy + j) lies in
// the source's image and whose target pixel (tx + i, ty + j) in the target's clip
// rectangle, all in device pixels.
Box block_within(HDC target, Coord tx, Coord ty, HDC source, Coord fx, Coord fy, int width, int height) {
  const Box block{0, 0, width, height};
  const Box from_source{-fx, -fy, width_of(source) - fx, height_of(source) - fy};
  const RECT& c = target->state.clip;
  const Box into_target{c.left - tx, c.top - ty, c.right - tx, c.bottom - ty};
  return intersection(intersection(block, from_source), into_target);
}

}  // namespace

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD) {
  if (target == nullptr || source == nullptr) return FALSE;
  const Coord tx = to_device_x(target, x), ty = to_device_y(target, y);
  const Coord fx = to_device_x(source, sx), fy = to_device_y(source, sy);
  const Box block = block_within(target, tx, ty, source, fx, fy, width, height);
  if (block.empty()) return TRUE;
  cairo_surface_flush(source->surface);
  cairo_surface_flush(target->surface);
  for (Coord j = block.top; j < block.bottom; ++j)
    for (Coord i = block.left; i < block.right; ++i)
      put_device_pixel(target, tx + i, ty + j,
                       from_pixel(*pixel_at(source->surface, static_cast<int>(fx + i), static_cast<int>(fy + j))), R2_COPYPEN);
  cairo_surface_mark_dirty(target->surface);
  return TRUE;
}

namespace {

enum class ImageDraw { blend, mask };

BOOL draw_image(HDC target, int x, int y, HDC source, int sx, int sy, int width, int height, bool greyed,
                ImageDraw how) {
  if (target == nullptr || source == nullptr) return FALSE;
  const Coord tx = to_device_x(target, x), ty = to_device_y(target, y);
  // The source's corner is in the source's pixels, without its origin.
  const Box block = block_within(target, tx, ty, source, sx, sy, width, height);
  if (block.empty()) return TRUE;
  cairo_surface_flush(source->surface);
  cairo_surface_flush(target->surface);
  const bool alpha = has_alpha(source->surface);
  const bool target_alpha = has_alpha(target->surface);
  for (Coord j = block.top; j < block.bottom; ++j) {
    for (Coord i = block.left; i < block.right; ++i) {
      const int px = static_cast<int>(sx + i), py = static_cast<int>(sy + j);
      const int dx = static_cast<int>(tx + i), dy = static_cast<int>(ty + j);
      const std::uint32_t s = *pixel_at(source->surface, px, py);
      int a = alpha ? static_cast<int>(s >> 24) : 255;
      if (a == 0) continue;
      std::uint32_t* t = pixel_at(target->surface, dx, dy);
      // Premultiplied source over the target.
      int sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
      if (how == ImageDraw::mask) {
        // 128: half opaque, the threshold of a one-bit mask.
        if (a < 128) continue;
        sr = sr * 255 / a;
        sg = sg * 255 / a;
        sb = sb * 255 / a;
        a = 255;
      }
      if (greyed) {
        // A disabled image: its luminance, lightened halfway to white.
        const int lum = (sr * 30 + sg * 59 + sb * 11) / 100;
        const int grey = lum + (a - lum) / 2;
        sr = sg = sb = grey;
      }
      const int tr = (*t >> 16) & 0xFF, tg = (*t >> 8) & 0xFF, tb = *t & 0xFF;
      const int r = sr + tr * (255 - a) / 255, g = sg + tg * (255 - a) / 255, b = sb + tb * (255 - a) / 255;
      // A target with transparency gets the coverage of both (an opaque one stays opaque).
      const int ta = target_alpha ? static_cast<int>(*t >> 24) : 255;
      const auto out_a = static_cast<std::uint32_t>(std::min(a + ta * (255 - a) / 255, 255));
      *t = (out_a << 24) | (static_cast<std::uint32_t>(std::min(r, 255)) << 16) |
           (static_cast<std::uint32_t>(std::min(g, 255)) << 8) | static_cast<std::uint32_t>(std::min(b, 255));
    }
  }
  cairo_surface_mark_dirty(target->surface);
  return TRUE;
}

}  // namespace

BOOL AlphaBlendImage(HDC target, int x, int y, HDC source, int sx, int sy, int width, int height, bool greyed) {
  return draw_image(target, x, y, source, sx, sy, width, height, greyed, ImageDraw::blend);
}

BOOL MaskImage(HDC target, int x, int y, HDC source, int sx, int sy, int width, int height, bool greyed) {
  return draw_image(target, x, y, source, sx, sy, width, height, greyed, ImageDraw::mask);
}

// ---- text ------------------------------------------------------------------------

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, UINT count, const int*) {
  if (dc == nullptr) return FALSE;
  if ((options & ETO_OPAQUE) && rect != nullptr)
    fill_device(dc, to_device(dc, rect->left, rect->top, rect->right, rect->bottom), dc->state.bk_colour);
  if (text != nullptr && count > 0) {
    Box device_clip{};
    const Box* clip = nullptr;
    if ((options & ETO_CLIPPED) && rect != nullptr) {
      device_clip = to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
      clip = &device_clip;
    }
    draw_run(dc, to_device_x(dc, x), to_device_y(dc, y), std::u16string_view(text, count), clip);
  }
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count) {
  return ExtTextOutW(dc, x, y, 0, nullptr, text, count < 0 ? 0u : static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size) {
  if (dc == nullptr || size == nullptr) return FALSE;
  const LOGFONTW& font = font_of(dc);
  size->cx = text != nullptr && count > 0 ? text_width(font, std::u16string_view(text, count)) : 0;
  size->cy = font_metrics(font).height;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int count, int max_extent, int* fit, int* dx, SIZE* size) {
  if (dc == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const LOGFONTW& font = font_of(dc);
  const std::u16string_view view(text != nullptr ? text : u"", static_cast<std::size_t>(count));
  const std::vector<double> at = text_positions(font, view);
  if (dx != nullptr)
    for (std::size_t k = 0; k < view.size(); ++k) dx[k] = span_width(at, 0, k + 1);
  if (fit != nullptr) *fit = static_cast<int>(units_within(view, at, 0, view.size(), 0, max_extent));
  if (size != nullptr) {
    size->cx = span_width(at, 0, view.size());
    size->cy = font_metrics(font).height;
  }
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  if (dc == nullptr || metrics == nullptr) return FALSE;
  const LOGFONTW& font = font_of(dc);
  const Metrics m = font_metrics(font);
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmAveCharWidth = text_width(font, u"x");
  return TRUE;
}

namespace {

std::u16string strip_prefixes(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Breaks a paragraph into lines no wider than `width` at blanks; a word wider than the
// width stands alone on its line, or is broken between characters with `break_words`.
// A line keeps the blanks between its words and all but one of those after its last
// word; blanks that start the paragraph are dropped. The paragraph is measured once, and
// each line is a part of it, so a paragraph of any length is broken in one pass.
void wrap(const LOGFONTW& font, std::u16string_view para, int width, bool break_words, std::vector<std::u16string>& lines) {
  if (para.empty()) {
    lines.emplace_back();
    return;
  }
  const std::vector<double> at = text_positions(font, para);
  auto push = [&](std::size_t from, std::size_t to) { lines.emplace_back(para.substr(from, to - from)); };
  std::size_t start = 0, end = 0;  // the line so far: para[start, end)
  std::size_t i = 0;
  while (i < para.size()) {
    std::size_t j = i;
    while (j < para.size() && para[j] != u' ') ++j;
    // The word para[i, j) joins the line when the two fit, else starts the next one.
    if (end > start && span_width(at, start, j) > width) {
      push(start, end);
      start = i;
    } else if (end == start) {
      start = i;
    }
    end = j;
    // More than one character that does not fit: the most that fit, at least one.
    auto first_character = [&] { return starts_character(para, start + 1) ? std::size_t{1} : std::size_t{2}; };
    while (break_words && end - start > first_character() && span_width(at, start, end) > width) {
      std::size_t fit = units_within(para, at, start, end - start, 0, width);
      if (fit == 0) fit = first_character();
      push(start, start + fit);
      start += fit;
    }
    i = j;
    while (i < para.size() && para[i] == u' ') {
      ++i;
      if (i < para.size() && para[i] == u' ' && end > start) end = i;
    }
  }
  push(start, end);
}

// Shortens a line wider than `width` to the most characters that fit with "..." after
// them, and adds the "...". One measure of the line and a binary search on the cut.
void end_with_ellipsis(const LOGFONTW& font, std::u16string& line, int width) {
  const std::vector<double> at = text_positions(font, line);
  if (span_width(at, 0, line.size()) <= width) return;
  const std::size_t keep = units_within(line, at, 0, line.size(), text_width(font, u"..."), width);
  line.resize(keep);
  line += u"...";
}

}  // namespace

int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
  if (dc == nullptr || text == nullptr || rect == nullptr) return 0;
  std::u16string_view view = count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
  view = win::whole_prefix(view, kMaxLaidOutUnits);
  std::u16string body = (format & DT_NOPREFIX) ? std::u16string(view) : strip_prefixes(view);
  const LOGFONTW& font = font_of(dc);
  if (format & DT_EXPANDTABS) {
    std::u16string expanded;
    for (char16_t c : body) {
      if (c == u'\t') expanded.append(8, u' ');
      else expanded += c;
    }
    body = expanded;
  }
  const Metrics m = font_metrics(font);
  const Coord width = Coord{rect->right} - rect->left;
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : body)
      if (c != u'\r' && c != u'\n') one += c;
    lines.push_back(one);
  } else {
    std::size_t start = 0;
    while (true) {
      std::size_t end = body.find_first_of(u"\r\n", start);
      std::u16string_view para = std::u16string_view(body).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
      if (format & DT_WORDBREAK) wrap(font, para, saturated(width), (format & DT_EDITCONTROL) != 0, lines);
      else lines.emplace_back(para);
      if (end == std::u16string::npos) break;
      start = end + 1;
      if (body[end] == u'\r' && start < body.size() && body[start] == u'\n') ++start;
    }
  }
  int widest = 0;
  for (auto& line : lines) {
    if (format & DT_END_ELLIPSIS) end_with_ellipsis(font, line, saturated(width));
    widest = std::max(widest, text_width(font, line));
  }
  const Coord height = Coord{m.height} * static_cast<Coord>(lines.size());
  if (format & DT_CALCRECT) {
    rect->right = saturated(Coord{rect->left} + widest);
    rect->bottom = saturated(Coord{rect->top} + height);
    return saturated(height);
  }
  Coord y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (Coord{rect->bottom} - rect->top - m.height) / 2;
    else if (format & DT_BOTTOM) y = Coord{rect->bottom} - m.height;
  }
  const Box device_clip = to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  // Lines more than a line's height above or below the clip leave no pixel there (a
  // glyph's ink stays within its line's height of the line), and are not drawn.
  const RECT& clip = dc->state.clip;
  for (const auto& line : lines) {
    const Coord device_y = to_device_y(dc, y);
    if (device_y + 2 * m.height <= clip.top || device_y - m.height >= clip.bottom) {
      y += m.height;
      continue;
    }
    const int w = text_width(font, line);
    Coord x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = Coord{rect->right} - w;
    draw_run(dc, to_device_x(dc, x), device_y, line, (format & DT_NOCLIP) ? nullptr : &device_clip);
    y += m.height;
  }
  return saturated(height);
}

int GetDeviceCaps(HDC dc, int index) {
  if (dc == nullptr) return 0;
  switch (index) {
    case HORZRES: return width_of(dc);
    case VERTRES: return height_of(dc);
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}
