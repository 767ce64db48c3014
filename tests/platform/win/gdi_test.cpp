#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/utf.h"
#include "tests/base/file_size_cap.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/odd_characters.h"

namespace {

struct Dc {
  Dc(int w, int h) : dc(CreateImageDC(w, h)) {}
  ~Dc() { DeleteDC(dc); }
  HDC dc;
};

TEST(Gdi, LineLeavesOutItsEndPoint) {
  Dc d(10, 10);
  MoveToEx(d.dc, 1, 1, nullptr);
  LineTo(d.dc, 5, 1);
  EXPECT_EQ(GetPixel(d.dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 4, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 5, 1), 0xFFFFFFu);
}

TEST(Gdi, DottedAndXorPens) {
  Dc d(10, 10);
  HPEN dot = CreatePen(PS_DOT, 1, 0);
  SelectObject(d.dc, dot);
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 6, 0);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), 0u);
  EXPECT_EQ(GetPixel(d.dc, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 2, 0), 0u);
  HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
  SelectObject(d.dc, red);
  SetROP2(d.dc, R2_XORPEN);
  MoveToEx(d.dc, 0, 2, nullptr);
  LineTo(d.dc, 3, 2);
  EXPECT_EQ(GetPixel(d.dc, 0, 2), 0xFFFF00u);  // white XOR red
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(red);
}

TEST(Gdi, ClipStackAndOrigin) {
  Dc d(20, 20);
  HBRUSH black = CreateSolidBrush(0);
  SaveDC(d.dc);
  SetViewportOrgEx(d.dc, 5, 5, nullptr);
  IntersectClipRect(d.dc, 0, 0, 4, 4);
  RECT all{-5, -5, 20, 20};
  FillRect(d.dc, &all, black);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), 0u);           // logical (0, 0) is device (5, 5)
  RestoreDC(d.dc, -1);
  EXPECT_EQ(GetPixel(d.dc, 5, 5), 0u);
  EXPECT_EQ(GetPixel(d.dc, 9, 9), 0xFFFFFFu);    // outside the clip
  EXPECT_EQ(GetPixel(d.dc, 4, 4), 0xFFFFFFu);
  FillRect(d.dc, &all, black);                   // the clip is gone after RestoreDC
  EXPECT_EQ(GetPixel(d.dc, 15, 15), 0u);
  DeleteObject(black);
}

TEST(Gdi, RectangleOutlineAndFill) {
  Dc d(10, 10);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  SelectObject(d.dc, red);
  Rectangle(d.dc, 1, 1, 6, 6);
  EXPECT_EQ(GetPixel(d.dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 5, 5), 0u);
  EXPECT_EQ(GetPixel(d.dc, 6, 6), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 3, 3), 0x0000FFu);
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Gdi, HatchedBrushesDrawDiagonalsOverTheBackgroundMode) {
  Dc d(16, 16);
  HBRUSH forward = CreateHatchBrush(HS_FDIAGONAL, 0x0000FF);
  HBRUSH backward = CreateHatchBrush(HS_BDIAGONAL, 0x00FF00);
  // Opaque: between the falling lines (0, 0), (1, 1) ... the background colour.
  SetBkColor(d.dc, 0x123456);
  const RECT left{0, 0, 8, 8};
  FillRect(d.dc, &left, forward);
  EXPECT_EQ(GetPixel(d.dc, 3, 3), 0x0000FFu);
  EXPECT_EQ(GetPixel(d.dc, 4, 3), 0x123456u);
  // Transparent: the white stays between the rising lines.
  SetBkMode(d.dc, TRANSPARENT);
  const RECT right{8, 0, 16, 8};
  FillRect(d.dc, &right, backward);
  EXPECT_EQ(GetPixel(d.dc, 15, 1), 0x00FF00u);
  EXPECT_EQ(GetPixel(d.dc, 14, 2), 0x00FF00u);
  EXPECT_EQ(GetPixel(d.dc, 14, 1), 0xFFFFFFu);
  // A polygon takes the hatch inside and leaves the outside alone.
  SelectObject(d.dc, forward);
  const POINT triangle[] = {{0, 8}, {16, 8}, {0, 16}};
  Polygon(d.dc, triangle, 3);
  EXPECT_EQ(GetPixel(d.dc, 2, 10), 0x0000FFu);
  EXPECT_EQ(GetPixel(d.dc, 3, 10), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 14, 14), 0xFFFFFFu);
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(forward);
  DeleteObject(backward);
}

TEST(Gdi, FontMetricsAreStable) {
  Dc d(10, 10);
  LOGFONTW f;
  f.lfHeight = -11;
  HFONT font = CreateFontIndirectW(&f);
  SelectObject(d.dc, font);
  SIZE a, b;
  GetTextExtentPoint32W(d.dc, u"Wy", 2, &a);
  GetTextExtentPoint32W(d.dc, u"WyWy", 4, &b);
  EXPECT_GT(a.cy, 10);
  EXPECT_LT(a.cy, 16);
  EXPECT_EQ(b.cx, 2 * a.cx);
  EXPECT_EQ(win::font_file(u"Courier New", false, false), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  EXPECT_EQ(win::font_file(u"Tahoma", true, true), "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
  SelectObject(d.dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

TEST(Gdi, DrawTextBreaksAndMeasures) {
  Dc d(200, 200);
  SIZE word;
  GetTextExtentPoint32W(d.dc, u"word", 4, &word);
  struct Row {
    const char* name;
    const char16_t* text;
    UINT format;
    int width;
    int lines;
  } rows[] = {
      {"single line", u"word word", DT_SINGLELINE, 1000, 1},
      {"hard breaks", u"a\r\nb\nc", 0, 1000, 3},
      {"word break", u"word word word", DT_WORDBREAK, word.cx + 2, 3},
      {"single line ignores breaks", u"a\nb", DT_SINGLELINE, 1000, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RECT r{0, 0, row.width, 0};
    const int h = DrawTextW(d.dc, row.text, -1, &r, row.format | DT_CALCRECT);
    EXPECT_EQ(h, row.lines * word.cy);
    EXPECT_EQ(r.bottom, row.lines * word.cy);
  }
  RECT prefix{0, 0, 1000, 0};
  DrawTextW(d.dc, u"&word", -1, &prefix, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(prefix.right, word.cx);  // the prefix character is not drawn
  RECT literal{0, 0, 1000, 0};
  DrawTextW(d.dc, u"&word", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(literal.right, word.cx);
  RECT ellipsis{0, 0, word.cx, 0};
  DrawTextW(d.dc, u"wordwordword", -1, &ellipsis, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(ellipsis.right, word.cx);
}

TEST(Gdi, BitBltAndPng) {
  Dc a(4, 4), b(4, 4);
  SetPixel(a.dc, 1, 1, 0x123456);
  BitBlt(b.dc, 2, 2, 2, 2, a.dc, 1, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(b.dc, 2, 2), 0x123456u);
  const std::string png = dc_png_bytes(b.dc);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The pictures that the session's save-window step and the gallery write: a file is
// replaced whole or not at all, and a pipe in its place is refused, never opened.
TEST(Gdi, APngFileIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  Dc picture(40, 30);
  ASSERT_TRUE(dc_write_png(picture.dc, dir.file("window.png")));
  const std::string older = dir.read("window.png");
  EXPECT_EQ(older, dc_png_bytes(picture.dc));
  SetPixel(picture.dc, 1, 1, 0x123456);
  {
    // The disk is full after 16 bytes of the new picture.
    const FileSizeCap full(16);
    EXPECT_FALSE(dc_write_png(picture.dc, dir.file("window.png")));
  }
  EXPECT_EQ(dir.read("window.png"), older);

  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
  // A reader holds the pipe open, so that a picture written into it would not block the
  // test.
  const int reader = ::open(dir.file("pipe.png").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(dc_write_png(picture.dc, dir.file("pipe.png")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);

  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);  // the picture and the pipe: no temporary left
}

// A size that no image can have (a side over 32767 pixels) gives a context of no pixels
// that takes every drawing and draws nothing.
TEST(Gdi, AnImageTooLargeToMakeDrawsNothing) {
  const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"too tall", 200, 40000}, {"too wide", 40000, 20}, {"far too large", 1 << 20, 1 << 20}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.name);
    Dc none(size.width, size.height);
    EXPECT_EQ(dc_width(none.dc), 0);
    EXPECT_EQ(dc_height(none.dc), 0);
    HBRUSH red = CreateSolidBrush(0x0000FF);
    const RECT all{0, 0, size.width, size.height};
    FillRect(none.dc, &all, red);
    SelectObject(none.dc, red);
    Rectangle(none.dc, 0, 0, 50, 50);
    Ellipse(none.dc, 0, 0, 50, 50);
    const POINT triangle[] = {{0, 0}, {50, 0}, {0, 50}};
    Polygon(none.dc, triangle, 3);
    MoveToEx(none.dc, 0, 0, nullptr);
    LineTo(none.dc, 50, 50);
    SetPixel(none.dc, 1, 1, 0);
    RECT text = all;
    DrawTextW(none.dc, u"some words to wrap", -1, &text, DT_WORDBREAK);
    TextOutW(none.dc, 0, 0, u"text", 4);
    EXPECT_EQ(GetPixel(none.dc, 1, 1), 0xFFFFFFFFu);  // reads as outside
    EXPECT_TRUE(dc_png_bytes(none.dc).empty());
    EXPECT_FALSE(dc_write_png(none.dc, "/nonexistent/never-written.png"));
    // Copied from or into, it leaves the other image as it was.
    Dc normal(4, 4);
    BitBlt(normal.dc, 0, 0, 4, 4, none.dc, 0, 0, SRCCOPY);
    BitBlt(none.dc, 0, 0, 4, 4, normal.dc, 0, 0, SRCCOPY);
    AlphaBlendImage(normal.dc, 0, 0, none.dc, 0, 0, 4, 4, false);
    EXPECT_EQ(GetPixel(normal.dc, 2, 2), 0xFFFFFFu);
    SelectObject(none.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
  // A bitmap of such a size has no pixels; as a pattern it paints nothing.
  HBITMAP bitmap = CreateBitmap(100, 50000);
  int stride = -1;
  EXPECT_EQ(bitmap_pixels(bitmap, &stride), nullptr);
  EXPECT_EQ(dc_height(bitmap_dc(bitmap)), 0);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  Dc normal(4, 4);
  const RECT all{0, 0, 4, 4};
  FillRect(normal.dc, &all, pattern);
  EXPECT_EQ(GetPixel(normal.dc, 1, 1), 0xFFFFFFu);
  DeleteObject(pattern);
  DeleteObject(bitmap);
}

// ---- text of any length --------------------------------------------------------------

int extent_of(HDC dc, std::u16string_view text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The lines of a paragraph as DrawTextW broke them when it measured the whole line at
// every step (the rules of word break, broken words and end ellipsis); the reference
// that the one-pass breaking must match for ordinary texts.
std::vector<std::u16string> measured_lines(HDC dc, std::u16string_view para, int width, UINT format) {
  std::vector<std::u16string> lines;
  if (!(format & DT_WORDBREAK) || para.empty()) {
    lines.emplace_back(para);
  } else {
    const bool break_words = (format & DT_EDITCONTROL) != 0;
    std::u16string line;
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t j = i;
      while (j < para.size() && para[j] != u' ') ++j;
      const std::u16string word(para.substr(i, j - i));
      const std::u16string candidate = line.empty() ? word : line + u' ' + word;
      if (!line.empty() && extent_of(dc, candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      while (break_words && line.size() > 1 && extent_of(dc, line) > width) {
        std::size_t fit = 1;
        while (fit < line.size() && extent_of(dc, line.substr(0, fit + 1)) <= width) ++fit;
        lines.push_back(line.substr(0, fit));
        line.erase(0, fit);
      }
      i = j;
      while (i < para.size() && para[i] == u' ') {
        ++i;
        if (i < para.size() && para[i] == u' ' && !line.empty()) line += u' ';
      }
    }
    lines.push_back(line);
  }
  if (format & DT_END_ELLIPSIS) {
    for (auto& line : lines) {
      if (extent_of(dc, line) <= width) continue;
      while (!line.empty() && extent_of(dc, line + u"...") > width) line.pop_back();
      line += u"...";
    }
  }
  return lines;
}

TEST(Gdi, ATextIsBrokenAndShortenedAsByMeasuringEachLineWhole) {
  Dc measure(10, 10);
  const int word = extent_of(measure.dc, u"word");
  struct Row {
    const char* name;
    const char16_t* text;
    UINT format;
    int width;
  } rows[] = {
      {"words", u"one two three four five six seven", DT_WORDBREAK, 70},
      {"exactly the width", u"word word word", DT_WORDBREAK, word},
      {"runs of blanks", u"one   two    three  four", DT_WORDBREAK, 60},
      {"blanks before and after", u"   one two   ", DT_WORDBREAK, 40},
      {"a word wider than the width stands alone", u"a Supercalifragilistic word", DT_WORDBREAK, 50},
      {"a word broken between characters", u"a Supercalifragilistic word", DT_WORDBREAK | DT_EDITCONTROL, 50},
      {"narrower than one character", u"Wide Words", DT_WORDBREAK | DT_EDITCONTROL, 3},
      {"hard breaks and wrapping", u"first line here\r\nsecond\nthird line wraps", DT_WORDBREAK, 60},
      {"letters beyond Latin-1", u"\u0141\u0105ki \u017c\u00f3\u0142te \u20ac \u4e2d\u6587", DT_WORDBREAK | DT_EDITCONTROL, 35},
      {"ellipsis on one line", u"A name much longer than the cell", DT_SINGLELINE | DT_END_ELLIPSIS, 90},
      {"ellipsis narrower than the dots", u"Abcdef", DT_SINGLELINE | DT_END_ELLIPSIS, 5},
      {"ellipsis not needed", u"Short", DT_SINGLELINE | DT_END_ELLIPSIS, 90},
      {"ellipsis on wrapped lines", u"short Incomprehensibilities x", DT_WORDBREAK | DT_END_ELLIPSIS, 60},
      {"empty", u"", DT_WORDBREAK, 50},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Dc drawn(200, 120), expected(200, 120);
    const UINT format = row.format | DT_NOPREFIX;
    RECT rect{3, 2, 3 + row.width, 118};
    std::vector<std::u16string> lines;
    const std::u16string_view text(row.text);
    for (std::size_t start = 0;;) {
      const std::size_t end = (format & DT_SINGLELINE) ? text.npos : text.find_first_of(u"\r\n", start);
      for (auto& line : measured_lines(measure.dc, text.substr(start, end == text.npos ? text.npos : end - start), row.width, format))
        lines.push_back(line);
      if (end == text.npos) break;
      start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
    }
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, extent_of(measure.dc, line));
    RECT calc = rect;
    const int height = DrawTextW(drawn.dc, row.text, -1, &calc, format | DT_CALCRECT);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.dc, &metrics);
    EXPECT_EQ(height, static_cast<int>(lines.size()) * metrics.tmHeight);
    EXPECT_EQ(calc.right, rect.left + widest);
    // The same pixels as each reference line drawn on its own, clipped to the rectangle.
    DrawTextW(drawn.dc, row.text, -1, &rect, format);
    for (std::size_t i = 0; i < lines.size(); ++i)
      ExtTextOutW(expected.dc, rect.left, rect.top + static_cast<int>(i) * metrics.tmHeight, ETO_CLIPPED, &rect,
                  lines[i].c_str(), static_cast<UINT>(lines[i].size()), nullptr);
    EXPECT_TRUE(dc_png_bytes(drawn.dc) == dc_png_bytes(expected.dc));
  }
}

// A text of a million characters is broken and shortened at once (each paragraph is
// measured once; before, the whole rest of the line was measured at every step).
// The widths of a text long enough to be measured in several pieces are those of its
// parts measured alone, also where a piece ends next to a surrogate pair.
TEST(Gdi, TheWidthsOfALongTextAreThoseOfItsStartsMeasuredAlone) {
  Dc d(100, 100);
  std::u16string text;
  for (int i = 0; text.size() < 40000; ++i) text += i % 7 == 0 ? u"\U0001F600" : u"Wi";
  std::vector<int> dx(text.size());
  ASSERT_TRUE(GetTextExtentExPointW(d.dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, dx.data(), nullptr));
  for (std::size_t units : {std::size_t{1}, std::size_t{16383}, std::size_t{16384}, std::size_t{16385},
                            std::size_t{32767}, std::size_t{32768}, std::size_t{32769}, text.size()}) {
    if (!win::starts_character(text, units)) continue;  // a width is that of whole characters
    SCOPED_TRACE(units);
    EXPECT_EQ(dx[units - 1], extent_of(d.dc, std::u16string_view(text).substr(0, units)));
  }
}

// What lies past the layout cap could never be seen, and measuring it would cost memory
// with the text's length: a longer text is laid out from its first units, and a pair the
// cap falls in is left out whole.
TEST(Gdi, ATextPastTheLayoutCapIsLaidOutFromItsFirstUnits) {
  Dc d(300, 300);
  std::u16string text(kMaxLaidOutUnits - 1, u'W');
  text += u"\U0001F600";  // the cap falls between its halves
  text.append(5000, u'W');
  const std::u16string_view laid_out = std::u16string_view(text).substr(0, kMaxLaidOutUnits - 1);
  for (const UINT format : {UINT{DT_SINGLELINE}, UINT{DT_WORDBREAK | DT_EDITCONTROL}}) {
    SCOPED_TRACE(format);
    RECT whole{0, 0, 200, 0};
    RECT start{0, 0, 200, 0};
    EXPECT_EQ(DrawTextW(d.dc, text.c_str(), -1, &whole, format | DT_CALCRECT),
              DrawTextW(d.dc, laid_out.data(), static_cast<int>(laid_out.size()), &start, format | DT_CALCRECT));
    EXPECT_EQ(whole.right, start.right);
    EXPECT_EQ(whole.bottom, start.bottom);
  }
}

TEST(Gdi, AMillionCharacterTextIsBrokenAndShortenedRight) {
  Dc d(300, 300);
  const std::u16string letters(1000000, u'W');
  TEXTMETRICW metrics{};
  GetTextMetricsW(d.dc, &metrics);
  const int width = 100;
  int per_line = 0;
  GetTextExtentExPointW(d.dc, letters.c_str(), 1000, width, &per_line, nullptr, nullptr);
  ASSERT_GT(per_line, 0);
  // Broken between characters: full lines of the most letters that fit.
  RECT broken{0, 0, width, 0};
  const int height = DrawTextW(d.dc, letters.c_str(), -1, &broken, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
  const int lines = (1000000 + per_line - 1) / per_line;
  EXPECT_EQ(height, lines * metrics.tmHeight);
  EXPECT_EQ(broken.right, extent_of(d.dc, letters.substr(0, static_cast<std::size_t>(per_line))));
  // Shortened: the most letters that fit with the dots, then the dots.
  int with_dots = 0;
  GetTextExtentExPointW(d.dc, letters.c_str(), 1000, width - extent_of(d.dc, u"..."), &with_dots, nullptr, nullptr);
  RECT shortened{0, 0, width, 0};
  EXPECT_EQ(DrawTextW(d.dc, letters.c_str(), -1, &shortened, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT),
            metrics.tmHeight);
  EXPECT_EQ(shortened.right, extent_of(d.dc, letters.substr(0, static_cast<std::size_t>(with_dots)) + u"..."));
  EXPECT_LE(shortened.right, width);
  // Words: every line within the width; drawing paints the first lines.
  std::u16string words;
  while (words.size() < 1000000) words += u"word ";
  RECT wrapped{0, 0, width, 0};
  EXPECT_GT(DrawTextW(d.dc, words.c_str(), -1, &wrapped, DT_WORDBREAK | DT_END_ELLIPSIS | DT_CALCRECT), 0);
  EXPECT_LE(wrapped.right, width);
  RECT shown{0, 0, width, 300};
  DrawTextW(d.dc, words.c_str(), -1, &shown, DT_WORDBREAK | DT_END_ELLIPSIS);
  EXPECT_NE(dc_png_bytes(d.dc), dc_png_bytes(Dc(300, 300).dc));
}

// One measure gives the extent of every start of the text, the same as measuring each.
TEST(Gdi, TheExtentsOfEveryStartAreThoseOfEachMeasuredAlone) {
  Dc d(10, 10);
  const std::u16string text = u"Wall 1: \u0141\u0105ki & Co. \U0001F600!";
  std::vector<int> dx(text.size());
  int fit = -1;
  SIZE size{0, 0};
  ASSERT_TRUE(GetTextExtentExPointW(d.dc, text.c_str(), static_cast<int>(text.size()), 40, &fit, dx.data(), &size));
  EXPECT_EQ(size.cx, extent_of(d.dc, text));
  for (std::size_t k = 0; k < text.size(); ++k) {
    SCOPED_TRACE(k);
    // The first half of a surrogate pair ends where its pair starts.
    const bool splits_pair = text[k] >= 0xD800 && text[k] < 0xDC00;
    EXPECT_EQ(dx[k], extent_of(d.dc, std::u16string_view(text).substr(0, splits_pair ? k : k + 1)));
  }
  EXPECT_LE(dx[static_cast<std::size_t>(fit) - 1], 40);
  EXPECT_GT(dx[static_cast<std::size_t>(fit)], 40);
}

// ---- texts of any characters ---------------------------------------------------------

// The picture of a text drawn by each way of drawing it (a run, and DrawTextW on one line
// and word-broken), at the same places.
std::string picture_of(std::u16string_view text) {
  Dc d(160, 60);
  const int count = static_cast<int>(text.size());
  TextOutW(d.dc, 2, 2, text.data(), count);
  RECT line{2, 20, 158, 36};
  DrawTextW(d.dc, text.data(), count, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  RECT broken{2, 36, 40, 60};
  DrawTextW(d.dc, text.data(), count, &broken, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  return dc_png_bytes(d.dc);
}

// A text holding a character that the drawing library refuses, or a NUL, is measured and
// drawn like any other: the refused character as U+FFFD, a NUL as nothing with the text
// going on after it. And it leaves the measuring and the drawing whole: an ordinary text
// measures and draws after it as it did before.
TEST(Gdi, ATextOfAnyCharactersIsDrawnAndEveryLaterTextAsBefore) {
  const std::u16string ordinary = odd_characters::kOrdinary;
  Dc measure(1, 1);
  const int ordinary_width = odd_characters::ordinary_width();
  const std::string ordinary_picture = picture_of(ordinary);
  ASSERT_GT(ordinary_width, 0);
  for (const odd_characters::Row& row : odd_characters::rows()) {
    SCOPED_TRACE(row.name);
    const std::u16string text = odd_characters::among_letters(row);
    const std::u16string shown = odd_characters::shown_among_letters(row);
    const int count = static_cast<int>(text.size());
    const int shown_width = extent_of(measure.dc, shown);
    // U+FFFD is drawn, and takes room.
    if (!row.shown.empty()) {
      EXPECT_GT(shown_width, extent_of(measure.dc, u"Wall  12"));
    }

    // Measured as what is drawn, by every call that measures.
    EXPECT_EQ(extent_of(measure.dc, text), shown_width);
    SIZE size{0, 0};
    std::vector<int> dx(text.size());
    int fit = -1;
    ASSERT_TRUE(GetTextExtentExPointW(measure.dc, text.c_str(), count, 1000, &fit, dx.data(), &size));
    EXPECT_EQ(size.cx, shown_width);
    EXPECT_EQ(dx.back(), shown_width);
    EXPECT_EQ(fit, count);
    RECT calc{0, 0, 1000, 0};
    DrawTextW(measure.dc, text.c_str(), count, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, shown_width);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.dc, &metrics);
    EXPECT_EQ(calc.bottom, metrics.tmHeight);

    // Drawn as what is shown in its place (pictures compared whole, not printed).
    EXPECT_TRUE(picture_of(text) == picture_of(shown));

    // Every later text as before.
    EXPECT_EQ(odd_characters::ordinary_width(), ordinary_width);
    EXPECT_TRUE(picture_of(ordinary) == ordinary_picture);
  }
}

// ---- shapes of any size ----------------------------------------------------------------

// The pixels of Bresenham's walk from (x1, y1) towards (x2, y2), the end left out, each
// with the pen's square, every step visited: what a line draws wherever its ends lie
// (set where they fall on the image).
void walk_line(HDC dc, int x1, int y1, int x2, int y2, int pen_width, bool dotted, COLORREF colour) {
  const int width = dc_width(dc), height = dc_height(dc);
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const int below = pen_width > 1 ? pen_width / 2 : 0, above = pen_width > 1 ? pen_width - 1 - below : 0;
  int err = dx + dy, x = x1, y = y1;
  for (int n = 0; !(x == x2 && y == y2); ++n) {
    if (!dotted || n % 2 == 0)
      for (int oy = -below; oy <= above; ++oy)
        for (int ox = -below; ox <= above; ++ox)
          if (x + ox >= 0 && x + ox < width && y + oy >= 0 && y + oy < height) SetPixel(dc, x + ox, y + oy, colour);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// A line visits only the steps that can reach the clip rectangle, found from where its
// ends lie; the pixels must be those of the whole walk, for every direction and slope,
// wide and dotted pens, ends inside and far outside the image.
TEST(Gdi, ALineDrawsThePixelsOfTheWholeWalkWhereverItsEndsLie) {
  const int width = 23, height = 17;
  const struct {
    const char* name;
    int pen_width;
    int style;
  } pens[] = {{"one pixel", 1, PS_SOLID}, {"dotted", 1, PS_DOT}, {"three pixels wide", 3, PS_SOLID}, {"four wide", 4, PS_SOLID}};
  // Ends on a coarse grid around the image, from far outside it to inside it.
  const int xs[] = {-701, -3, 0, 11, 22, 23, 90, 1303};
  const int ys[] = {-977, -2, 0, 8, 16, 17, 61, 840};
  int compared = 0;
  for (const auto& pen_row : pens) {
    SCOPED_TRACE(pen_row.name);
    HPEN pen = CreatePen(pen_row.style, pen_row.pen_width, 0);
    for (int x1 : xs)
      for (int y1 : ys)
        for (int x2 : xs)
          for (int y2 : ys) {
            if ((x1 * 7 + y1 * 3 + x2 + y2 * 5) % 4 != 0) continue;  // a quarter of the pairs is plenty
            Dc drawn(width, height), walked(width, height);
            SelectObject(drawn.dc, pen);
            MoveToEx(drawn.dc, x1, y1, nullptr);
            LineTo(drawn.dc, x2, y2);
            walk_line(walked.dc, x1, y1, x2, y2, pen_row.pen_width, pen_row.style == PS_DOT, 0);
            for (int y = 0; y < height; ++y)
              for (int x = 0; x < width; ++x)
                ASSERT_EQ(GetPixel(drawn.dc, x, y), GetPixel(walked.dc, x, y))
                    << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ") at pixel (" << x << ", " << y
                    << ")";
            SelectObject(drawn.dc, GetStockObject(BLACK_PEN));
            ++compared;
          }
    DeleteObject(pen);
  }
  EXPECT_GT(compared, 3000);
}

// Coordinates anywhere in the 32-bit range, and lines far longer than the image: each
// shape draws its visible part only, and at once (a walk over every pixel of such a line
// would not end in a test's time: its error term overflowed near 2^30 pixels).
TEST(Gdi, ShapesOfHugeCoordinatesDrawTheirVisiblePartOnly) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX, kBillion = 1000000000;
  constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF;
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  struct Row {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
  };
  const std::vector<Row> rows = {
      {"a line across the whole range",
       [](HDC dc) {
         MoveToEx(dc, kMin, 5, nullptr);
         LineTo(dc, kMax, 5);
       },
       {{0, 5, kBlack}, {19, 5, kBlack}, {7, 4, kWhite}, {7, 6, kWhite}}},
      {"the diagonal of the range",
       [](HDC dc) {
         MoveToEx(dc, kMin, kMin, nullptr);
         LineTo(dc, kMax, kMax);
       },
       {{3, 3, kBlack}, {19, 19, kBlack}, {3, 4, kWhite}, {4, 3, kWhite}}},
      {"two billion pixels at half the slope",
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 2 * kBillion, kBillion);
       },
       // Half a pixel rounds up: (1, 1), (2, 1), (3, 2), (4, 2).
       {{0, 0, kBlack}, {1, 1, kBlack}, {2, 1, kBlack}, {4, 2, kBlack}, {2, 2, kWhite}, {1, 0, kWhite}}},
      {"a line coming back from far away",
       [](HDC dc) {
         MoveToEx(dc, kMax, 12, nullptr);
         LineTo(dc, 0, 12);
       },
       {{1, 12, kBlack}, {19, 12, kBlack}, {0, 12, kWhite}, {5, 11, kWhite}}},
      {"a dotted line from the far left",
       [](HDC dc) {
         HPEN dot = CreatePen(PS_DOT, 1, kBlack);
         SelectObject(dc, dot);
         MoveToEx(dc, -2 * kBillion, 9, nullptr);  // an even number of steps before the image
         LineTo(dc, 20, 9);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(dot);
       },
       {{0, 9, kBlack}, {1, 9, kWhite}, {2, 9, kBlack}, {19, 9, kWhite}}},
      {"an origin at the end of the range",
       [](HDC dc) {
         SetWindowOrgEx(dc, kMax - 10, kMin + 10, nullptr);
         MoveToEx(dc, kMin, kMin + 12, nullptr);
         LineTo(dc, kMax, kMin + 12);
         SetWindowOrgEx(dc, 0, 0, nullptr);
       },
       // Logical x runs to the end of the range, device x to 10.
       {{0, 2, kBlack}, {9, 2, kBlack}, {10, 2, kWhite}, {0, 3, kWhite}}},
      {"a rectangle around the whole range",
       [](HDC dc) { Rectangle(dc, kMin, kMin, kMax, kMax); },
       {{0, 0, kRed}, {19, 19, kRed}, {10, 10, kRed}}},
      {"a rectangle a billion wide",
       [](HDC dc) { Rectangle(dc, -kBillion, 2, kBillion, 8); },
       {{0, 2, kBlack}, {19, 7, kBlack}, {5, 3, kRed}, {5, 6, kRed}, {5, 1, kWhite}, {5, 8, kWhite}}},
      {"a rectangle inside out",
       [](HDC dc) { Rectangle(dc, kMax, 3, kMin, 6); },
       {{0, 3, kBlack}, {19, 5, kBlack}, {10, 4, kWhite}, {10, 6, kWhite}}},
      {"a fill of the whole range",
       [](HDC dc) {
         HBRUSH red = CreateSolidBrush(kRed);
         const RECT all{kMin, kMin, kMax, kMax};
         FillRect(dc, &all, red);
         DeleteObject(red);
       },
       {{0, 0, kRed}, {19, 19, kRed}}},
      {"a frame around the range's width",
       [](HDC dc) {
         const RECT band{kMin, 3, kMax, 6};
         HBRUSH black = CreateSolidBrush(kBlack);
         FrameRect(dc, &band, black);
         DeleteObject(black);
       },
       {{0, 3, kBlack}, {19, 5, kBlack}, {10, 4, kWhite}}},
      {"a hatched fill of the whole range",
       [](HDC dc) {
         HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, kRed);
         SetBkMode(dc, TRANSPARENT);
         const RECT all{kMin, kMin, kMax, kMax};
         FillRect(dc, &all, hatch);
         SetBkMode(dc, OPAQUE);
         DeleteObject(hatch);
       },
       {{3, 3, kRed}, {4, 3, kWhite}, {16, 8, kRed}}},
      {"a triangle a billion wide",
       [](HDC dc) {
         // Its long side runs along x + y = 20.
         const POINT triangle[] = {{-kBillion, -kBillion}, {kBillion + 20, -kBillion}, {-kBillion, kBillion + 20}};
         Polygon(dc, triangle, 3);
       },
       {{3, 3, kRed}, {0, 18, kRed}, {10, 10, kBlack}, {12, 12, kWhite}, {19, 19, kWhite}}},
      {"a hatched triangle of the whole range",
       [](HDC dc) {
         HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, kRed);
         SelectObject(dc, hatch);
         // Its long side passes (0, 9.5) and falls as x + y = 9.5 over the image.
         const POINT triangle[] = {{kMin, kMin}, {kMax, kMin + 20}, {kMin, kMax}};
         HPEN none = CreatePen(PS_NULL, 1, 0);
         SelectObject(dc, none);
         SetBkColor(dc, 0x00FF00);
         Polygon(dc, triangle, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         DeleteObject(none);
         DeleteObject(hatch);
       },
       {{2, 2, kRed}, {3, 2, 0x00FF00}, {0, 6, 0x00FF00}, {8, 8, kWhite}, {19, 19, kWhite}}},
      {"a circle a billion across around the image",
       [](HDC dc) { Ellipse(dc, -kBillion, -kBillion, kBillion, kBillion); },
       {{0, 0, kRed}, {19, 19, kRed}, {10, 10, kRed}}},
      {"a circle a billion across resting on row 10",
       [](HDC dc) { Ellipse(dc, 10 - kBillion, 10, 11 + kBillion, 11 + 2 * kBillion); },
       {{10, 9, kWhite}, {10, 10, kBlack}, {10, 11, kRed}, {0, 12, kRed}, {19, 19, kRed}, {0, 3, kWhite}}},
      {"a circle of the whole range, its outline far away",
       [](HDC dc) { Ellipse(dc, kMin, kMin, kMax, kMax); },
       {{0, 0, kRed}, {19, 19, kRed}}},
      {"text centred in the range's width",
       [](HDC dc) {
         RECT all{kMin, 0, kMax, 20};
         DrawTextW(dc, u"\u2588\u2588", -1, &all, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
       },
       // The two full blocks stand either side of x = 0.
       {{0, 8, kBlack}, {1, 8, kBlack}}},
      {"an opaque text box of the whole range",
       [](HDC dc) {
         SetBkColor(dc, kRed);
         const RECT all{kMin, kMin, kMax, kMax};
         ExtTextOutW(dc, kMin, kMin, ETO_OPAQUE | ETO_CLIPPED, &all, u"far", 3, nullptr);
         TextOutW(dc, kMax - 2, kMax - 2, u"far", 3);
         SetBkColor(dc, kWhite);
       },
       {{0, 0, kRed}, {19, 19, kRed}}},
      {"an edge around the whole range",
       [](HDC dc) {
         RECT all{kMin, kMin, kMax, kMax};
         DrawEdge(dc, &all, BDR_RAISEDOUTER, BF_RECT | BF_MIDDLE);
       },
       {{0, 0, GetSysColor(COLOR_BTNFACE)}, {19, 19, GetSysColor(COLOR_BTNFACE)}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Dc d(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(d.dc, red);
    row.draw(d.dc);
    for (const Probe& probe : row.probes)
      EXPECT_EQ(GetPixel(d.dc, probe.x, probe.y), probe.colour) << "at (" << probe.x << ", " << probe.y << ")";
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
}

// A run of text longer than the drawing library can place (its start 2^23 pixels or more
// away) draws the characters near the image where they stand in the whole run, and a run
// far away draws nothing.
TEST(Gdi, ARunOfTextDrawsItsVisiblePartWhereverItStarts) {
  LOGFONTW large;
  large.lfHeight = -200;  // a block of about 150 pixels: sixty thousand make nine million pixels
  HFONT font = CreateFontIndirectW(&large);
  std::u16string run(60000, u'\u2588');
  run += u"  ";
  Dc measure(1, 1);
  SelectObject(measure.dc, font);
  const int width = extent_of(measure.dc, run);
  ASSERT_GT(width, 1 << 23);
  const std::u16string tail = u"\u2588\u2588  ";
  const int tail_width = extent_of(measure.dc, tail);

  const struct {
    const char* name;
    int x;
    bool shows;
    int tail_x;  // where the characters near the image stand
  } rows[] = {
      {"ending on the image", 200 - width, true, 200 - tail_width},
      {"starting on the image", -10, true, -10},
      {"far to the left", INT32_MIN, false, 0},
      {"far to the right", INT32_MAX - width, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Dc drawn(200, 200), expected(200, 200);
    for (HDC dc : {drawn.dc, expected.dc}) {
      SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
    }
    TextOutW(drawn.dc, row.x, 0, run.data(), static_cast<int>(run.size()));
    // The same pixels as the characters near the image drawn alone where they stand.
    if (row.shows) TextOutW(expected.dc, row.tail_x, 0, tail.data(), static_cast<int>(tail.size()));
    int dark = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        ASSERT_EQ(GetPixel(drawn.dc, x, y), GetPixel(expected.dc, x, y)) << "at (" << x << ", " << y << ")";
        if (GetPixel(drawn.dc, x, y) == 0) ++dark;
      }
    EXPECT_EQ(dark > 0, row.shows);
    for (HDC dc : {drawn.dc, expected.dc}) SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  SelectObject(measure.dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

// A copy of any size copies the part that both images share, at once.
TEST(Gdi, BlocksOfAnySizeCopyTheirVisiblePartOnly) {
  constexpr int kMax = INT32_MAX;
  Dc source(8, 8), target(8, 8);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  const RECT all{0, 0, 8, 8};
  FillRect(source.dc, &all, red);
  BitBlt(target.dc, 2, 2, kMax, kMax, source.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(target.dc, 2, 2), 0x0000FFu);
  EXPECT_EQ(GetPixel(target.dc, 7, 7), 0x0000FFu);
  EXPECT_EQ(GetPixel(target.dc, 1, 1), 0xFFFFFFu);
  Dc other(8, 8);
  BitBlt(other.dc, INT32_MIN, INT32_MIN, kMax, kMax, source.dc, INT32_MIN, INT32_MIN, SRCCOPY);
  EXPECT_EQ(GetPixel(other.dc, 3, 3), 0xFFFFFFu) << "the source's part that would land here lies outside it";
  AlphaBlendImage(other.dc, -3, -3, source.dc, 0, 0, kMax, kMax, false);
  EXPECT_EQ(GetPixel(other.dc, 4, 4), 0x0000FFu);
  EXPECT_EQ(GetPixel(other.dc, 5, 5), 0xFFFFFFu);
  DeleteObject(red);
}

TEST(Gdi, SystemColoursCanBeOverridden) {
  win::set_sys_color(COLOR_BTNFACE, 0x010203);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0x010203u);
  win::reset_sys_colors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), static_cast<COLORREF>(RGB(240, 240, 240)));
}

}  // namespace
