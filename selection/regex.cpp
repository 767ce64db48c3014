#include "selection/regex.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/regex.hpp>
#include <boost/regex/v4/regex_traits_defaults.hpp>

#include "selection/heap_block.h"
#include "selection/regex_states.h"
#include "selection/text_case.h"
#include "selection/wildcards.h"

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

// The regular expressions of UTF-16 text with those traits.
using Pattern = boost::basic_regex<char16_t, Utf16RegexTraits>;

}  // namespace utils

// The states that the engine's matcher of our texts may visit in one match or search:
// its own allowance, the greater of S²N and N² (N the text's length, S the pattern's),
// plus 100,000, but at most kEngineStates. Left alone, the allowance of a pattern of a
// thousand wildcards against a name keeps the engine busy for minutes.
template <>
void boost::BOOST_REGEX_DETAIL_NS::perl_matcher<
    std::u16string_view::const_iterator, std::allocator<boost::sub_match<std::u16string_view::const_iterator>>,
    utils::Utf16RegexTraits>::estimate_max_state_count(std::random_access_iterator_tag*) {
  using utils::kEngineStates;
  // a * b, or kEngineStates when that is less; a and b positive.
  const auto product = [](std::ptrdiff_t a, std::ptrdiff_t b) {
    return a > kEngineStates / b ? kEngineStates : std::min(a * b, kEngineStates);
  };
  const std::ptrdiff_t n = std::max<std::ptrdiff_t>(last - base, 1);
  const std::ptrdiff_t s = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(re.size()), 1);
  max_state_count = std::min(std::max(product(product(s, s), n), product(n, n)) + 100'000, kEngineStates);
}

namespace utils {

// What createRegex makes of a text: the wildcard program when the regular expression is
// one, and the regular expression for the engine, compiled the first time it is needed.
struct Regex::Compiled {
  explicit Compiled(bool caseSensitive) : wildcards(caseSensitive), caseSensitive(caseSensitive) {}

  const Pattern& engine() const;
  // The engine's expression is not kept: its storage goes.
  void dropExpression() {
    expressionKept = false;
    std::u16string().swap(expression);
  }

  detail::WildcardProgram wildcards;
  bool caseSensitive;
  // Empty and not kept when longer than kEngineExpressionLength, or when a matcher's
  // wildcard program serves it (createMatcher).
  std::u16string expression;
  bool expressionKept = true;
  mutable std::once_flag engineCompiled;
  mutable std::unique_ptr<const Pattern> compiledEngine;
};

Regex::Regex(std::unique_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}

Regex::~Regex() = default;

namespace {

enum ClassBits : std::uint32_t {
  kSpace = 1u << 0,
  kDigit = 1u << 1,
  kUpper = 1u << 2,
  kLower = 1u << 3,
  kOtherLetter = 1u << 4,
  kUnderscore = 1u << 5,
  kPunct = 1u << 6,
  kBlank = 1u << 7,
  kControl = 1u << 8,
  kXDigit = 1u << 9,
  kAlpha = kUpper | kLower | kOtherLetter,
  kWord = kAlpha | kDigit | kUnderscore,
};

std::uint32_t classes_of(char16_t c) {
  std::uint32_t bits = 0;
  if (isWhiteSpace(c)) bits |= kSpace;
  if (isBlank(c)) bits |= kBlank;
  if (c >= u'0' && c <= u'9') bits |= kDigit | kXDigit;
  if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) bits |= kXDigit;
  if (c == u'_') bits |= kUnderscore;
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) bits |= kControl;
  if (c < 0x80 && c > 0x20 && c != 0x7F && !((c | 0x20) >= u'a' && (c | 0x20) <= u'z') && !(c >= u'0' && c <= u'9'))
    bits |= kPunct;
  if (isLetter(c)) {
    if (foldCase(c) != c)
      bits |= kUpper;
    else if (Utf16RegexTraits().toupper(c) != c)
      bits |= kLower;
    else
      bits |= kOtherLetter;
  }
  return bits;
}

}  // namespace

Utf16RegexTraits::char_type Utf16RegexTraits::translate_nocase(char_type c) const { return foldCase(c); }

Utf16RegexTraits::char_type Utf16RegexTraits::tolower(char_type c) const { return foldCase(c); }

Utf16RegexTraits::char_type Utf16RegexTraits::toupper(char_type c) const {
  // The capital letter is the one character just before or after that folds onto c.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  for (const int delta : {-1, 1, -32, -80}) {
    const int candidate = static_cast<int>(c) + delta;
    if (candidate > 0x7F && foldCase(static_cast<char16_t>(candidate)) == c && candidate != c)
      return static_cast<char16_t>(candidate);
  }
  return c;
}

Utf16RegexTraits::string_type Utf16RegexTraits::transform_primary(const char_type* p1, const char_type* p2) const {
  string_type folded(p1, p2);
  for (char16_t& c : folded) c = foldCase(c);
  return folded;
}

Utf16RegexTraits::char_class_type Utf16RegexTraits::lookup_classname(const char_type* p1, const char_type* p2) const {
  std::string name;
  for (const char_type* p = p1; p != p2; ++p) {
    if (*p > 0x7F) return 0;
    name += static_cast<char>(*p >= u'A' && *p <= u'Z' ? *p + 32 : *p);
  }
  static const std::pair<const char*, std::uint32_t> kNames[] = {
      {"s", kSpace},         {"space", kSpace}, {"d", kDigit},   {"digit", kDigit}, {"w", kWord},
      {"word", kWord},       {"alpha", kAlpha}, {"alnum", kAlpha | kDigit},           {"upper", kUpper},
      {"u", kUpper},         {"lower", kLower}, {"l", kLower},   {"punct", kPunct}, {"blank", kBlank},
      {"cntrl", kControl},   {"xdigit", kXDigit},
      {"print", kAlpha | kDigit | kPunct | kUnderscore | kBlank},
      {"graph", kAlpha | kDigit | kPunct | kUnderscore},
  };
  for (const auto& [known, bits] : kNames)
    if (name == known) return bits;
  return 0;
}

Utf16RegexTraits::string_type Utf16RegexTraits::lookup_collatename(const char_type* p1, const char_type* p2) const {
  return p2 - p1 == 1 ? string_type(p1, p2) : string_type();
}

bool Utf16RegexTraits::isctype(char_type c, char_class_type classes) const { return (classes_of(c) & classes) != 0; }

int Utf16RegexTraits::value(char_type c, int radix) const {
  int digit = -1;
  if (c >= u'0' && c <= u'9') digit = c - u'0';
  if (c >= u'a' && c <= u'z') digit = c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') digit = c - u'A' + 10;
  return digit >= 0 && digit < radix ? digit : -1;
}

boost::intmax_t Utf16RegexTraits::toi(const char_type*& p1, const char_type* p2, int radix) const {
  return boost::BOOST_REGEX_DETAIL_NS::global_toi(p1, p2, radix, *this);
}

boost::regex_constants::syntax_type Utf16RegexTraits::syntax_type(char_type c) const {
  return c < 0x80 ? boost::BOOST_REGEX_DETAIL_NS::get_default_syntax_type(static_cast<char>(c))
                  : boost::regex_constants::syntax_char;
}

boost::regex_constants::escape_syntax_type Utf16RegexTraits::escape_syntax_type(char_type c) const {
  return c < 0x80 ? boost::BOOST_REGEX_DETAIL_NS::get_default_escape_syntax_type(static_cast<char>(c))
                  : boost::regex_constants::escape_type_identity;
}

std::string Utf16RegexTraits::error_string(boost::regex_constants::error_type e) const {
  return boost::BOOST_REGEX_DETAIL_NS::get_default_error_string(e);
}

// Patterns.

namespace {

constexpr auto kSyntax = boost::regex_constants::perl | boost::regex_constants::no_except;

}  // namespace

UnicodeString replaceWithRegex(const UnicodeString& input, const UnicodeString& pattern,
                               const UnicodeString& replacement) {
  const Pattern regex(pattern.str(), kSyntax);
  return UnicodeString(boost::regex_replace(input.str(), regex, replacement.str()));
}

namespace {

// Hands the characters of the expression to the wildcard program and keeps them for the
// engine while they are few enough to compile.
class CompiledSink : public detail::ExpressionSink {
 public:
  explicit CompiledSink(Regex::Compiled& compiled) : compiled_(compiled) {}

  void put(char16_t c) override {
    compiled_.wildcards.put(c);
    if (!compiled_.expressionKept) return;
    if (compiled_.expression.size() < kEngineExpressionLength) {
      compiled_.expression += c;
    } else {
      compiled_.dropExpression();
    }
  }
  void put(std::u16string_view text) {
    for (const char16_t c : text) put(c);
  }

 private:
  Regex::Compiled& compiled_;
};

}  // namespace

const Pattern& Regex::Compiled::engine() const {
  if (!expressionKept) throw std::runtime_error("The pattern is too long to be matched.");
  std::call_once(engineCompiled, [this] {
    auto flags = kSyntax;
    if (!caseSensitive) flags |= boost::regex_constants::icase;
    compiledEngine = std::make_unique<const Pattern>(expression, flags);
  });
  return *compiledEngine;
}

namespace {

// Whether the expression is kept for the engine when the wildcard matcher serves it.
enum class EngineExpression { Kept, OnlyWhenNeeded };

std::unique_ptr<Regex> compiledWildcards(std::initializer_list<std::u16string_view> pieces, bool caseSensitive,
                                         bool wholeWord, EngineExpression expression) {
  auto compiled = std::make_unique<Regex::Compiled>(caseSensitive);
  std::size_t length = 0;
  for (const std::u16string_view piece : pieces) length += piece.size();
  // A word boundary makes no wildcard program: nothing to make room for.
  if (!wholeWord) compiled->wildcards.reserve(length);
  CompiledSink sink(*compiled);
  if (wholeWord) sink.put(u"\\b");
  detail::translateWildcards(pieces, true, sink);
  if (wholeWord) sink.put(u"\\b");
  compiled->wildcards.finish();
  if (expression == EngineExpression::OnlyWhenNeeded && compiled->wildcards.isProgram()) {
    compiled->dropExpression();
  }
  return std::make_unique<Regex>(std::move(compiled));
}

}  // namespace

std::unique_ptr<Regex> createRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord) {
  return compiledWildcards({text.view()}, caseSensitive, wholeWord, EngineExpression::Kept);
}

std::unique_ptr<Regex> createMatcher(std::initializer_list<std::u16string_view> pieces, bool caseSensitive,
                                     bool wholeWord) {
  return compiledWildcards(pieces, caseSensitive, wholeWord, EngineExpression::OnlyWhenNeeded);
}

namespace {

// The bytes that the engine's compiled form of an expression takes at most, estimated from
// the expression in one pass: the block of its states, as large as the storage's capacity
// that they make (engineStates, which charges each piece of the syntax its states), and
// the engine's objects beside it: the pattern (a pointer to the shared data), that data
// (the map of the characters a match may begin with, the storage's pointers...), our
// traits, an owner count for each, and the list of the named groups when there may be any.
//
// Measured in the 64-bit build, every block that a pattern leaves on the heap by its
// usable size (counted by the test executables' operator new), its expression and its own
// objects included, against heldBytes: a rule "*\(wall12\)*" takes 1,880 bytes and is
// estimated at 1,962 (the storage's first 1,024 bytes hold its states); "*" and 3,100
// "\|" (a typed bar is an alternative of the engine, with a map of 256 bytes) take
// 2,130,688 and are estimated at 2,130,802; "\(", 65,496 "?" and "\)" typed, wrapped in
// stars, take 2,335,464 and are estimated at 2,335,602; "\(", 16,000 "a*" and "\)" take
// 8,626,920 and are estimated at 8,627,058; 65,536 letters, which the wildcard matcher
// serves, take 74,016 and are estimated at 74,059; 1,500 "\v", which the engine keeps as
// one literal of vertical tabs, take 24,344 and are estimated at 24,434. Over 440 shapes
// (alternations of 1 to 10,000 alternatives, groups nested up to 300 deep, counted
// repeats up to a count of 4,000,000,000, which the engine never writes out, and counts
// too large for a number, which it reads as literal characters, sets, lazy and
// possessive repeats, backreferences, word boundaries, "\R", runs of 1 to 1,500 of each
// escape of a letter or a sign) and 40,000 random rules as typed and 40,000 random
// expressions (with every escape that gives the engine its syntax), and runs of 1 to
// 30,000 of 30 pieces measured at every length where the estimate's storage doubles,
// those that compile came out at 1.00 to 2.65 times what was measured. The storage's
// capacity, a power of two, is most of what a pattern takes, and the estimate reaches the
// next one before the engine does only where it charges a piece more than the engine
// makes of it: "\R" and the padding after a literal a little more, so that the estimate
// doubles the engine's storage only where its states are just short of a power of two.
// That is twice what the pattern takes, a little more where the estimate's storage
// passes the 128 KiB that the C library maps with a page more (heap_block.h) and the
// engine's stays below: "\(", 158 "a\+" and "\)" take 68,120 and are estimated at
// 137,842 (2.02 times); 72 "\R" take 66,776 and are estimated at 136,498 (2.04); rules of
// typed "\\v\+" or "\\h\+" reach 2.00 (155 of them take 69,912 and are estimated at
// 139,634). A set is charged each character between its brackets, but the engine keeps
// once a character or a class that repeats: the states up to three times what the engine
// makes, the storage up to four times the engine's, and the worst measured: "[", 10,908
// "a" and "]" take 62,232 and are estimated at 164,722 (2.65 times; the expression's
// copies, which both count, keep it below three). A malformed
// pattern, which the engine stops compiling where it fails, is charged past that place
// where the count does not look for the failure (a closing parenthesis without its
// opening one), up to what its whole text would make: "\)" and 1,000 "\\h\+" take 16,152
// and are estimated at 543,602 (33.7 times), "\)" and 8,867 "\\R" 145 times what they
// take (16,896,882 against 116,504), and as expressions ")" and 18,437 "\R" 289 times;
// an expression with an extension ("(?"), which no wildcard text makes, is charged the
// most for each character. While the engine compiles it holds half its storage more for a
// moment (the states copied as the storage doubles); a 32-bit build takes less.
std::size_t engineBytes(std::u16string_view expression) {
  namespace engine = boost::BOOST_REGEX_DETAIL_NS;
  using SharedData = engine::basic_regex_implementation<char16_t, Utf16RegexTraits>;
  using Traits = boost::regex_traits_wrapper<Utf16RegexTraits>;
  const detail::EngineStates states = detail::engineStates(expression);
  std::size_t bytes = heapBlockBytes(states.capacity) + heapBlockBytes(sizeof(Pattern)) +
                      heapBlockBytes(sizeof(SharedData)) + heapBlockBytes(sizeof(Traits)) +
                      heapBlockBytes(sizeof(boost::detail::sp_counted_impl_p<SharedData>)) +
                      heapBlockBytes(sizeof(boost::detail::sp_counted_impl_p<Traits>));
  // The list grows by doubling: twice its entries at most.
  if (states.namedGroups > 0)
    bytes += heapBlockBytes(2 * states.namedGroups * sizeof(engine::named_subexpressions::name));
  return bytes;
}

}  // namespace

std::size_t heldBytes(const Regex& regex) {
  const Regex::Compiled& compiled = regex.compiled();
  std::size_t bytes = heapBlockBytes(sizeof(Regex)) + heapBlockBytes(sizeof(Regex::Compiled)) +
                      compiled.wildcards.heldBytes() + stringBlockBytes(compiled.expression);
  if (!compiled.wildcards.isProgram() && compiled.expressionKept) bytes += engineBytes(compiled.expression);
  return bytes;
}

bool matchWhole(const Regex& regex, std::u16string_view text) {
  const Regex::Compiled& compiled = regex.compiled();
  if (compiled.wildcards.isProgram()) return compiled.wildcards.matches(text, detail::Extent::WholeText);
  return detail::matchWholeByEngine(regex, text);
}

bool searchIn(const Regex& regex, std::u16string_view text) {
  const Regex::Compiled& compiled = regex.compiled();
  if (compiled.wildcards.isProgram()) return compiled.wildcards.matches(text, detail::Extent::AnyPart);
  return detail::searchInByEngine(regex, text);
}

std::vector<Found> findAll(const Regex& regex, std::u16string_view text) {
  std::vector<Found> found;
  using Matches = boost::regex_iterator<std::u16string_view::const_iterator, char16_t, Utf16RegexTraits>;
  for (Matches it(text.begin(), text.end(), regex.compiled().engine()), last; it != last; ++it)
    if ((*it)[0].length() > 0)
      found.push_back({static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length())});
  return found;
}

namespace detail {

std::unique_ptr<Regex> compileExpression(std::u16string_view expression, bool caseSensitive) {
  auto compiled = std::make_unique<Regex::Compiled>(caseSensitive);
  CompiledSink(*compiled).put(expression);
  compiled->wildcards.finish();
  return std::make_unique<Regex>(std::move(compiled));
}

bool usesWildcardMatcher(const Regex& regex) { return regex.compiled().wildcards.isProgram(); }

bool matchWholeByEngine(const Regex& regex, std::u16string_view text) {
  return boost::regex_match(text.begin(), text.end(), regex.compiled().engine());
}

bool searchInByEngine(const Regex& regex, std::u16string_view text) {
  return boost::regex_search(text.begin(), text.end(), regex.compiled().engine());
}

bool isClassLetter(char16_t letter) { return Utf16RegexTraits().lookup_classname(&letter, &letter + 1) != 0; }

}  // namespace detail

}  // namespace utils
