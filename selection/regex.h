// Users' search texts with the wildcards "*" (any run of characters) and "?" (any one
// character), a backslash making a wildcard literal, turned into regular expressions of
// boost.regex over UTF-16 text. Case folding and character classes come from our own
// tables, never from the machine's locale; the no-break space is white space.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/vcl/UnicodeString.h"

namespace utils {

// A compiled regular expression, made by createRegex. The regular-expression library
// stays inside the regex unit: this header is included by every unit that knows the
// selectors' predicates. A pattern of literal characters, "?", "*" and white space is
// matched by a wildcard matcher that gives the engine's answers; any other by the engine,
// compiled when first used. Never changes once made, so it can be shared.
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
// whole words when wholeWord; a run of wildcard stars counts as one (it matches the same
// texts). Never fails: a text that makes a malformed pattern gives a regular expression
// in the failed state, and every match or search with it throws std::invalid_argument.
std::unique_ptr<Regex> createRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord);
// The same for the wildcard text that the pieces make one after another, without making
// it, for matchWhole and searchIn only: a long text is held once, and when the wildcard
// matcher serves it no expression is kept for the engine (findAll then throws
// std::runtime_error, as for a pattern too long). A rule's value may be as long as a
// project stream, and a test may hold thousands of rules.
std::unique_ptr<Regex> createMatcher(std::initializer_list<std::u16string_view> pieces, bool caseSensitive,
                                     bool wholeWord);

// The work of one match or search is bounded: the wildcard matcher gives up after
// detail::WildcardProgram::kWorkLimit character comparisons, the engine after its own
// allowance of states or kEngineStates, whichever is less; a pattern whose regular
// expression is longer than kEngineExpressionLength characters and needs the engine is
// not compiled. Each of these throws std::runtime_error.
// 10,000,000 states: a tenth of a second or so of the engine's backtracking.
constexpr std::ptrdiff_t kEngineStates = 10'000'000;
// 65,536 characters: a pattern typed by hand is far shorter, and the engine's compiled
// form of one this long takes a few megabytes.
constexpr std::size_t kEngineExpressionLength = 65'536;

// The bytes of the heap that the regular expression takes once it has served every match:
// what the wildcard matcher holds, measured; for the engine, its expression and the states
// that it compiles from it, estimated from the expression before they are compiled (above
// what they were measured to take, regex.cpp). A pattern too long for the engine takes
// none of its states.
std::size_t heldBytes(const Regex& regex);

// Whether the regular expression matches the whole text; throws std::invalid_argument
// for a regular expression in the failed state, std::runtime_error past the work limits.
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

namespace detail {

// A regular expression compiled from its own text (as createRegex compiles what it
// makes of a wildcard text), case-insensitive unless caseSensitive.
std::unique_ptr<Regex> compileExpression(std::u16string_view expression, bool caseSensitive);
// Whether the wildcard matcher serves the regular expression.
bool usesWildcardMatcher(const Regex& regex);
// matchWhole and searchIn by the engine whatever the pattern, to compare the two.
bool matchWholeByEngine(const Regex& regex, std::u16string_view text);
bool searchInByEngine(const Regex& regex, std::u16string_view text);
// Whether the engine's traits know a class of this one letter, so that its escape is a
// set of the class ("\d", "\S"); the escape of any other letter is a character ("\h" is
// "h", "\v" a vertical tab).
bool isClassLetter(char16_t letter);

}  // namespace detail

}  // namespace utils
