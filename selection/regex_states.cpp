// The room that boost.regex's compiled form of an expression takes, bounded from the
// expression: its parser (basic_regex_parser.hpp, basic_regex_creator.hpp) read the way
// it reads the expression, each piece charged the states it appends or inserts.
#include "selection/regex_states.h"

#include <algorithm>
#include <cstdint>

#include <boost/regex.hpp>
#include <boost/regex/v4/regex_traits_defaults.hpp>

#include "selection/regex.h"
#include "selection/text_case.h"

namespace utils::detail {

namespace {

namespace engine = boost::BOOST_REGEX_DETAIL_NS;
namespace syntax = boost::regex_constants;

// The engine lays its states out one after another in one block (raw_storage), each from
// a boundary of padding_size bytes (8 in the 64-bit build, 4 in the 32-bit one). The
// figures in brackets are the 64-bit build's.
constexpr std::size_t aligned(std::size_t bytes) {
  return (bytes + engine::padding_mask) & ~static_cast<std::size_t>(engine::padding_mask);
}

// A group's opening or closing mark, a backreference, "\K" [24].
constexpr std::size_t kMark = aligned(sizeof(engine::re_brace));
// An assertion ("^", "$", "\b", "\A"...), and the state that ends the machine [16].
constexpr std::size_t kAssertion = aligned(sizeof(engine::re_syntax_base));
// Any character, "." [24].
constexpr std::size_t kAnyCharacter = aligned(sizeof(engine::re_dot));
// The jump that ends an alternative or a repeat's body [24].
constexpr std::size_t kJump = engine::re_jump_size;
// An alternative, with its map of the characters that may begin it [288].
constexpr std::size_t kAlternative = engine::re_alt_size;
// A repeat, with that map and its counts: the same however large the counts, as the
// engine never writes a counted repeat out [312].
constexpr std::size_t kRepeat = engine::re_repeater_size;
// A run of literal characters in one state, its characters after it: counted with its
// first character and the padding after its last [32], and 2 bytes each other character.
constexpr std::size_t kLiteralStart = sizeof(engine::re_literal) + engine::padding_size;
constexpr std::size_t kLiteralCharacter = sizeof(char16_t);
// A set of UTF-16 characters, with the padding after what follows it [48]; each character
// between its brackets adds at most a single, the character and a zero [4] (a range adds
// two for three characters, a class nothing, a repeated character nothing).
constexpr std::size_t kSetStart = sizeof(engine::re_set_long<std::uint32_t>) + engine::padding_size;
constexpr std::size_t kSetCharacter = 2 * sizeof(char16_t);
// A set of a class alone: a class escape ("\d", "\S") or a property ("\pL") [40].
constexpr std::size_t kClassSet = aligned(sizeof(engine::re_set_long<std::uint32_t>));
// "\R", which the engine compiles as "(?-x:(?>\r\n?|[\n\v\f\x85\u2028\u2029]))": the
// marks of two groups, the independent group's jump, an alternative and its jump, a
// repeat and its jump ("\n?"), the literal "\r\n" and the one that the repeat splits off,
// a set of six singles [906; 896 compiled].
constexpr std::size_t kLineEnding = 4 * kMark + 3 * kJump + kAlternative + kRepeat + 2 * kLiteralStart +
                                    kLiteralCharacter + kSetStart + 6 * kSetCharacter;
// What one character of an expression with an extension or a verb is charged: no piece
// of the syntax appends more for each of its characters than "\R" does for its two (the
// largest states, a repeat's and an alternative's, are some 300 bytes; a piece that makes
// several, a repeat that splits a literal [368], an alternative in a group whose case
// changes [336], a conditional, has a character for each).
constexpr std::size_t kAnyPiece = kLineEnding;
// The storage's first size; it doubles from there whenever the states outgrow it
// (raw_storage::resize).
constexpr std::size_t kFirstStorage = 1024;

// The kinds of the characters, as the traits of the regex unit tell them: boost's own
// tables for ASCII, every other character an ordinary one.
syntax::syntax_type syntaxKind(char16_t c) {
  return c < 0x80 ? engine::get_default_syntax_type(static_cast<char>(c)) : syntax::syntax_char;
}
syntax::escape_syntax_type escapeKind(char16_t c) {
  return c < 0x80 ? engine::get_default_escape_syntax_type(static_cast<char>(c)) : syntax::escape_type_identity;
}

// The values of decimal digits, as the traits give them to the engine's reading of a
// number (global_toi).
struct DecimalDigits {
  int value(char16_t c, int radix) const { return isDigit(c) && c - u'0' < radix ? c - u'0' : -1; }
};

bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// Reads an expression as the engine's parser does (Perl syntax), adding up the bytes of
// the states that each piece makes. What the engine made until it fails stays in the
// failed pattern, and no more: the count stops where the parser surely fails, and goes
// on past a failure it does not look for.
class StateCount {
 public:
  explicit StateCount(std::u16string_view expression) : e_(expression) {}

  // Adds up the states; false, with the count unfinished, at an extension or a verb.
  bool read();
  std::size_t bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kFails = std::u16string_view::npos;

  std::size_t size() const { return e_.size(); }
  bool is(std::size_t at, syntax::syntax_type kind) const { return at < size() && syntaxKind(e_[at]) == kind; }
  // The engine stops reading here.
  void fail() { at_ = size(); }

  // A state other than a literal; a literal character.
  void state(std::size_t bytes);
  void literal();

  // A repeat whose operator ("*", "{2,5}") ends before `end`, lazy or possessive.
  void repeat(std::size_t end);
  void countedRepeat();
  // The count whose digits begin at `at`, read as the engine reads it: -1 when there are
  // none or when it passes a tenth of the largest integer, where the engine stops reading
  // its digits. Moves `at` to where the engine stops.
  boost::intmax_t count(std::size_t& at) const;
  void escape();
  void quotation(std::size_t from);
  void backreference(std::size_t from);
  void set();
  // Where what the parser reads from `at` ends, or kFails.
  std::size_t escapedCharacter(std::size_t at) const;
  // What the parser reads as one character of a set, from `at`; a dash stands for itself
  // first in a set or last.
  std::size_t setCharacter(std::size_t at, bool setEmpty) const;
  std::size_t setItem(std::size_t at, bool setEmpty) const;

  std::u16string_view e_;
  std::size_t at_ = 0;
  std::size_t bytes_ = 0;
  // Whether the last state is a literal (the next literal character extends it), and one
  // of two characters or more (a repeat of its last character splits it in two).
  bool lastLiteral_ = false, lastLongLiteral_ = false;
};

void StateCount::state(std::size_t bytes) {
  bytes_ += bytes;
  lastLiteral_ = lastLongLiteral_ = false;
}

void StateCount::literal() {
  bytes_ += lastLiteral_ ? kLiteralCharacter : kLiteralStart;
  lastLongLiteral_ = lastLiteral_;
  lastLiteral_ = true;
}

bool StateCount::read() {
  while (at_ < size()) {
    switch (syntaxKind(e_[at_])) {
      case syntax::syntax_open_mark:
        if (is(at_ + 1, syntax::syntax_question) || is(at_ + 1, syntax::syntax_star)) return false;
        state(kMark);
        ++at_;
        break;
      case syntax::syntax_close_mark:
        state(kMark);
        ++at_;
        break;
      case syntax::syntax_or:
        state(kAlternative + kJump);
        ++at_;
        break;
      case syntax::syntax_dot:
        state(kAnyCharacter);
        ++at_;
        break;
      case syntax::syntax_caret:
      case syntax::syntax_dollar:
        state(kAssertion);
        ++at_;
        break;
      case syntax::syntax_star:
      case syntax::syntax_plus:
      case syntax::syntax_question:
        repeat(at_ + 1);
        break;
      case syntax::syntax_open_brace:
        countedRepeat();
        break;
      case syntax::syntax_open_set:
        set();
        break;
      case syntax::syntax_escape:
        escape();
        break;
      default:  // a closing brace, a newline and "#" too: no option makes them syntax
        literal();
        ++at_;
        break;
    }
  }
  return true;
}

void StateCount::repeat(std::size_t end) {
  std::size_t bytes = kRepeat + kJump + (lastLongLiteral_ ? kLiteralStart : 0);
  at_ = end;
  if (is(at_, syntax::syntax_question)) ++at_;  // lazy: no state of its own
  if (is(at_, syntax::syntax_plus)) {
    // Possessive: the repeat in an independent group, two marks and a jump.
    ++at_;
    bytes += 2 * kMark + kJump;
  }
  state(bytes);
}

boost::intmax_t StateCount::count(std::size_t& at) const {
  if (at == size() || !isDigit(e_[at])) return -1;
  const char16_t* next = e_.data() + at;
  const boost::intmax_t value = engine::global_toi(next, e_.data() + size(), 10, DecimalDigits());
  at = static_cast<std::size_t>(next - e_.data());
  return value;
}

void StateCount::countedRepeat() {
  // "{n}", "{n,}" or "{n,m}", white space around the numbers, a repeat; anything else
  // makes the brace a literal character, and so does a first count that the engine cannot
  // hold (past a tenth of the largest integer, or of the largest size in a 32-bit build)
  // or a second count whose digits go on past that tenth.
  std::size_t at = at_ + 1;
  const auto skipSpace = [&] {
    while (at < size() && isWhiteSpace(e_[at])) ++at;
  };
  skipSpace();
  const boost::intmax_t least = count(at);
  bool counted = least >= 0 && least <= engine::umax();
  if (counted) {
    skipSpace();
    if (is(at, syntax::syntax_comma)) {
      ++at;
      skipSpace();
      count(at);  // none, or too large: no limit
      skipSpace();
    }
    counted = is(at, syntax::syntax_close_brace);
  }
  if (!counted) {
    literal();
    ++at_;
    return;
  }
  repeat(at + 1);
}

void StateCount::escape() {
  const std::size_t at = at_ + 1;
  if (at == size()) return fail();
  switch (escapeKind(e_[at])) {
    case syntax::escape_type_class:
    case syntax::escape_type_not_class:
    case syntax::escape_type_control_v:  // "\v" is a class to Perl syntax
      // A set of the class when the traits know one of that letter; else the character, a
      // literal that the next ones extend ("\h" is "h", "\v" a vertical tab).
      if (isClassLetter(e_[at])) {
        state(kClassSet);
      } else {
        literal();
      }
      at_ = at + 1;
      return;
    case syntax::syntax_digit:
      if (e_[at] != u'0') {
        state(kMark);  // a backreference, of one digit
        at_ = at + 1;
        return;
      }
      break;  // an octal character
    case syntax::escape_type_left_word:
    case syntax::escape_type_right_word:
    case syntax::escape_type_start_buffer:
    case syntax::escape_type_end_buffer:
    case syntax::escape_type_word_assert:
    case syntax::escape_type_not_word_assert:
    case syntax::escape_type_Z:
    case syntax::escape_type_X:
    case syntax::escape_type_G:
      state(kAssertion);
      at_ = at + 1;
      return;
    case syntax::escape_type_C:
      state(kAnyCharacter);
      at_ = at + 1;
      return;
    case syntax::escape_type_reset_start_mark:
      state(kMark);
      at_ = at + 1;
      return;
    case syntax::escape_type_line_ending:
      state(kLineEnding);
      at_ = at + 1;
      return;
    case syntax::escape_type_Q:
      return quotation(at + 1);
    case syntax::escape_type_extended_backref:
      return backreference(at + 1);
    case syntax::escape_type_property:
    case syntax::escape_type_not_property: {
      // "\pL" or "\p{name}": a set of the class.
      if (at + 1 == size()) return fail();
      std::size_t end = at + 2;
      if (is(at + 1, syntax::syntax_open_brace)) {
        end = at + 1;
        while (end < size() && !is(end, syntax::syntax_close_brace)) ++end;
        if (end == size()) return fail();
        ++end;
      }
      state(kClassSet);
      at_ = end;
      return;
    }
    default:
      break;
  }
  // One literal character, however many characters of the expression give it: appended
  // even where the parser fails on them.
  const std::size_t end = escapedCharacter(at);
  literal();
  if (end == kFails) return fail();
  at_ = end;
}

void StateCount::quotation(std::size_t from) {
  // "\Q...\E": every character in between a literal; the end of the expression ends it too.
  std::size_t at = from, last = size();
  at_ = size();
  while (at < size()) {
    if (!is(at, syntax::syntax_escape)) {
      ++at;
      continue;
    }
    if (at + 1 == size()) return fail();
    if (escapeKind(e_[at + 1]) == syntax::escape_type_E) {
      last = at;
      at_ = at + 2;
      break;
    }
    ++at;
  }
  if (last == from) return;
  literal();
  bytes_ += (last - from - 1) * kLiteralCharacter;
  lastLongLiteral_ = lastLongLiteral_ || last - from > 1;
}

void StateCount::backreference(std::size_t from) {
  // "\g1", "\g-1", "\g{1}", "\g{name}", "\k<name>", "\k'name'": a backreference.
  std::size_t at = from;
  if (at == size()) return fail();
  const syntax::syntax_type open = syntaxKind(e_[at]);
  syntax::syntax_type close = 0;
  if (open == syntax::syntax_open_brace)
    close = syntax::syntax_close_brace;
  else if (open == syntax::escape_type_left_word)
    close = syntax::escape_type_right_word;
  else if (open == syntax::escape_type_end_buffer)
    close = syntax::escape_type_end_buffer;
  if (close != 0) {
    while (at < size() && !(at > from && is(at, close))) ++at;
    if (at == size()) return fail();
    ++at;
  } else {
    if (e_[at] == u'-') ++at;
    const std::size_t digits = at;
    while (at < size() && isDigit(e_[at])) ++at;
    if (at == digits) return fail();
  }
  state(kMark);
  at_ = at;
}

std::size_t StateCount::escapedCharacter(std::size_t at) const {
  // `at` is the character after the backslash.
  if (at == size()) return kFails;
  switch (escapeKind(e_[at])) {
    case syntax::escape_type_ascii_control:  // "\cX"
      return at + 1 < size() ? at + 2 : kFails;
    case syntax::escape_type_hex: {  // "\xhh" or "\x{h...}"
      std::size_t end = at + 1;
      if (is(end, syntax::syntax_open_brace)) {
        ++end;
        while (end < size() && isHexDigit(e_[end])) ++end;
        return is(end, syntax::syntax_close_brace) ? end + 1 : kFails;
      }
      while (end < size() && end < at + 3 && isHexDigit(e_[end])) ++end;
      return end > at + 1 ? end : kFails;
    }
    case syntax::syntax_digit: {  // "\0", then up to three octal digits
      if (e_[at] != u'0') return kFails;
      std::size_t end = at;
      while (end < size() && end < at + 4 && isOctalDigit(e_[end])) ++end;
      return end;
    }
    case syntax::escape_type_named_char: {  // "\N{name}"
      if (!is(at + 1, syntax::syntax_open_brace)) return kFails;
      std::size_t end = at + 2;
      while (end < size() && !is(end, syntax::syntax_close_brace)) ++end;
      return end < size() ? end + 1 : kFails;
    }
    default:
      return at + 1;
  }
}

std::size_t StateCount::setCharacter(std::size_t at, bool setEmpty) const {
  switch (syntaxKind(e_[at])) {
    case syntax::syntax_dash:
      return setEmpty || is(at + 1, syntax::syntax_close_set) ? at + 1 : kFails;
    case syntax::syntax_escape:
      return escapedCharacter(at + 1);
    case syntax::syntax_open_set: {
      if (!is(at + 1, syntax::syntax_dot)) return at + 1 < size() ? at + 1 : kFails;
      // "[.name.]", a name of one character at least.
      std::size_t end = at + 3;
      while (end < size() && !is(end, syntax::syntax_dot)) ++end;
      return is(end + 1, syntax::syntax_close_set) && end < size() ? end + 2 : kFails;
    }
    default:
      return at + 1;
  }
}

std::size_t StateCount::setItem(std::size_t at, bool setEmpty) const {
  // A character, or a range of two.
  std::size_t end = setCharacter(at, setEmpty);
  if (end == kFails || end >= size()) return kFails;
  if (!is(end, syntax::syntax_dash) || is(end + 1, syntax::syntax_close_set)) return end;
  if (end + 1 >= size()) return kFails;
  end = setCharacter(end + 1, setEmpty);  // the range's first character is not in the set yet
  if (end == kFails) return kFails;
  // A dash after a range only as the set's last character, read as an item of its own.
  if (is(end, syntax::syntax_dash) && !is(end + 1, syntax::syntax_close_set)) return kFails;
  return end;
}

void StateCount::set() {
  std::size_t at = at_ + 1;
  if (is(at, syntax::syntax_caret)) ++at;
  const std::size_t first = at;
  bool empty = true;
  while (at < size()) {
    std::size_t end = kFails;
    switch (syntaxKind(e_[at])) {
      case syntax::syntax_close_set:
        if (at == first) {  // a bracket first in the set stands for itself
          end = setItem(at, empty);
          break;
        }
        state(kSetStart + (at - at_ - 1) * kSetCharacter);
        at_ = at + 1;
        return;
      case syntax::syntax_open_set:
        if (is(at + 1, syntax::syntax_colon) || is(at + 1, syntax::syntax_equal)) {
          // "[:class:]" or "[=character=]", a name of one character at least.
          const syntax::syntax_type delimiter = syntaxKind(e_[at + 1]);
          std::size_t last = at + 3;
          while (last < size() && !is(last, delimiter)) ++last;
          if (!is(last + 1, syntax::syntax_close_set) || last >= size()) return fail();
          end = last + 2;
          // "[[:<:]]" and "[[:>:]]" are the start and the end of a word, which end the set.
          const bool negated = is(at + 2, syntax::syntax_caret);
          const std::size_t nameFirst = at + 2 + (negated ? 1 : 0);
          const bool wordEdge =
              last == nameFirst + 1 && (escapeKind(e_[nameFirst]) == syntax::escape_type_left_word ||
                                        escapeKind(e_[nameFirst]) == syntax::escape_type_right_word);
          if (delimiter == syntax::syntax_colon && empty && wordEdge && is(end, syntax::syntax_close_set)) {
            state(kAssertion);
            at_ = end + 1;
            return;
          }
        } else {
          end = setItem(at, empty);
        }
        break;
      default:  // an escape too: a class ("\d") or one character
        end = setItem(at, empty);
        break;
    }
    if (end == kFails) return fail();
    at = end;
    empty = false;
  }
  fail();  // no closing bracket
}

}  // namespace

EngineStates engineStates(std::u16string_view expression) {
  const std::size_t length = expression.size();
  EngineStates states{0, kFirstStorage, 0};
  StateCount count(expression);
  std::size_t pieces = 0;
  if (count.read()) {
    pieces = count.bytes();
  } else {
    pieces = length * kAnyPiece;
    states.namedGroups = static_cast<std::size_t>(std::count(expression.begin(), expression.end(), u'('));
  }
  // The group that the engine puts around the expression, the states, the state that ends
  // the machine, and the expression's copy after it with a zero.
  states.size = kMark + pieces + kAssertion + (length + 1) * sizeof(char16_t);
  while (states.capacity < states.size) states.capacity *= 2;
  return states;
}

}  // namespace utils::detail
