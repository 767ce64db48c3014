// UTF-8 and UTF-16 conversions, by hand so that nothing depends on the machine's locale.
#include "platform/win/utf.h"

namespace win {

std::size_t put_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, put_utf8(c, bytes));
}

char32_t character_at(std::u16string_view text, std::size_t& i) {
  const char32_t c = text[i];
  if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
    ++i;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
  }
  return c >= 0xD800 && c < 0xE000 ? 0xFFFD : c;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// A character that a text for XML keeps: one that XML 1.0 allows in a document, and the
// other controls but the NUL when the writer escapes them.
bool kept_in_xml(char32_t c, XmlControls controls) {
  return is_xml_character(c) || (controls == XmlControls::Kept && c != 0 && c < 0x20);
}

// What becomes of a character in the UTF-8 text.
enum class Fate { kept, replaced, left_out };

// The text as UTF-8, each character as `fate` (char32_t -> Fate) gives it; an unpaired
// surrogate is replaced whatever it gives.
template <typename FateOf>
std::string encode_utf8(std::u16string_view text, const FateOf& fate) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = character_at(text, i);
    const Fate f = fate(c);
    if (f == Fate::left_out) continue;
    append_utf8(out, f == Fate::replaced ? kReplacement : c);
  }
  return out;
}

}  // namespace

std::string to_utf8(std::u16string_view text) {
  return encode_utf8(text, [](char32_t) { return Fate::kept; });
}

std::string to_xml_utf8(std::u16string_view text, XmlControls controls) {
  return encode_utf8(text, [controls](char32_t c) { return kept_in_xml(c, controls) ? Fate::kept : Fate::replaced; });
}

std::size_t first_non_xml_character(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      ++i;  // a pair: a character from U+10000 up, which XML holds
      continue;
    }
    if (!is_xml_character(c)) return i;
  }
  return text.size();
}

std::string to_drawn_utf8(std::u16string_view text) {
  return encode_utf8(text, [](char32_t c) {
    return c == 0 ? Fate::left_out : is_noncharacter(c) ? Fate::replaced : Fate::kept;
  });
}

std::u16string from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      // A run of ASCII is taken whole: a text may be as long as a project stream.
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
      const std::size_t at = out.size();
      out.resize(at + (end - i));
      for (std::size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<char16_t>(text[k]);
      i = end;
      continue;
    }
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      append_utf16(out, kReplacement);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = true;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + k >= text.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      else c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (!valid || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      append_utf16(out, kReplacement);
      ++i;
      continue;
    }
    append_utf16(out, c);
    i += extra + 1;
  }
  return out;
}

}  // namespace win
