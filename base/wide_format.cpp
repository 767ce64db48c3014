/*
 * Formats UTF-16 text with printf-style directives. read_directive parses one directive after its
 * '%' into a Directive. qv_vformat walks the format, copies plain characters, and for each
 * directive pulls the '*' width, then the '*' precision, then the value from the argument list.
 * Strings and characters are built in UTF-16, while integers, floating-point values and pointers
 * go through a rebuilt narrow directive and std::snprintf, whose output is then widened.
 * qv_vsnwprintf copies the result into a bounded buffer, and reads_arguments_of compares the
 * directive lists that directives_of builds for two formats.
 */
#include "base/wide_format.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/codepage.h"

namespace {

// Counts the characters before the first zero char16_t; the %s branch checks the pointer for null
// before calling this.
std::size_t wide_length(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

void append_padded(std::u16string& out, std::u16string_view text, int width, bool left) {
  // Pads with spaces only, never zeros; a width of -1, or one not above the text's length, adds
  // nothing. Text "ab" with width 5 and left false gives "   ab".
  const int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
  if (!left) out.append(static_cast<std::size_t>(pad), u' ');
  out.append(text);
  if (left) out.append(static_cast<std::size_t>(pad), u' ');
}

// Reads each byte as unsigned before widening, so a byte above 127 becomes U+0080..U+00FF instead
// of a negative value.
void append_ascii(std::u16string& out, const char* text) {
  for (; *text != 0; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
}

// Length modifiers as read_directive records them; "I64" is recorded as LongLong, the same as
// "ll".
enum class Size { Default, Short, Char, Long, LongLong, LongDouble, SizeT };

// One directive of a format, as the formatter reads it after its '%'.
struct Directive {
  // Only the characters - + space # 0, in the order written, with repeats kept.
  std::string flags;
  bool width_argument = false;  // '*': the width is taken from the arguments
  // -1 when no number is written; with width_argument it stays -1.
  int width = -1;
  bool precision_argument = false;  // ".*": the precision is taken from the arguments
  // -1 without '.'; 0 for a '.' followed by no digits, as in "%.s".
  int precision = -1;
  Size size = Size::Default;
  char16_t conversion = 0;  // 0: the format ends inside the directive
  const char16_t* at = nullptr;  // the conversion character (or the terminator)

  // What the directive takes from the arguments: the same for two directives that read
  // the same argument list.
  bool takes_as(const Directive& other) const {
    // Flags and the numbers written for width and precision are not compared, because they take
    // nothing from the arguments.
    return width_argument == other.width_argument && precision_argument == other.precision_argument &&
           size == other.size && conversion == other.conversion;
  }
  // Whether the width and precision written as numbers stay within `bound`.
  bool fields_within(int bound) const { return width <= bound && precision <= bound; }
};

// Reads the decimal digits at p into value, saturating at INT_MAX (a width of more digits
// than an int holds stays the widest one, without overflow); returns past the digits.
const char16_t* read_count(const char16_t* p, int& value) {
  value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    const int digit = *p - u'0';
    // Checks for saturation before multiplying. With value 214748364 and digit 8, (2147483647 - 8)
    // / 10 is 214748363, which is below value, so value becomes INT_MAX instead of overflowing to
    // 2147483648.
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return p;
}

// Reads the directive whose flags start at p (just after a '%' that does not begin "%%").
Directive read_directive(const char16_t* p) {
  // Parts are read in printf's order (flags, width, precision, length modifier, conversion), and
  // each is optional. Whatever character follows is taken as the conversion, even one that is no
  // conversion.
  Directive d;
  while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') d.flags += static_cast<char>(*p++);
  if (*p == u'*') {
    d.width_argument = true;
    ++p;
  } else if (*p >= u'0' && *p <= u'9') {
    p = read_count(p, d.width);
  }
  if (*p == u'.') {
    ++p;
    // A '.' alone gives precision 0, so "%.f" prints no decimals.
    d.precision = 0;
    if (*p == u'*') {
      d.precision_argument = true;
      ++p;
    } else {
      p = read_count(p, d.precision);
    }
  }
  if (*p == u'h') {
    ++p;
    d.size = Size::Short;
    if (*p == u'h') {
      ++p;
      d.size = Size::Char;
    }
  } else if (*p == u'l') {
    ++p;
    d.size = Size::Long;
    if (*p == u'l') {
      ++p;
      d.size = Size::LongLong;
    }
  } else if (*p == u'L') {
    ++p;
    d.size = Size::LongDouble;
  } else if (*p == u'z') {
    ++p;
    d.size = Size::SizeT;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    p += 3;
    d.size = Size::LongLong;
  }
  // at points at the conversion, or at the terminator when the format ends inside the directive;
  // callers continue their scan from there.
  d.conversion = *p;
  d.at = p;
  return d;
}

// The directives of a format in order ("%%" is none).
std::vector<Directive> directives_of(const char16_t* fmt) {
  std::vector<Directive> found;
  for (const char16_t* p = fmt; *p != 0; ++p) {
    if (*p != u'%') continue;
    // "%%" is skipped as a pair, so "%%d" yields no directive.
    if (p[1] == u'%') {
      ++p;
      continue;
    }
    found.push_back(read_directive(p + 1));
    // Jumps to the conversion character, and the loop's ++p then moves past it. Breaking on the
    // terminator keeps ++p from stepping beyond the end of the format.
    p = found.back().at;
    if (*p == 0) break;
  }
  return found;
}

}  // namespace

bool reads_arguments_of(const char16_t* format, const char16_t* model) {
  // Two null formats match; one null alone does not.
  if (format == nullptr || model == nullptr) return format == model;
  const std::vector<Directive> a = directives_of(format), b = directives_of(model);
  // A format may use fewer directives than the model but never more. With model u"%s: %d", the
  // format u"%-10s" passes because flags are not compared and 10 is within 64; u"%ls" fails on its
  // length modifier and u"%100s" on its width.
  if (a.size() > b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].takes_as(b[i]) || !a[i].fields_within(kMaxOutsideFieldWidth)) return false;
  return true;
}

std::u16string qv_vformat(const char16_t* fmt, va_list args) {
  std::u16string out;
  // A null format gives empty text and reads no arguments.
  if (fmt == nullptr) return out;
  va_list ap;
  // Reads from a copy, so the caller's list is not advanced.
  va_copy(ap, args);
  for (const char16_t* p = fmt; *p != 0; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    // start keeps the '%' so that a cut-off or unknown directive can be written out unchanged.
    const char16_t* start = p++;
    if (*p == u'%') {
      out += u'%';
      continue;
    }
    const Directive d = read_directive(p);
    std::string flags = d.flags;
    int width = d.width;
    // The '*' width is read before the '*' precision, and both before the value, in printf's
    // order. A negative width argument means left alignment: -5 becomes width 5 with the '-' flag.
    if (d.width_argument) {
      width = va_arg(ap, int);
      if (width < 0) {
        flags += '-';
        width = -width;
      }
    }
    // A negative precision argument counts as none, since only a precision of 0 or more is written
    // into the narrow directive or used to cut text.
    const int precision = d.precision_argument ? va_arg(ap, int) : d.precision;
    const Size size = d.size;
    p = d.at;
    const char16_t conversion = d.conversion;
    if (conversion == 0) {  // a format cut off inside a directive: written as it stands
      out.append(start);
      break;
    }
    const bool left = flags.find('-') != std::string::npos;
    // Rebuilds the narrow directive for the snprintf branches. '*' values are written into it as
    // numbers, so snprintf takes only the value.
    std::string directive = "%" + flags;
    if (width >= 0) directive += std::to_string(width);
    if (precision >= 0) directive += "." + std::to_string(precision);
    // snprintf cuts anything longer than 511 bytes and always writes a terminator, which
    // append_ascii relies on.
    char buffer[512];
    switch (conversion) {
      case u's':
      case u'S': {
        // %hs and %hhs are narrow; %S is narrow unless written %lS; %s and %ls are wide. Narrow
        // text is widened by win::ansi_to_wide.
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
        // The precision cuts after that many UTF-16 units: "%.3s" of "abcdef" keeps "abc".
        if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) text.resize(static_cast<std::size_t>(precision));
        append_padded(out, text, width, left);
        break;
      }
      case u'c':
      case u'C': {
        // The character arrives promoted to int. A narrow one is converted from its low byte by
        // win::cp1250_to_utf16; a wide one keeps the low 16 bits.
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
        // The length modifier is added back so snprintf reads the argument at the size it was
        // passed with.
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
          // Short and char values arrive promoted to int and are cut back here. With a 16-bit
          // short, %hd of 70000 prints 4464 (70000 - 65536).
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
        // Without L, the value is read as double, since float arguments arrive promoted to double.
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
        // Flags, width and precision are not applied to pointers.
        std::snprintf(buffer, sizeof buffer, "%p", va_arg(ap, void*));
        append_ascii(out, buffer);
        break;
      case u'n':
        (void)va_arg(ap, void*);
        break;
      default:  // an unknown conversion is written as it stands
        // Writes from the '%' through the unknown conversion; any '*' arguments it named have
        // already been read.
        out.append(start, p + 1);
        break;
    }
  }
  va_end(ap);
  return out;
}

int qv_vsnwprintf(char16_t* out, std::size_t size, const char16_t* fmt, va_list args) {
  // A null or empty buffer returns 0 before formatting, so no argument is read.
  if (out == nullptr || size == 0) return 0;
  const std::u16string text = qv_vformat(fmt, args);
  // Cuts at size - 1 characters: size 4 with text "hello" writes "hel" and the terminator and
  // returns 3, the count written rather than the full length.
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
