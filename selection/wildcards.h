// Users' wildcard texts turned into regular expressions of Perl syntax one character at a
// time, and the usual patterns among them (literal characters, "?", "*" and white space)
// matched without the regular-expression engine, in work that grows with the text, not
// with the square of the pattern. Used by the regex unit (createRegex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace utils::detail {

// Receives the characters of a regular expression one by one.
class ExpressionSink {
 public:
  virtual ~ExpressionSink() = default;
  virtual void put(char16_t c) = 0;
};

// Writes the regular expression of a wildcard text into the sink: exactly what these five
// replacements make, in this order: a backslash before each of [ ^ $ . | + ( ) ] - { };
// a second backslash before a backslash that no wildcard, backslash or character of the
// first set follows; "." for a "?" after no backslash; ".*?" for a "*" after no backslash
// or after two; "\s" for a blank, a tab or a no-break space. With collapseStars, a
// wildcard run (".*?") right after another one is left out, as a run of them matches
// what one does; not within a bracket or after an escape that the replacements do not
// make (a quotation, a control character), where that would change the meaning.
void translateWildcards(std::u16string_view text, bool collapseStars, ExpressionSink& sink);
// The same for the text that the pieces make one after another, without making it.
void translateWildcards(std::initializer_list<std::u16string_view> pieces, bool collapseStars, ExpressionSink& sink);
// The regular expression of a wildcard text, as translateWildcards writes it.
std::u16string wildcardExpression(std::u16string_view text, bool collapseStars);

// Whether a whole text or a part of it is to match.
enum class Extent { WholeText, AnyPart };

// A regular expression read as a wildcard program, when it is one: a sequence of literal
// characters (escaped or not), "." (any one character), "\s" (white space) and ".*?" (any
// run of characters), with no other syntax. Such a pattern matches a text exactly when
// its runs of fixed characters between the stars can be placed in the text in order,
// each at the first place it fits: the answer of the engine's backtracking, found in one
// pass of placements.
class WildcardProgram : public ExpressionSink {
 public:
  // 100,000,000 character comparisons: a few tenths of a second. A typed pattern against
  // a name of 100,000 characters takes a few million at most; only patterns of thousands
  // of fixed characters against texts of thousands that nearly match them come near.
  static constexpr std::uint64_t kWorkLimit = 100'000'000;

  explicit WildcardProgram(bool caseSensitive) : caseSensitive_(caseSensitive) {}

  // Makes room for this many units at once, so that a long expression is not copied as
  // it grows; a wildcard text makes at most one unit a character.
  void reserve(std::size_t units);
  void put(char16_t c) override;
  // Ends the expression: whether it is a wildcard program is known from here on.
  void finish();
  bool isProgram() const { return isProgram_; }
  // The bytes that the units' codes take: one a unit while every code fits in one byte.
  std::size_t codeBytes() const { return wide_ ? 2 * wideCodes_.size() : narrowCodes_.size(); }
  // The bytes that the program holds on the heap: the blocks of the room made for its
  // units' codes and of their literal bits, each as the allocator takes it.
  std::size_t heldBytes() const;

  // Whether the program matches the whole text or some part of it. Precondition: finished,
  // and a program. Throws std::runtime_error when the match would take more than
  // workLimit character comparisons.
  bool matches(std::u16string_view text, Extent extent, std::uint64_t workLimit = kWorkLimit) const;

 private:
  enum class Kind : std::uint8_t { Literal, AnyOne, WhiteSpace, AnyRun };
  struct Unit {
    char16_t c;  // a literal's character, folded unless case-sensitive
    Kind kind;
  };
  class Work;

  void takeUnit();
  // The expression is none: what was read of it goes.
  void giveUp();
  void add(Unit unit);
  std::size_t unitCount() const { return literal_.size(); }
  // A literal's character or the kind of another unit, as stored.
  char16_t codeAt(std::size_t i) const { return wide_ ? wideCodes_[i] : static_cast<unsigned char>(narrowCodes_[i]); }
  Unit unitAt(std::size_t i) const {
    return literal_[i] ? Unit{codeAt(i), Kind::Literal} : Unit{0, static_cast<Kind>(codeAt(i))};
  }
  // Stores the codes in two bytes each from here on.
  void widen();
  bool unitMatches(Unit unit, char16_t c) const;
  bool fitsAt(std::size_t first, std::size_t last, std::u16string_view text, std::size_t at, Work& work) const;
  std::size_t firstPlace(std::size_t first, std::size_t last, std::u16string_view text, std::size_t from,
                         std::size_t to, Work& work) const;
  std::size_t firstPlaceOfLiterals(std::size_t first, std::size_t last, std::u16string_view text, std::size_t from,
                                   std::size_t to, Work& work) const;

  bool caseSensitive_;
  bool isProgram_ = true;
  bool finished_ = false;
  // 5: the longest unit (".*?") and the character after it, which must be no quantifier.
  static constexpr std::size_t kLookahead = 5;
  // The characters not yet read as a unit, from pendingFirst_ on, with room after them.
  char16_t pending_[2 * kLookahead] = {};
  std::size_t pendingFirst_ = 0, pendingLength_ = 0;
  // The units, no two runs in a row (a pattern may be as long as the largest value a test
  // holds): the code of each, a literal's character or the kind of any other unit, in one
  // byte while every code fits in one (as in most patterns) and in two from the first
  // that does not; and a bit for whether it is a literal.
  std::string narrowCodes_;
  std::u16string wideCodes_;
  bool wide_ = false;
  std::vector<bool> literal_;
  std::size_t reserved_ = 0;  // the units made room for
  std::size_t fixedLength_ = 0;  // the units that are no run: the shortest text matched
  std::size_t firstRun_ = std::u16string::npos, lastRun_ = std::u16string::npos;
};

}  // namespace utils::detail
