// Users' search texts with the wildcards "*" (any run of characters) and "?" (any one
// character), a backslash making a wildcard literal, turned into regular expressions of
// boost.regex over UTF-16 text. Case folding and character classes come from our own
// tables, never from the machine's locale; the no-break space is white space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/regex.hpp>

#include "platform/vcl/UnicodeString.h"

namespace utils {

// The character traits of the UTF-16 regular expressions.
class Utf16RegexTraits {
 public:
  using char_type = char16_t;
  using size_type = std::size_t;
  using string_type = std::u16string;
  struct locale_type {};
  using char_class_type = std::uint32_t;
  struct boost_extensions_tag {};

  static size_type length(const char_type* p) { return std::char_traits<char16_t>::length(p); }
  char_type translate(char_type c) const { return c; }
  char_type translate_nocase(char_type c) const;
  char_type translate(char_type c, bool icase) const { return icase ? translate_nocase(c) : c; }
  char_type tolower(char_type c) const;
  char_type toupper(char_type c) const;
  string_type transform(const char_type* p1, const char_type* p2) const { return string_type(p1, p2); }
  string_type transform_primary(const char_type* p1, const char_type* p2) const;
  char_class_type lookup_classname(const char_type* p1, const char_type* p2) const;
  string_type lookup_collatename(const char_type* p1, const char_type* p2) const;
  bool isctype(char_type c, char_class_type classes) const;
  int value(char_type c, int radix) const;
  boost::intmax_t toi(const char_type*& p1, const char_type* p2, int radix) const;
  locale_type imbue(locale_type locale) { return locale; }
  locale_type getloc() const { return {}; }
  boost::regex_constants::syntax_type syntax_type(char_type c) const;
  boost::regex_constants::escape_syntax_type escape_syntax_type(char_type c) const;
  std::string error_string(boost::regex_constants::error_type e) const;
};

using Regex = boost::basic_regex<char16_t, Utf16RegexTraits>;

// Replaces every match of the pattern (Perl syntax, compiled without raising on a
// malformed pattern) by the replacement read as a Perl format ("$0" the whole match,
// "\\" one backslash).
UnicodeString replaceWithRegex(const UnicodeString& input, const UnicodeString& pattern,
                               const UnicodeString& replacement);

// Compiles the user's wildcard text: case-insensitive unless caseSensitive, bound to
// whole words when wholeWord. Never fails: a text that makes a malformed pattern gives a
// regular expression in the failed state, and every match or search with it throws
// std::invalid_argument.
std::unique_ptr<Regex> createRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord);

// Whether the regular expression matches the whole text; throws std::invalid_argument
// for a regular expression in the failed state.
bool matchWhole(const Regex& regex, std::u16string_view text);
// Whether the regular expression is found somewhere in the text; throws likewise.
bool searchIn(const Regex& regex, std::u16string_view text);

}  // namespace utils
