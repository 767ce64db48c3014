// The mini-HTML renderer: a token loop over words and tags with a font per style
// combination for one call and a stack of text colours.
#include "base/DrawHTML.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

enum StyleBit : unsigned { kBold = 1, kItalic = 2, kUnderline = 4, kSuper = 8, kSub = 16 };

enum class TagKind { Bold, Break, Italic, Font, HighlightGreen, Paragraph, HighlightPink, Sub, Super, Underline, HighlightAzure };

struct Tag {
  const char16_t* name;
  TagKind kind;
  bool attributes;
  bool breaks_line;
};

// Searched from the last entry to the first: the first name that is a prefix of the
// text after the bracket wins, so "br" is found before "b".
constexpr Tag kTags[] = {
    {u"b", TagKind::Bold, false, false},         {u"br", TagKind::Break, false, true},
    {u"em", TagKind::Italic, false, false},      {u"font", TagKind::Font, true, false},
    {u"hl", TagKind::HighlightGreen, false, false}, {u"i", TagKind::Italic, false, false},
    {u"p", TagKind::Paragraph, false, true},     {u"sl", TagKind::HighlightPink, false, false},
    {u"strong", TagKind::Bold, false, false},    {u"sub", TagKind::Sub, false, false},
    {u"sup", TagKind::Super, false, false},      {u"u", TagKind::Underline, false, false},
    {u"mk", TagKind::HighlightAzure, false, false},
};

// Highlight backgrounds, Windows RGB values.
constexpr COLORREF kGreen = 0x78D838, kPink = 0xC40FFF, kAzure = 0xFFC000;
constexpr COLORREF kWhite = 0xFFFFFF;

// The text-colour stack: 12 entries, process-wide as the controls expect; the count is
// reset at every call.
constexpr int kStackSize = 12;
std::array<COLORREF, kStackSize> g_stack{};
int g_stack_count = 0;

bool is_space(char16_t c) { return c == 9 || c == 10 || c == 32 || c == 160; }

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool starts_with_ci(const char16_t* text, int length, int at, const char16_t* prefix) {
  for (int k = 0; prefix[k] != 0; ++k)
    if (at + k >= length || lower(text[at + k]) != prefix[k]) return false;
  return true;
}

// The tag whose bracket '<' stands at `at`: the known tag it names (null for none),
// whether it is a closing tag, where its name starts and where its closing bracket
// stands (or the text's end). A known opening tag takes attributes up to its bracket
// only when its entry allows them.
struct TagAt {
  const Tag* found;
  bool closing;
  int name_at;
  int end;
};

TagAt tag_at(const char16_t* text, int length, int at) {
  int j = at + 1;
  const bool closing = j < length && text[j] == u'/';
  if (closing) ++j;
  int name_end = j;
  while (name_end < length && !is_space(text[name_end]) && text[name_end] != u'<' && text[name_end] != u'>') ++name_end;
  const Tag* found = nullptr;
  for (int t = static_cast<int>(std::size(kTags)) - 1; t >= 0; --t) {
    if (starts_with_ci(text, length, j, kTags[t].name)) {
      found = &kTags[t];
      break;
    }
  }
  int end = name_end;
  if (found != nullptr) {
    if (found->attributes && !closing) {
      while (end < length && text[end] != u'>') ++end;
    } else if (end >= length || text[end] != u'>') {
      found = nullptr;
    }
  }
  // A closing tag that is not known runs to its bracket.
  if (found == nullptr && closing)
    while (end < length && text[end] != u'>') ++end;
  return TagAt{found, closing, j, end};
}

// The end of the word that starts at `at`: its first character belongs to it (it may be
// an unknown tag's bracket), and it runs to a blank or a tag's bracket.
int word_end(const char16_t* text, int length, int at) {
  int i = at + 1;
  while (i < length && !is_space(text[i]) && text[i] != u'<') ++i;
  return i;
}

// Walks the text as words and tags: tag(i, preceded) at a bracket takes the tag and moves
// i past it, or answers false when the bracket starts a word; word(i, preceded) takes the
// word at i and moves i past it. `preceded` says whether a blank stands before, or was
// carried over a tag (`carried`, which the tag sets).
template <class Tag, class Word>
void walk(const char16_t* text, int length, bool& carried, Tag tag, Word word) {
  int i = 0;
  while (i < length) {
    bool preceded = carried;
    carried = false;
    while (i < length && is_space(text[i])) {
      preceded = true;
      ++i;
    }
    if (i >= length) break;
    if (text[i] == u'<') {
      const int at = i;
      if (tag(i, preceded)) continue;
      i = at;
    }
    word(i, preceded);
  }
}

int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

class Renderer {
 public:
  Renderer(HDC dc, const char16_t* text, int length, RECT* rect, UINT format)
      : dc_(dc), text_(text), length_(length), rect_(rect), format_(format) {}

  ~Renderer() {
    for (std::size_t i = 1; i < fonts_.size(); ++i)
      if (fonts_[i] != nullptr) DeleteObject(fonts_[i]);
  }

  int run();

 private:
  void push_colour() {
    if (g_stack_count < kStackSize) g_stack[static_cast<std::size_t>(g_stack_count++)] = GetTextColor(dc_);
  }
  void pop_colour() {
    // An empty stack gives the colour the context had when the call began.
    SetTextColor(dc_, g_stack_count > 0 ? g_stack[static_cast<std::size_t>(--g_stack_count)] : entry_colour_);
  }
  HFONT font_for(unsigned style);
  int width_of(const std::u16string& s) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc_, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  // True when the word drawn into `r` (`width` wide, with the blank before it) may
  // leave pixels inside the clip: the margin of a line's height on every side covers
  // glyphs reaching out of their box.
  bool near_clip(const RECT& r, int width) const {
    const int left = r.left - space_ - h_, right = std::max<int>(r.right, r.left + width) + h_;
    const int top = std::min(r.top, r.bottom) - h_, bottom = std::max(r.top, r.bottom) + h_;
    return left < clip_.right && right > clip_.left && top < clip_.bottom && bottom > clip_.top;
  }
  // Handles the tag at i; answers false when it is an opening tag that was not found.
  bool tag(int& i, bool preceded);
  void word(int& i, bool preceded);

  HDC dc_;
  const char16_t* text_;
  int length_;
  RECT* rect_;
  UINT format_;
  RECT clip_{0, 0, 0, 0};  // the context's clip box when the call began
  int left_ = 0;
  int top_ = 0;
  int h_ = 0;
  int wrap_ = 0;
  int x_ = 0;
  int line_offset_ = 0;
  int widest_ = 0;
  int space_ = 0;
  unsigned style_ = 0;
  unsigned font_style_ = 0xFFFF;
  bool carried_ = false;
  bool single_ = false;
  bool measure_ = false;
  COLORREF entry_colour_ = 0;
  std::array<HFONT, 32> fonts_{};
};

HFONT Renderer::font_for(unsigned style) {
  if (fonts_[style] == nullptr) {
    LOGFONTW f;
    GetObjectW(fonts_[0], sizeof f, &f);
    f.lfWeight = (style & kBold) ? 700 : 400;
    f.lfItalic = (style & kItalic) ? 1 : 0;
    f.lfUnderline = (style & kUnderline) ? 1 : 0;
    if (style & (kSuper | kSub)) f.lfHeight = static_cast<LONG>(f.lfHeight * 0.92);
    fonts_[style] = CreateFontIndirectW(&f);
  }
  return fonts_[style];
}

bool Renderer::tag(int& i, bool preceded) {
  const auto [found, closing, name_at, end] = tag_at(text_, length_, i);
  if (found == nullptr) {
    if (!closing) return false;
    // A closing tag that is not known is dropped.
    i = std::min(end + 1, length_);
    carried_ = preceded;
    return true;
  }
  i = std::min(end + 1, length_);
  if (found->breaks_line) carried_ = false;
  else carried_ = preceded;
  switch (found->kind) {
    case TagKind::Bold: style_ = closing ? style_ & ~kBold : style_ | kBold; break;
    case TagKind::Italic: style_ = closing ? style_ & ~kItalic : style_ | kItalic; break;
    case TagKind::Underline: style_ = closing ? style_ & ~kUnderline : style_ | kUnderline; break;
    case TagKind::Super: style_ = closing ? style_ & ~kSuper : style_ | kSuper; break;
    case TagKind::Sub: style_ = closing ? style_ & ~kSub : style_ | kSub; break;
    case TagKind::Break:
      if (!closing && !single_) {
        x_ = 0;
        line_offset_ += h_;
      }
      break;
    case TagKind::Paragraph:
      if (!closing && !single_) {
        x_ = 0;
        if (name_at - 1 != 0) line_offset_ += h_ * 3 / 2;
      }
      break;
    case TagKind::Font:
      if (closing) {
        pop_colour();
      } else if (starts_with_ci(text_, length_, name_at + 5, u"color=")) {
        int k = name_at + 11;
        if (k < length_ && (text_[k] == u'"' || text_[k] == u'\'')) ++k;
        if (k < length_ && text_[k] == u'#') ++k;
        int digits[6];
        for (int d = 0; d < 6; ++d) digits[d] = k + d < length_ ? hex_digit(text_[k + d]) : 0;
        push_colour();
        SetTextColor(dc_, RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]));
      }
      break;
    case TagKind::HighlightGreen:
    case TagKind::HighlightPink:
    case TagKind::HighlightAzure:
      if (closing) {
        SetBkMode(dc_, TRANSPARENT);
        pop_colour();
      } else {
        SetBkColor(dc_, found->kind == TagKind::HighlightGreen ? kGreen : found->kind == TagKind::HighlightPink ? kPink : kAzure);
        SetBkMode(dc_, OPAQUE);
        push_colour();
        SetTextColor(dc_, kWhite);
      }
      break;
  }
  // After a found tag the following whitespace is skipped when it breaks the line or
  // when whitespace was carried into it.
  if (found->breaks_line || preceded)
    while (i < length_ && is_space(text_[i])) ++i;
  return true;
}

void Renderer::word(int& i, bool preceded) {
  const int start = i;
  i = word_end(text_, length_, i);
  const std::u16string w(text_ + start, text_ + i);
  if (style_ != font_style_) {
    SelectObject(dc_, font_for(style_));
    font_style_ = style_;
    space_ = width_of(u" ");
  }
  const int w_word = width_of(w);
  int word_x = x_ + (preceded ? space_ : 0);
  int limit = std::max(wrap_, w_word);
  if (word_x + w_word > limit && preceded) {
    if (format_ & DT_WORDBREAK) {
      line_offset_ += h_;
      word_x = 0;
    } else {
      limit = word_x + w_word;
    }
  }
  if (!measure_) {
    const int line_top = top_ >= 0 ? top_ + line_offset_ : top_ - line_offset_;
    RECT r{left_ + word_x, line_top, left_ + limit, top_ >= 0 ? line_top + h_ : top_ - h_ - line_offset_};
    UINT f = (format_ & ~static_cast<UINT>(DT_WORDBREAK | DT_SINGLELINE | DT_CALCRECT | DT_CENTER | DT_RIGHT | DT_VCENTER | 0x80)) |
             DT_NOPREFIX;
    if (style_ & kSuper) r.top -= h_ / 4;
    if (style_ & kSub) {
      r.bottom += h_ / 4;
      f |= DT_SINGLELINE | DT_BOTTOM;
    }
    // A word of which nothing can show is measured only: a long text costs one measure a
    // word, and only the words near the clip are drawn.
    if (near_clip(r, w_word)) {
      if ((style_ & kUnderline) && preceded && word_x >= space_) {
        RECT s{r.left - space_, r.top, r.left, r.bottom};
        ::DrawTextW(dc_, u" ", 1, &s, f);
      }
      ::DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &r, f);
    }
  }
  x_ = word_x + w_word;
  wrap_ = limit;
  widest_ = std::max(widest_, x_);
}

int Renderer::run() {
  SaveDC(dc_);
  GetClipBox(dc_, &clip_);
  fonts_[0] = static_cast<HFONT>(GetCurrentObject(dc_, OBJ_FONT));
  entry_colour_ = GetTextColor(dc_);
  g_stack_count = 0;
  SIZE sample{0, 0};
  GetTextExtentPoint32W(dc_, u"\u0139y", 2, &sample);
  h_ = sample.cy;
  single_ = (format_ & DT_SINGLELINE) != 0;
  measure_ = (format_ & DT_CALCRECT) != 0;
  if (rect_ != nullptr) {
    left_ = rect_->left;
    top_ = rect_->top;
    wrap_ = std::max(0, static_cast<int>(rect_->right - rect_->left));
  } else {
    POINT p{0, 0};
    GetCurrentPositionEx(dc_, &p);
    left_ = p.x;
    top_ = p.y;
    wrap_ = std::max(0, GetDeviceCaps(dc_, HORZRES) - p.x);
  }
  walk(
      text_, length_, carried_, [this](int& i, bool preceded) { return tag(i, preceded); },
      [this](int& i, bool preceded) { word(i, preceded); });
  RestoreDC(dc_, -1);
  const int height = line_offset_ + h_;
  if (measure_ && rect_ != nullptr) {
    rect_->right = rect_->left + widest_;
    if (rect_->top < 0) {
      rect_->bottom = rect_->top - height;
      return 2 - height;
    }
    rect_->bottom = rect_->top + height;
    return height + 2;
  }
  return line_offset_;
}

// Draws or measures a plain text with the system's DrawText and the no-prefix bit, an
// HTML text (its marker dropped) with DrawHTML, centred by narrowing the rectangle to the
// measured width.
int draw_utf_text(HDC dc, std::u16string_view text, bool html, RECT* rect, UINT format) {
  const auto length = static_cast<int>(text.size());
  if (!html) return ::DrawTextW(dc, text.data(), length, rect, format | DT_NOPREFIX);
  if ((format & DT_CENTER) && rect != nullptr) {
    format &= ~static_cast<UINT>(DT_CENTER);
    RECT measured{0, 0, 10000, 10000};
    DrawHTML(dc, text.data(), length, &measured, format | DT_CALCRECT);
    const int shrink = ((rect->right - rect->left) - (measured.right - measured.left)) / 2;
    rect->left += shrink;
    rect->right -= shrink;
  }
  return DrawHTML(dc, text.data(), length, rect, format);
}

bool is_html_text(const UnicodeString& text) { return !text.IsEmpty() && text[1] == kHtmlMarker; }

}  // namespace

UnicodeString ShownText(const UnicodeString& text) {
  if (!is_html_text(text)) return text;
  const std::u16string_view html = text.view().substr(1);
  const char16_t* t = html.data();
  const auto length = static_cast<int>(html.size());
  std::u16string shown;
  // The words as the renderer takes them; known tags and unknown closing tags drop.
  bool carried = false;
  walk(
      t, length, carried,
      [&](int& i, bool preceded) {
        const TagAt tag = tag_at(t, length, i);
        if (tag.found == nullptr && !tag.closing) return false;
        i = std::min(tag.end + 1, length);
        // A line or paragraph break parts the words before and after it as a blank does.
        carried = preceded || (tag.found != nullptr && tag.found->breaks_line);
        return true;
      },
      [&](int& i, bool preceded) {
        const int start = i;
        i = word_end(t, length, i);
        if (preceded && !shown.empty()) shown += u' ';
        shown.append(t + start, t + i);
      });
  return UnicodeString(shown);
}

UTF_Text::UTF_Text(const UnicodeString& text) {
  html_ = is_html_text(text);
  text_ = std::make_shared<const std::u16string>(html_ ? text.str().substr(1) : text.str());
}

int UTF_Text::DrawTextW(HDC dc, RECT* rect, UINT format) const { return draw_utf_text(dc, *text_, html_, rect, format); }

int DrawHTML(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
  if (dc == nullptr || text == nullptr) return 0;
  int length = count;
  if (length < 0) {
    length = 0;
    while (text[length] != 0) ++length;
  }
  Renderer renderer(dc, text, length, rect, format);
  return renderer.run();
}

int DrawTextDC(HDC dc, int margin, TColor colour, const TRect& rect, const UnicodeString& text, long format) {
  // The cell's text is drawn where it is, not copied: a cell may show a long value.
  const bool html = is_html_text(text);
  const std::u16string_view shown = html ? text.view().substr(1) : text.view();
  const UINT f = static_cast<UINT>(format);
  RECT r{rect.left + margin / 2, rect.top + 2, rect.right - margin / 2, rect.bottom - 2};
  if (f & DT_CALCRECT) return draw_utf_text(dc, shown, html, &r, f | DT_EDITCONTROL) + 4;
  if ((f & DT_WORDBREAK) && (f & DT_VCENTER)) {
    RECT m = r;
    const int measured = draw_utf_text(dc, shown, html, &m, f | DT_EDITCONTROL | DT_CALCRECT);
    const int shift = (rect.Height() - measured - 4) / 2;
    r.top += shift;
    r.bottom -= shift;
  }
  SetTextColor(dc, static_cast<COLORREF>(colour));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const int result = draw_utf_text(dc, shown, html, &r, f | DT_EDITCONTROL);
  SetBkMode(dc, old_mode);
  return result + 4;
}
