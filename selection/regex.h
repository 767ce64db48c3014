// Users' search texts with the wildcards "*" (any run of characters) and "?" (any one
// character), a backslash making a wildcard literal, turned into regular expressions of
// boost.regex over UTF-16 text. Case folding and character classes come from our own
// tables, never from the machine's locale; the no-break space is white space.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/UnicodeString.h"

namespace utils {

// A compiled regular expression. What it holds is boost.regex's, kept out of this header,
// which many files include; only createRegex makes one.
class Regex;
struct RegexDeleter {
  void operator()(Regex* regex) const noexcept;
};
using RegexPointer = std::unique_ptr<Regex, RegexDeleter>;

// Replaces every match of the pattern (Perl syntax, compiled without raising on a
// malformed pattern) by the replacement read as a Perl format ("$0" the whole match,
// "\\" one backslash).
UnicodeString replaceWithRegex(const UnicodeString& input, const UnicodeString& pattern,
                               const UnicodeString& replacement);

// Compiles the user's wildcard text: case-insensitive unless caseSensitive, bound to
// whole words when wholeWord. Never fails: a text that makes a malformed pattern gives a
// regular expression in the failed state, and every match or search with it throws
// std::invalid_argument.
RegexPointer createRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord);

// Whether the regular expression matches the whole text; throws std::invalid_argument
// for a regular expression in the failed state.
bool matchWhole(const Regex& regex, std::u16string_view text);
// Whether the regular expression is found somewhere in the text; throws likewise.
bool searchIn(const Regex& regex, std::u16string_view text);

}  // namespace utils
