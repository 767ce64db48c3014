// The VCL's graphics as the plug-in uses them: colours (with system colours resolved by
// ColorToRGB), fonts, pens and brushes that make their GDI objects on demand, a canvas
// over a device context, bitmaps and PNG images over Cairo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/win/gdi.h"

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;

// The RGB value of a colour: a system colour through the system's table.
COLORREF ColorToRGB(TColor colour);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont : public TPersistent {
 public:
  TFont();
  ~TFont() override;

  const UnicodeString& Name() const { return name_; }
  void SetName(const UnicodeString& name);
  // Points at 96 dots per inch; the height is -size x 96 / 72.
  int Size() const;
  void SetSize(int size);
  int Height() const { return height_; }
  void SetHeight(int height);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The character set (1 the default set, 238 Central European) and the pitch (0
  // default, 1 fixed, 2 variable); they describe the font to others (a workbook) and do
  // not change how it draws here.
  int Charset() const { return charset_; }
  void SetCharset(int charset) { charset_ = charset; }
  int Pitch() const { return pitch_; }
  void SetPitch(int pitch) { pitch_ = pitch; }
  void Assign(TPersistent* source) override;
  // A GDI font of the description, kept until the font changes.
  HFONT Handle();
  void SetHandle(HFONT font);
  LOGFONTW describe() const;

  TNotifyEvent OnChange;

 private:
  void changed();

  UnicodeString name_ = u"Tahoma";
  int height_ = -11;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  int charset_ = 1;
  int pitch_ = 0;
  HFONT handle_ = nullptr;
};

enum class TPenStyle { psSolid, psDot, psClear, psInsideFrame };
enum class TPenMode { pmCopy, pmXor, pmNot };

class TPen : public TPersistent {
 public:
  ~TPen() override;
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s);
  int Width() const { return width_; }
  void SetWidth(int w);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode m) { mode_ = m; }
  HPEN Handle();
  void SetHandle(HPEN pen);

 private:
  void reset();
  TColor color_ = clBlack;
  TPenStyle style_ = TPenStyle::psSolid;
  TPenMode mode_ = TPenMode::pmCopy;
  int width_ = 1;
  HPEN handle_ = nullptr;
  bool owned_ = true;
};

class TBitmap;

// The hatched styles draw diagonal lines in the brush's colour over what lies beneath.
enum class TBrushStyle { bsSolid, bsClear, bsFDiagonal, bsBDiagonal };

class TBrush : public TPersistent {
 public:
  ~TBrush() override;
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s);
  // A pattern bitmap (not owned); null for none.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* bitmap);
  HBRUSH Handle();

 private:
  void reset();
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  TBitmap* bitmap_ = nullptr;
  HBRUSH handle_ = nullptr;
};

struct TRect : RECT {
  TRect() : RECT{0, 0, 0, 0} {}
  TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  TRect(const RECT& r) : RECT(r) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
inline TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }

struct TPoint : POINT {
  TPoint() : POINT{0, 0} {}
  TPoint(int x_, int y_) : POINT{x_, y_} {}
};

enum TTextFormatFlag : unsigned {
  tfSingleLine = DT_SINGLELINE, tfVerticalCenter = DT_VCENTER, tfCenter = DT_CENTER, tfEndEllipsis = DT_END_ELLIPSIS,
  tfWordBreak = DT_WORDBREAK, tfNoClip = DT_NOCLIP, tfCalcRect = DT_CALCRECT, tfRight = DT_RIGHT, tfLeft = DT_LEFT,
  tfExpandTabs = DT_EXPANDTABS, tfBottom = DT_BOTTOM,
};
using TTextFormat = unsigned;

class TGraphic;

// A canvas draws through a device context that someone else provides (a control's
// paint, a bitmap); it selects its font, pen and brush before every drawing call.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle() const { return handle_; }
  void SetHandle(HDC dc) { handle_ = dc; }
  TFont* Font() { return &font_; }
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polygon(const TPoint* points, int count);
  void Ellipse(int left, int top, int right, int bottom);
  void TextOut(int x, int y, const UnicodeString& text);
  void TextRect(TRect& rect, const UnicodeString& text, TTextFormat format);
  int TextWidth(const UnicodeString& text);
  int TextHeight(const UnicodeString& text);
  SIZE TextExtent(const UnicodeString& text);
  void Draw(int x, int y, TGraphic* graphic);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);
  COLORREF Pixel(int x, int y) const { return GetPixel(handle_, x, y); }

 private:
  void select();
  HDC handle_ = nullptr;
  TFont font_;
  TPen pen_;
  TBrush brush_;
};

class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void DrawTo(HDC dc, int x, int y) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
};

// The layout of a bitmap's scan lines: pf24bit 3 bytes per pixel (blue, green, red),
// pfDevice and pf32bit 4 (blue, green, red, alpha). Drawing keeps 4 bytes per pixel.
enum TPixelFormat { pfDevice, pf24bit, pf32bit };

// A bitmap of its own pixels with a canvas on them.
class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // A size that no image can have (a side over 32767 pixels, or too little memory)
  // leaves the bitmap empty, 0 x 0: it draws nothing.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  // A bitmap with transparency keeps its alpha channel (32 bits per pixel).
  void SetAlpha(bool alpha);
  bool Alpha() const { return alpha_; }
  TPixelFormat PixelFormat() const { return pixel_format_; }
  void SetPixelFormat(TPixelFormat format);
  // Row `row` of the pixels (0 the top row) in the pixel format's layout; rows are
  // padded to whole 4-byte words. What is written through it shows in the canvas from
  // the next use of Canvas or Handle (or a drawing, copy or save of the bitmap); a scan
  // line is valid until then. Precondition: 0 <= row < Height().
  void* ScanLine(int row);
  TCanvas* Canvas() {
    settle();
    return &canvas_;
  }
  HBITMAP Handle() const {
    settle();
    return bitmap_;
  }
  // Takes over the pixels of a GDI bitmap (its size and transparency with them).
  void SetHandle(HBITMAP bitmap);
  void DrawTo(HDC dc, int x, int y) override;
  // Copies a bitmap or a PNG image.
  void Assign(TPersistent* source) override;
  bool SaveToPngFile(const std::string& path) const;

 private:
  // Writes pending scan lines back into the drawing's pixels.
  void settle() const {
    if (scan_lines_pending_) write_scan_lines();
  }
  void write_scan_lines() const;
  void read_scan_lines();
  int scan_line_bytes() const { return (width_ * 3 + 3) / 4 * 4; }

  HBITMAP bitmap_ = nullptr;
  TCanvas canvas_;
  int width_ = 0;
  int height_ = 0;
  bool alpha_ = false;
  TPixelFormat pixel_format_ = pfDevice;
  // 24-bit scan lines handed out and not yet written back (pf24bit only).
  std::vector<std::uint8_t> scan_lines_;
  mutable bool scan_lines_pending_ = false;
};

// A PNG file or stream that cannot be read as an image.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// A PNG image: a bitmap written as PNG.
class TPngImage : public TGraphic {
 public:
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  void DrawTo(HDC dc, int x, int y) override { bitmap_.DrawTo(dc, x, y); }
  // Copies a bitmap or another PNG image.
  void Assign(TPersistent* source) override;
  void SaveToStream(TStream* stream) const;
  // Reads a PNG image from the stream's position to its end; throws EInvalidGraphic
  // when the bytes are no PNG image, and then keeps the image it had.
  void LoadFromStream(TStream* stream);
  TBitmap* bitmap() { return &bitmap_; }

 private:
  TBitmap bitmap_;
};
