#include "base/wide_format.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/codepage.h"

namespace {

std::size_t wide_length(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

void append_padded(std::u16string& out, std::u16string_view text, int width, bool left) {
  const int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
  if (!left) out.append(static_cast<std::size_t>(pad), u' ');
  out.append(text);
  if (left) out.append(static_cast<std::size_t>(pad), u' ');
}

void append_ascii(std::u16string& out, const char* text) {
  for (; *text != 0; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
}

}  // namespace

std::u16string qv_vformat(const char16_t* fmt, va_list args) {
  std::u16string out;
  if (fmt == nullptr) return out;
  va_list ap;
  va_copy(ap, args);
  for (const char16_t* p = fmt; *p != 0; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      out += u'%';
      continue;
    }
    std::string flags;
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') flags += static_cast<char>(*p++);
    int width = -1;
    if (*p == u'*') {
      width = va_arg(ap, int);
      if (width < 0) {
        flags += '-';
        width = -width;
      }
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') width = (width < 0 ? 0 : width * 10) + (*p++ - u'0');
    }
    int precision = -1;
    if (*p == u'.') {
      ++p;
      precision = 0;
      if (*p == u'*') {
        precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
      }
    }
    enum class Size { Default, Short, Char, Long, LongLong, LongDouble, SizeT } size = Size::Default;
    if (*p == u'h') {
      ++p;
      size = Size::Short;
      if (*p == u'h') {
        ++p;
        size = Size::Char;
      }
    } else if (*p == u'l') {
      ++p;
      size = Size::Long;
      if (*p == u'l') {
        ++p;
        size = Size::LongLong;
      }
    } else if (*p == u'L') {
      ++p;
      size = Size::LongDouble;
    } else if (*p == u'z') {
      ++p;
      size = Size::SizeT;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      p += 3;
      size = Size::LongLong;
    }
    const char16_t conversion = *p;
    if (conversion == 0) {  // a format cut off inside a directive: written as it stands
      out.append(start);
      break;
    }
    const bool left = flags.find('-') != std::string::npos;
    std::string directive = "%" + flags;
    if (width >= 0) directive += std::to_string(width);
    if (precision >= 0) directive += "." + std::to_string(precision);
    char buffer[512];
    switch (conversion) {
      case u's':
      case u'S': {
        const bool narrow = (conversion == u's' && (size == Size::Short || size == Size::Char)) ||
                            (conversion == u'S' && size != Size::Long);
        std::u16string text;
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          text = win::ansi_to_wide(s != nullptr ? s : "(null)");
        } else {
          const char16_t* s = va_arg(ap, const char16_t*);
          text = s != nullptr ? std::u16string(s, wide_length(s)) : u"(null)";
        }
        if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) text.resize(static_cast<std::size_t>(precision));
        append_padded(out, text, width, left);
        break;
      }
      case u'c':
      case u'C': {
        const int value = va_arg(ap, int);
        const bool narrow = (conversion == u'c' && (size == Size::Short || size == Size::Char)) ||
                            (conversion == u'C' && size != Size::Long);
        const char16_t c = narrow ? win::cp1250_to_utf16(static_cast<unsigned char>(value)) : static_cast<char16_t>(value);
        append_padded(out, std::u16string_view(&c, 1), width, left);
        break;
      }
      case u'd':
      case u'i':
      case u'u':
      case u'o':
      case u'x':
      case u'X': {
        const bool is_signed = conversion == u'd' || conversion == u'i';
        const char c = static_cast<char>(conversion);
        if (size == Size::LongLong) {
          directive += std::string("ll") + c;
          if (is_signed)
            std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, long long));
          else
            std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, unsigned long long));
        } else if (size == Size::Long) {
          directive += std::string("l") + c;
          if (is_signed)
            std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, long));
          else
            std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, unsigned long));
        } else if (size == Size::SizeT) {
          directive += std::string("z") + c;
          std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, std::size_t));
        } else {
          directive += c;
          const int value = va_arg(ap, int);
          if (is_signed) {
            std::snprintf(buffer, sizeof buffer, directive.c_str(),
                          size == Size::Short ? static_cast<short>(value) : size == Size::Char ? static_cast<signed char>(value) : value);
          } else {
            const unsigned u = static_cast<unsigned>(value);
            std::snprintf(buffer, sizeof buffer, directive.c_str(),
                          size == Size::Short ? static_cast<unsigned short>(u) : size == Size::Char ? static_cast<unsigned char>(u) : u);
          }
        }
        append_ascii(out, buffer);
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        const char c = static_cast<char>(conversion);
        if (size == Size::LongDouble) {
          directive += std::string("L") + c;
          std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, long double));
        } else {
          directive += c;
          std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(ap, double));
        }
        append_ascii(out, buffer);
        break;
      }
      case u'p':
        std::snprintf(buffer, sizeof buffer, "%p", va_arg(ap, void*));
        append_ascii(out, buffer);
        break;
      case u'n':
        (void)va_arg(ap, void*);
        break;
      default:  // an unknown conversion is written as it stands
        out.append(start, p + 1);
        break;
    }
  }
  va_end(ap);
  return out;
}

int qv_vsnwprintf(char16_t* out, std::size_t size, const char16_t* fmt, va_list args) {
  if (out == nullptr || size == 0) return 0;
  const std::u16string text = qv_vformat(fmt, args);
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
  return static_cast<int>(n);
}

int qv_snwprintf(char16_t* out, std::size_t size, const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = qv_vsnwprintf(out, size, fmt, args);
  va_end(args);
  return n;
}
