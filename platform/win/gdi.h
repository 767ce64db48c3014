// Drawing stand-in: device contexts over Cairo image surfaces with the Windows rules the
// plug-in's painting relies on (origin, a rectangular clip stack, pens, brushes, fonts,
// opaque text output, lines without their end point, DrawText) and fonts from the DejaVu
// files loaded by path, so that text metrics are the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/windows.h"

using COLORREF = DWORD;
using HDC = struct DeviceContext*;
using HGDIOBJ = struct GdiObject*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;

struct SIZE {
  LONG cx;
  LONG cy;
};

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Pen styles, brush styles, background modes and raster operations.
enum : int { PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
// Hatch styles: lines falling from left to right (forward diagonals), rising ones.
enum : int { HS_FDIAGONAL = 2, HS_BDIAGONAL = 3 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { R2_COPYPEN = 13, R2_XORPEN = 7, R2_NOT = 6 };
enum : DWORD { SRCCOPY = 0x00CC0020, CAPTUREBLT = 0x40000000 };
enum : UINT { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };

// DrawText formats.
enum : UINT {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_EDITCONTROL = 0x2000,
  DT_END_ELLIPSIS = 0x8000,
  DT_RTLREADING = 0x20000,
};

// DrawEdge edges and sides.
enum : UINT {
  BDR_RAISEDOUTER = 0x1,
  BDR_SUNKENOUTER = 0x2,
  BDR_RAISEDINNER = 0x4,
  BDR_SUNKENINNER = 0x8,
  BF_LEFT = 0x1,
  BF_TOP = 0x2,
  BF_RIGHT = 0x4,
  BF_BOTTOM = 0x8,
  BF_RECT = 0xF,
  BF_MIDDLE = 0x800,
};

// A font as Windows describes it. height < 0: the em size in pixels; > 0: the cell
// height; 0: the default 11 pixels (8 points).
struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWeight = 400;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  std::u16string lfFaceName = u"Tahoma";
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmAveCharWidth;
};

// System colours (GetSysColor indexes); a VCL system colour is 0xFF000000 | index.
enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_MENU = 4,
  COLOR_MENUTEXT = 7,
  SYS_COLOR_COUNT = 31,
};
COLORREF GetSysColor(int index);

// Device contexts.
// The longest side, in pixels, of an image that the drawing library makes.
inline constexpr int kMaxImageSide = 32767;
// A device context that draws into a new image of the size: opaque white, or fully
// transparent with `with_alpha`; the caller frees it with DeleteDC. When no image of the
// size can be made (a side over 32767 pixels, or too little memory), the context has an
// image of no pixels: its size is 0 x 0, it draws nothing and reads as outside.
HDC CreateImageDC(int width, int height, bool with_alpha = false);
// A device context over another's image (same pixels, own state).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A device context that DeleteDC frees when it goes out of scope, an error included.
struct ScopedDC {
  explicit ScopedDC(HDC made) : dc(made) {}
  ~ScopedDC() { DeleteDC(dc); }
  ScopedDC(const ScopedDC&) = delete;
  ScopedDC& operator=(const ScopedDC&) = delete;
  HDC dc;
};
int dc_width(HDC dc);
int dc_height(HDC dc);
// The colour of a pixel in device coordinates (0x00BBGGRR); 0xFFFFFFFF outside.
COLORREF GetPixel(HDC dc, int x, int y);
BOOL SetPixel(HDC dc, int x, int y, COLORREF colour);
// Writes the image as a PNG file, through a temporary beside it that is renamed into its
// place (win::replace_file); false, the file as it was, when it cannot be written.
bool dc_write_png(HDC dc, const std::string& path);
// Bytes of the image as PNG; none for an image of no pixels. Throws std::bad_alloc when
// memory runs out as they are made.
std::string dc_png_bytes(HDC dc);

int SaveDC(HDC dc);
// Restores the state saved by SaveDC (level -1: the last one).
BOOL RestoreDC(HDC dc, int level);
// Moves the logical origin: logical (0, 0) lies at device (x, y).
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
// Logical (x, y) lies at the device's (0, 0) (added to the viewport origin).
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The clip rectangle in logical coordinates.
int GetClipBox(HDC dc, RECT* rect);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Diagonal lines 8 pixels apart in the colour (anchored at the device's origin); the
// pixels between them take the background colour in opaque mode and are left alone in
// transparent mode.
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// Stock objects: the white brush, the null brush, the black pen.
enum : int { WHITE_BRUSH = 0, NULL_BRUSH = 5, BLACK_PEN = 7, DEFAULT_GUI_FONT = 17 };
HGDIOBJ GetStockObject(int which);
HGDIOBJ GetCurrentObject(HDC dc, int kind);
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7 };
int GetObjectW(HGDIOBJ font, int size, LOGFONTW* out);
// A bitmap of its own pixels (white, or transparent with `with_alpha`), and the device
// context that draws into it (owned by the bitmap). A size no image can have gives a
// bitmap of no pixels, as CreateImageDC does.
HBITMAP CreateBitmap(int width, int height, bool with_alpha = false);
HDC bitmap_dc(HBITMAP bitmap);
// A bitmap of the pixels of a PNG image (with an alpha channel when the image has one);
// null when the bytes are not a PNG image or its pixels cannot be held.
HBITMAP CreateBitmapFromPng(const void* bytes, std::size_t size);
bool bitmap_has_alpha(HBITMAP bitmap);
// The pixels of a bitmap for direct access: rows top first, `*stride` bytes apart, 4
// bytes per pixel in the order blue, green, red, alpha (alpha premultiplied in a bitmap
// with an alpha channel, unused otherwise). Pending drawing is finished first; after
// writing, bitmap_pixels_changed tells the drawing that the pixels changed. Null for a
// bitmap of no pixels.
std::uint8_t* bitmap_pixels(HBITMAP bitmap, int* stride);
void bitmap_pixels_changed(HBITMAP bitmap);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop);

// Shapes: Windows' rules (a line leaves out its end point; a rectangle's right and
// bottom are exclusive and the pen draws inside).
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LineTo(HDC dc, int x, int y);
BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Draws the source pixels blended by their alpha (an image with transparency).
BOOL AlphaBlendImage(HDC target, int x, int y, HDC source, int sx, int sy, int width, int height,
                     bool greyed);
// Draws the source pixels without blending: a pixel at least half opaque is drawn
// opaque, any other is left out (an image list's plain drawing).
BOOL MaskImage(HDC target, int x, int y, HDC source, int sx, int sy, int width, int height, bool greyed);

// Text.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, UINT count,
                 const int* dx);
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
// Measures the text once and tells where each code unit ends: `dx[k]` (when not null, an
// array of `count`) the width of the first k + 1 code units (the first half of a
// surrogate pair ends where its pair starts), `*fit` (when not null) how many code units
// from the start fit in `max_extent` pixels (whole characters), `*size` (when not null)
// the whole text's extent as GetTextExtentPoint32W gives it. Time linear in `count`.
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int count, int max_extent, int* fit, int* dx, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Draws or measures text in the rectangle. count < 0: up to the terminating zero.
// Honoured: alignment (left, centre, right; top, vertical centre, bottom with single
// line), word break, hard line breaks (CR LF, LF), single line, calculate rectangle
// (the rectangle's right and bottom become the text's extent), end ellipsis, prefix
// handling ("&&" is "&", a single "&" is dropped; DT_NOPREFIX keeps both), tabs as 8
// average characters, no clip. Returns the height of the text. Each paragraph is measured
// once, so the time grows linearly with the text's length. A text longer than
// kMaxLaidOutUnits code units is laid out from that many (cut at a character's end).
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);
// The most code units DrawTextW lays out: far more than the largest picture can show (a
// row of the tallest grid cell, 4,320 pixels, holds some 270 lines; a line of the widest
// picture, 32,767 pixels, some 8,000 characters of a 9-point font), and few enough that
// measuring them takes a few tens of megabytes, whatever the text's length.
inline constexpr std::size_t kMaxLaidOutUnits = std::size_t{1} << 21;

// Horizontal resolution of the device (its width in pixels).
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSY = 90 };
int GetDeviceCaps(HDC dc, int index);

namespace win {

// Sets up the libraries under the text of every process that draws: the font library and
// the font configuration (fontconfig), which the drawing library reads on its first font
// and whose reader may crash when memory runs out as it reads; and checks that every font
// file there is (font_file) loads, so that one that later does not load ran out of
// memory. A host calls this at its start, before any library it loads draws; false when
// either library cannot be set up or a font file does not load.
bool set_up_fonts();

// Frees the text-measuring context at the unload of the library that holds it; a later
// measurement makes a fresh one.
void release_measure_context();

// The font file behind a face name: any face maps to DejaVu Sans, a fixed-pitch one
// ("Courier New", "Consolas", "Lucida Console", "Courier", "... Mono") to DejaVu Sans Mono.
std::string font_file(std::u16string_view face, bool bold, bool italic);

// System colours for tests: set one, or put back the defaults.
void set_sys_color(int index, COLORREF colour);
void reset_sys_colors();

// Tests: a function told of every run of text that is drawn, its code units as given (a
// line of DrawTextW, the text of ExtTextOutW), or none (null, the default).
using TextRunWatcher = void (*)(std::u16string_view text);
void set_text_run_watcher(TextRunWatcher watcher);

}  // namespace win
