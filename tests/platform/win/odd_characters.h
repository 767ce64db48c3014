// For the tests of everything that draws text: characters that the drawing library
// refuses (the noncharacters of every kind and the halves of a surrogate pair without
// their partner) or that end a C string (NUL), each a row with a name. After any of them,
// every later text must still be measured and drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/win/gdi.h"

namespace odd_characters {

struct Row {
  const char* name;
  std::u16string character;  // one character, or one unpaired half of a pair
  // What the drawing shows in its place: U+FFFD, or nothing for a NUL.
  std::u16string shown;
};

inline const std::vector<Row>& rows() {
  static const std::vector<Row> all = {
      {"U+FFFE", u"\uFFFE", u"\uFFFD"},
      {"U+FFFF", u"\uFFFF", u"\uFFFD"},
      {"U+FDD0, the first of the noncharacter block", u"\uFDD0", u"\uFFFD"},
      {"U+FDEF, the last of the noncharacter block", u"\uFDEF", u"\uFFFD"},
      {"U+1FFFE", u"\U0001FFFE", u"\uFFFD"},
      {"U+1FFFF", u"\U0001FFFF", u"\uFFFD"},
      {"U+10FFFF, the last of the last plane", u"\U0010FFFF", u"\uFFFD"},
      {"an unpaired first half of a pair", std::u16string(1, char16_t{0xD83D}), u"\uFFFD"},
      {"an unpaired second half of a pair", std::u16string(1, char16_t{0xDE00}), u"\uFFFD"},
      {"NUL", std::u16string(1, u'\0'), u""},
  };
  return all;
}

// The text with the row's character between ordinary letters, and what is drawn of it.
inline std::u16string among_letters(const Row& row) { return u"Wall " + row.character + u" 12"; }
inline std::u16string shown_among_letters(const Row& row) { return u"Wall " + row.shown + u" 12"; }

// An ordinary text, and its width in the default font measured on a context of its own:
// what it must still measure after any odd character.
inline constexpr char16_t kOrdinary[] = u"Wall 12";
inline int ordinary_width() {
  HDC dc = CreateImageDC(1, 1);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, kOrdinary, static_cast<int>(std::char_traits<char16_t>::length(kOrdinary)), &size);
  DeleteDC(dc);
  return size.cx;
}

// The PNG bytes of a picture, which is then deleted.
inline std::string png_of(HDC picture) {
  std::string bytes = dc_png_bytes(picture);
  DeleteDC(picture);
  return bytes;
}

}  // namespace odd_characters
