// Users' search texts with the wildcards "*" (any run of characters) and "?" (any one
// character), a backslash making a wildcard literal, turned into regular expressions of
// boost.regex over UTF-16 text. Case folding and character classes come from our own
// tables, never from the machine's locale; the no-break space is white space.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/vcl/UnicodeString.h"

namespace utils {

// A compiled regular expression, made by createRegex. The regular-expression library
// stays inside the regex unit: this header is included by every unit that knows the
// selectors' predicates.
class Regex {
 public:
  struct Compiled;  // the library's regular expression (regex.cpp)
  explicit Regex(std::unique_ptr<Compiled> compiled);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  const Compiled& compiled() const { return *compiled_; }

 private:
  std::unique_ptr<Compiled> compiled_;
};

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

// The places of the regular expression's non-empty matches in the text, in order, each
// search starting where the last match ended; throws likewise, and std::runtime_error
// for a text too complex to search.
struct Found {
  std::size_t position;
  std::size_t length;
};
std::vector<Found> findAll(const Regex& regex, std::u16string_view text);

}  // namespace utils
