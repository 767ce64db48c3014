// Fonts, pens and brushes keep a GDI object made on first use and dropped when they
// change; the canvas selects them into its device context before it draws.
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/assertions.h"
#include "platform/win/utf.h"

// A negative colour has its top byte set, as clSystemColor's 0xFF000000 does, and its low byte is
// then the index passed to GetSysColor. Any other colour keeps its low three bytes as the
// COLORREF, so clNone (0x1FFFFFFF) comes out as 0xFFFFFF and clDefault as 0x000000.
COLORREF ColorToRGB(TColor colour) {
  if (colour < 0) return GetSysColor(colour & 0xFF);
  return static_cast<COLORREF>(colour) & 0xFFFFFF;
}

// ---- TFont -----------------------------------------------------------------------

TFont::TFont() = default;

// Only a font that Handle() has made is deleted; a font that was only described never made a GDI
// object.
TFont::~TFont() {
  if (handle_ != nullptr) DeleteObject(handle_);
}

// The cached font is dropped before OnChange runs, so a listener that calls Handle() gets a font
// built from the new description.
void TFont::changed() {
  if (handle_ != nullptr) DeleteObject(handle_);
  handle_ = nullptr;
  if (OnChange) OnChange(this);
}

// An equal name returns early, so the font is not rebuilt and no OnChange fires.
void TFont::SetName(const UnicodeString& name) {
  if (name_ == name) return;
  name_ = name;
  changed();
}

// The height is a negative pixel height at 96 dots per inch, so the default -11 gives lround(11 x
// 72 / 96) = lround(8.25) = 8 points.
int TFont::Size() const { return static_cast<int>(std::lround(-height_ * 72.0 / 96.0)); }

// SetSize(9) gives -lround(12.0) = -12; SetSize(8) gives -lround(10.67) = -11, so the default
// round-trips.
void TFont::SetSize(int size) { SetHeight(-static_cast<int>(std::lround(size * 96.0 / 72.0))); }

void TFont::SetHeight(int height) {
  if (height_ == height) return;
  height_ = height;
  changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style_ == style) return;
  style_ = style;
  changed();
}

// The colour is not part of the GDI font, so the handle is kept; the canvas applies the colour
// with SetTextColor when it selects.
void TFont::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  if (OnChange) OnChange(this);
}

// A source that is not a TFont is ignored. The handle is not copied: changed() drops this font's
// own handle, and it is rebuilt from the copied description. OnChange fires even when nothing
// differed.
void TFont::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFont*>(source);
  if (other == nullptr) return;
  name_ = other->name_;
  height_ = other->height_;
  style_ = other->style_;
  color_ = other->color_;
  charset_ = other->charset_;
  pitch_ = other->pitch_;
  changed();
}

// Weight 700 for bold and 400 otherwise. The charset and pitch are not written here, so they do
// not change how the font draws.
LOGFONTW TFont::describe() const {
  LOGFONTW f;
  f.lfHeight = height_;
  f.lfWeight = (style_ & fsBold) ? 700 : 400;
  f.lfItalic = (style_ & fsItalic) ? 1 : 0;
  f.lfUnderline = (style_ & fsUnderline) ? 1 : 0;
  f.lfStrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
  f.lfFaceName = name_.str();
  return f;
}

// The GDI font is made on first use and reused until changed() drops it.
HFONT TFont::Handle() {
  if (handle_ == nullptr) {
    const LOGFONTW f = describe();
    handle_ = CreateFontIndirectW(&f);
  }
  return handle_;
}

// A handle that GetObjectW cannot read leaves the font unchanged. A weight of 600 or more counts
// as bold. The given handle is not stored; the font keeps its colour, charset and pitch, and
// changed() makes Handle() build a new font from the copied description.
void TFont::SetHandle(HFONT font) {
  LOGFONTW f;
  if (GetObjectW(font, sizeof f, &f) == 0) return;
  name_ = UnicodeString(f.lfFaceName);
  height_ = f.lfHeight;
  style_ = (f.lfWeight >= 600 ? fsBold : 0u) | (f.lfItalic ? fsItalic : 0u) | (f.lfUnderline ? fsUnderline : 0u) |
           (f.lfStrikeOut ? fsStrikeOut : 0u);
  changed();
}

// ---- TPen, TBrush ------------------------------------------------------------------

TPen::~TPen() { reset(); }

// Only a pen this object made is deleted; a pen taken by SetHandle stays with whoever made it.
// owned_ goes back to true for the next pen Handle() makes.
void TPen::reset() {
  if (handle_ != nullptr && owned_) DeleteObject(handle_);
  handle_ = nullptr;
  owned_ = true;
}

void TPen::SetColor(TColor c) {
  if (color_ == c) return;
  color_ = c;
  reset();
}

void TPen::SetStyle(TPenStyle s) {
  if (style_ == s) return;
  style_ = s;
  reset();
}

void TPen::SetWidth(int w) {
  if (width_ == w) return;
  width_ = w;
  reset();
}

// Any style that is not mapped, psSolid included, is PS_SOLID. The pen mode is not part of the GDI
// pen; the canvas applies it with SetROP2.
HPEN TPen::Handle() {
  if (handle_ == nullptr) {
    const int style = style_ == TPenStyle::psDot      ? PS_DOT
                      : style_ == TPenStyle::psClear  ? PS_NULL
                      : style_ == TPenStyle::psInsideFrame ? PS_INSIDEFRAME
                                                      : PS_SOLID;
    handle_ = CreatePen(style, width_, ColorToRGB(color_));
    owned_ = true;
  }
  return handle_;
}

// The pen is used as it is until a setter or the destructor resets it; then it is dropped without
// being deleted. The colour, style and width are not read from it.
void TPen::SetHandle(HPEN pen) {
  reset();
  handle_ = pen;
  owned_ = false;
}

TBrush::~TBrush() { reset(); }

// Every brush handle here is made by Handle(), so reset always deletes it.
void TBrush::reset() {
  if (handle_ != nullptr) DeleteObject(handle_);
  handle_ = nullptr;
}

// Setting a colour also makes the brush solid, so a clear or hatched brush turns solid. It returns
// early only when both the colour and the solid style are unchanged.
void TBrush::SetColor(TColor c) {
  if (color_ == c && style_ == TBrushStyle::bsSolid) return;
  color_ = c;
  style_ = TBrushStyle::bsSolid;
  reset();
}

void TBrush::SetStyle(TBrushStyle s) {
  if (style_ == s) return;
  style_ = s;
  reset();
}

// The bitmap is not owned and not compared, so every call rebuilds the brush.
void TBrush::SetBitmap(TBitmap* bitmap) {
  bitmap_ = bitmap;
  reset();
}

// A pattern bitmap wins over the style; the hatched styles draw in the brush's colour.
HBRUSH TBrush::Handle() {
  if (handle_ == nullptr) {
    if (bitmap_ != nullptr) handle_ = CreatePatternBrush(bitmap_->Handle());
    else if (style_ == TBrushStyle::bsClear) handle_ = CreatePatternBrush(nullptr);
    else if (style_ == TBrushStyle::bsFDiagonal) handle_ = CreateHatchBrush(HS_FDIAGONAL, ColorToRGB(color_));
    else if (style_ == TBrushStyle::bsBDiagonal) handle_ = CreateHatchBrush(HS_BDIAGONAL, ColorToRGB(color_));
    else handle_ = CreateSolidBrush(ColorToRGB(color_));
  }
  return handle_;
}

// ---- TCanvas -----------------------------------------------------------------------

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// With no device context nothing is selected. The font, pen and brush are selected on every call
// so that changes since the last drawing take effect; their handles are cached, so a repeat costs
// no new objects. The text colour comes from the font, and the raster operation from the pen mode.
void TCanvas::select() {
  if (handle_ == nullptr) return;
  SelectObject(handle_, font_.Handle());
  SelectObject(handle_, pen_.Handle());
  SelectObject(handle_, brush_.Handle());
  SetTextColor(handle_, ColorToRGB(font_.Color()));
  SetROP2(handle_, pen_.Mode() == TPenMode::pmXor ? R2_XORPEN : pen_.Mode() == TPenMode::pmNot ? R2_NOT : R2_COPYPEN);
  // A clear or hatched brush leaves the background transparent, so text and the gaps between hatch
  // lines show what lies beneath; a solid brush paints them in its colour.
  if (brush_.Style() != TBrushStyle::bsSolid) {
    SetBkMode(handle_, TRANSPARENT);
  } else {
    SetBkMode(handle_, OPAQUE);
    SetBkColor(handle_, ColorToRGB(brush_.Color()));
  }
}

void TCanvas::FillRect(const TRect& rect) {
  select();
  ::FillRect(handle_, &rect, brush_.Handle());
}

void TCanvas::FrameRect(const TRect& rect) {
  select();
  ::FrameRect(handle_, &rect, brush_.Handle());
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  select();
  ::Rectangle(handle_, left, top, right, bottom);
}

// Moving the current position draws nothing, so no selection is needed.
void TCanvas::MoveTo(int x, int y) { MoveToEx(handle_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  select();
  ::LineTo(handle_, x, y);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  select();
  ::Polygon(handle_, points, count);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  select();
  ::Ellipse(handle_, left, top, right, bottom);
}

void TCanvas::TextOut(int x, int y, const UnicodeString& text) {
  select();
  TextOutW(handle_, x, y, text.c_str(), text.Length());
}

// With tfCalcRect DrawTextW only measures and writes the text's bounds into `rect`.
void TCanvas::TextRect(TRect& rect, const UnicodeString& text, TTextFormat format) {
  select();
  DrawTextW(handle_, text.c_str(), text.Length(), &rect, format);
}

SIZE TCanvas::TextExtent(const UnicodeString& text) {
  SIZE size{0, 0};
  // With no device context, only the font is selected into the scratch context, so the size
  // depends on the font alone.
  if (handle_ == nullptr) {
    // Measuring needs no pixels: a scratch context.
    const ScopedDC scratch(CreateImageDC(1, 1));
    SelectObject(scratch.dc, font_.Handle());
    GetTextExtentPoint32W(scratch.dc, text.c_str(), text.Length(), &size);
    return size;
  }
  select();
  GetTextExtentPoint32W(handle_, text.c_str(), text.Length(), &size);
  return size;
}

int TCanvas::TextWidth(const UnicodeString& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const UnicodeString& text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (graphic != nullptr && handle_ != nullptr) graphic->DrawTo(handle_, x, y);
}

// Nothing is copied without a source canvas.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
  if (source == nullptr) return;
  // The size in 64 bits: a rectangle spanning the 32-bit range has no 32-bit width.
  const auto extent = [](LONG from, LONG to) {
    // For example, left INT32_MIN and right INT32_MAX differ by 2^32 - 1, which is clamped to
    // INT32_MAX; a right below the left gives a negative extent.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, INT32_MIN, INT32_MAX));
  };
  BitBlt(handle_, dest.left, dest.top, extent(dest.left, dest.right), extent(dest.top, dest.bottom), source->Handle(),
         src.left, src.top, SRCCOPY);
}

// ---- TBitmap -----------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas is detached first, so it no longer names the context of the bitmap deleted next.
  canvas_.SetHandle(nullptr);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void TBitmap::SetSize(int width, int height) {
  // Scan lines still pending are written into the old pixels first, so they are among the pixels
  // copied below.
  settle();
  // The early return needs an existing bitmap, so the first call makes one even at the current
  // size.
  if (width == width_ && height == height_ && bitmap_ != nullptr) return;
  const int old_width = width_, old_height = height_;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  HBITMAP fresh = CreateBitmap(width_, height_, alpha_);
  // When the new image could not be made, the bitmap becomes 0 x 0 and the copy below copies
  // nothing.
  if (dc_width(bitmap_dc(fresh)) == 0) width_ = height_ = 0;  // no image of the size could be made
  if (bitmap_ != nullptr) {
    // The pixels the two sizes share are kept.
    if (old_width > 0 && old_height > 0)
      BitBlt(bitmap_dc(fresh), 0, 0, std::min(old_width, width_), std::min(old_height, height_), bitmap_dc(bitmap_), 0, 0, SRCCOPY);
    DeleteObject(bitmap_);
  }
  bitmap_ = fresh;
  canvas_.SetHandle(bitmap_dc(bitmap_));
}

void TBitmap::SetAlpha(bool alpha) {
  settle();
  // The old bitmap is deleted before the new one is made, so its pixels are not carried over.
  if (alpha_ == alpha && bitmap_ != nullptr) return;
  alpha_ = alpha;
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = CreateBitmap(width_, height_, alpha_);
  if (dc_width(bitmap_dc(bitmap_)) == 0) width_ = height_ = 0;  // no image of the size could be made
  canvas_.SetHandle(bitmap_dc(bitmap_));
}

// Pending 24-bit rows are written back in the old format before the format changes, and the buffer
// is cleared so the next ScanLine reads it again.
void TBitmap::SetPixelFormat(TPixelFormat format) {
  settle();
  pixel_format_ = format;
  scan_lines_.clear();
}

// The bitmap takes over the GDI bitmap and deletes it on the next replacement or in its
// destructor. The canvas is detached before the old bitmap is deleted and is then pointed at the
// new one's context.
void TBitmap::SetHandle(HBITMAP bitmap) {
  settle();
  if (bitmap == bitmap_) return;
  canvas_.SetHandle(nullptr);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  scan_lines_.clear();
  HDC dc = bitmap_dc(bitmap_);
  width_ = dc_width(dc);
  height_ = dc_height(dc);
  alpha_ = bitmap_ != nullptr && bitmap_has_alpha(bitmap_);
  canvas_.SetHandle(dc);
}

void* TBitmap::ScanLine(int row) {
  COLL_ASSERT(row >= 0 && row < height_);
  // A bitmap not yet made is made at its current size first.
  if (bitmap_ == nullptr) SetSize(width_, height_);
  if (pixel_format_ == pf24bit) {
    // The 24-bit copy is read only on the first call since the last settle, so writes through
    // several rows collect in one buffer. For a width of 10, a line is (30 + 3) / 4 x 4 = 32
    // bytes, so row 2 starts at byte 64.
    if (!scan_lines_pending_) read_scan_lines();
    scan_lines_pending_ = true;
    return scan_lines_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(scan_line_bytes());
  }
  // 32-bit rows are the drawing's own pixels.
  int stride = 0;
  std::uint8_t* pixels = bitmap_pixels(bitmap_, &stride);
  // Marking the rows pending makes the next settle report the changed pixels, even though nothing
  // needs to be copied back.
  scan_lines_pending_ = true;
  return pixels + static_cast<std::ptrdiff_t>(row) * stride;
}

// Each 4-byte pixel loses its fourth byte; the row padding stays zero.
void TBitmap::read_scan_lines() {
  const std::size_t line = static_cast<std::size_t>(scan_line_bytes());
  scan_lines_.assign(line * static_cast<std::size_t>(height_), 0);
  int stride = 0;
  const std::uint8_t* pixels = bitmap_pixels(bitmap_, &stride);
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* to = scan_lines_.data() + static_cast<std::size_t>(y) * line;
    for (int x = 0; x < width_; ++x, from += 4, to += 3) std::copy_n(from, 3, to);
  }
}

// The method is const because settle() is called from const members such as Handle(); only the
// mutable pending flag changes. Formats other than pf24bit, or an empty buffer, only report the
// change.
void TBitmap::write_scan_lines() const {
  scan_lines_pending_ = false;
  if (pixel_format_ == pf24bit && !scan_lines_.empty()) {
    const std::size_t line = static_cast<std::size_t>(scan_line_bytes());
    int stride = 0;
    std::uint8_t* pixels = bitmap_pixels(bitmap_, &stride);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* from = scan_lines_.data() + static_cast<std::size_t>(y) * line;
      std::uint8_t* to = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < width_; ++x, from += 3, to += 4) {
        std::copy_n(from, 3, to);
        to[3] = 0xFF;  // opaque: a 24-bit pixel has no transparency
      }
    }
  }
  bitmap_pixels_changed(bitmap_);
}

void TBitmap::DrawTo(HDC dc, int x, int y) {
  settle();
  if (bitmap_ == nullptr) return;
  // A bitmap with alpha is blended over what lies beneath; any other bitmap is copied opaque.
  if (alpha_) AlphaBlendImage(dc, x, y, bitmap_dc(bitmap_), 0, 0, width_, height_, false);
  else BitBlt(dc, x, y, width_, height_, bitmap_dc(bitmap_), 0, 0, SRCCOPY);
}

void TBitmap::Assign(TPersistent* source) {
  // A PNG image is copied through the bitmap it holds.
  if (auto* png = dynamic_cast<TPngImage*>(source)) source = png->bitmap();
  auto* other = dynamic_cast<TBitmap*>(source);
  if (other == nullptr || other == this) return;
  // Both bitmaps are settled so that pending scan lines on either side are in the pixels before
  // they are copied.
  settle();
  other->settle();
  alpha_ = other->alpha_;
  pixel_format_ = other->pixel_format_;
  scan_lines_.clear();
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  // bitmap_ is null at this point, so SetSize always makes a fresh image, even at an equal size.
  SetSize(other->width_, other->height_);
  if (other->bitmap_ == nullptr) return;
  // Whole pixels, transparency included.
  int from_stride = 0, to_stride = 0;
  const std::uint8_t* from = bitmap_pixels(other->bitmap_, &from_stride);
  std::uint8_t* to = bitmap_pixels(bitmap_, &to_stride);
  // The rows are copied one at a time because the two strides can differ; a size that failed
  // leaves height_ 0, and nothing is copied.
  for (int y = 0; y < height_; ++y)
    std::copy_n(from + static_cast<std::ptrdiff_t>(y) * from_stride, static_cast<std::size_t>(width_) * 4,
                to + static_cast<std::ptrdiff_t>(y) * to_stride);
  bitmap_pixels_changed(bitmap_);
}

bool TBitmap::SaveToPngFile(const std::string& path) const {
  settle();
  // false when there is no image or the PNG could not be written.
  return bitmap_ != nullptr && dc_write_png(bitmap_dc(bitmap_), path);
}

// ---- TPngImage ---------------------------------------------------------------------

void TPngImage::Assign(TPersistent* source) { bitmap_.Assign(source); }

void TPngImage::SaveToStream(TStream* stream) const {
  // Handle() settles, so pending scan lines are in the saved image.
  HBITMAP pixels = bitmap_.Handle();
  if (stream == nullptr || pixels == nullptr) return;
  const std::string bytes = dc_png_bytes(bitmap_dc(pixels));
  stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TPngImage::LoadFromStream(TStream* stream) {
  std::vector<std::uint8_t> bytes;
  if (stream != nullptr) {
    // A position past the end leaves nothing to read. A null stream gives no bytes, which no PNG
    // decodes to, so it throws too.
    const std::int64_t left = stream->Size() - stream->Position();
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
    if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  }
  HBITMAP pixels = CreateBitmapFromPng(bytes.data(), bytes.size());
  if (pixels == nullptr) throw EInvalidGraphic(u"The stream holds no PNG image");
  // The image is replaced only after decoding succeeds, so a failed load keeps the old image,
  // though the stream has already been read to its end.
  bitmap_.SetHandle(pixels);
}
