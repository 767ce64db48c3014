/*
 * Folds case by fixed code-point ranges and offsets, and classifies letters and white space by
 * range tests. sameText and compareText compare characters through foldCase, so they ignore case
 * exactly where foldCase does.
 */
#include "selection/text_case.h"

#include <algorithm>

namespace utils {

char16_t foldCase(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  // Latin-1 capitals 0xC0-0xDE fold by 32, skipping the multiplication sign 0xD7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Capital and small letters alternate; the pairs change parity at 0x139 and 0x179.
    const bool even_is_capital = (c < 0x138) || (c >= 0x14A && c < 0x178);
    // For example, 0x104 is even below 0x138, so it is a capital and folds to 0x105; 0x139 is odd
    // between 0x138 and 0x14A, so it folds to 0x13A.
    const bool capital = even_is_capital ? (c % 2 == 0) : (c % 2 == 1);
    return capital ? static_cast<char16_t>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // 0x400-0x40F fold by 80, onto 0x450-0x45F.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

bool isLetter(char16_t c) {
  // Setting bit 0x20 maps ASCII capitals onto small letters, so one range test covers both cases.
  if (c < 0x80) return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) || (c >= 0x400 && c <= 0x52F);
}

bool isWhiteSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool sameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

int compareText(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = foldCase(a[i]), y = foldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace utils
