#include "selection/wildcards.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>

#include "platform/assertions.h"
#include "selection/heap_block.h"
#include "selection/text_case.h"

namespace utils::detail {

namespace {

// The characters that the first replacement escapes: they stand for themselves.
bool escapedByFirstStep(char16_t c) {
  switch (c) {
    case u'[': case u'^': case u'$': case u'.': case u'|': case u'+':
    case u'(': case u')': case u']': case u'-': case u'{': case u'}': return true;
    default: return false;
  }
}

// The characters after which a backslash is left single by the second replacement; after
// a backslash in the expression each of them stands for itself.
bool keepsBackslash(char16_t c) { return escapedByFirstStep(c) || c == u'*' || c == u'?' || c == u'\\'; }

// The five replacements as a chain of steps, each handing the characters it gives to the
// next one: what a step looks at before or after a character is what the step before it
// gave, as when each replacement runs over the whole result of the one before.
class Translation {
 public:
  explicit Translation(ExpressionSink& sink) : sink_(sink) {}

  void typed(char16_t c) { escapeMetacharacters(c); }

  void finish() {
    if (pendingBackslash_) {
      pendingBackslash_ = false;
      questionMarks(u'\\');
      questionMarks(u'\\');
    }
  }

 private:
  void escapeMetacharacters(char16_t c) {
    if (escapedByFirstStep(c)) doubleBackslashes(u'\\');
    doubleBackslashes(c);
  }

  // A backslash waits for the next character, which decides whether it is doubled.
  void doubleBackslashes(char16_t c) {
    if (pendingBackslash_) {
      pendingBackslash_ = false;
      if (!keepsBackslash(c)) questionMarks(u'\\');
      questionMarks(u'\\');
    }
    if (c == u'\\')
      pendingBackslash_ = true;
    else
      questionMarks(c);
  }

  void questionMarks(char16_t c) {
    const bool wildcard = c == u'?' && !(questionCount_ > 0 && question1_ == u'\\');
    question1_ = c;
    ++questionCount_;
    stars(wildcard ? u'.' : c);
  }

  void stars(char16_t c) {
    const bool wildcard =
        c == u'*' && ((starCount_ >= 2 && star1_ == u'\\' && star2_ == u'\\') || !(starCount_ >= 1 && star1_ == u'\\'));
    star2_ = star1_;
    star1_ = c;
    ++starCount_;
    if (wildcard) {
      blanks(u'.');
      blanks(u'*');
      blanks(u'?');
    } else {
      blanks(c);
    }
  }

  void blanks(char16_t c) {
    if (isBlank(c)) {
      sink_.put(u'\\');
      sink_.put(u's');
    } else {
      sink_.put(c);
    }
  }

  ExpressionSink& sink_;
  bool pendingBackslash_ = false;
  // What the question-mark step and the star step were last given.
  char16_t question1_ = 0;
  std::size_t questionCount_ = 0;
  char16_t star1_ = 0, star2_ = 0;
  std::size_t starCount_ = 0;
};

// Passes an expression on with each wildcard run (".*?" whose dot no backslash escapes)
// that follows another one left out: the two match what one does. Only where the
// expression is read for sure: from an escape other than those of the replacements and
// "\s" (a quotation, a control character, a class...) or an opening bracket on, the rest is
// passed on as it is.
class CollapsedRuns : public ExpressionSink {
 public:
  explicit CollapsedRuns(ExpressionSink& next) : next_(next) {}

  void put(char16_t c) override {
    if (asIs_) {
      next_.put(c);
      return;
    }
    token_[length_++] = c;
    const char16_t first = token_[0];
    if (first == u'\\' && length_ == 1) return;  // more to come
    if (first == u'.') {
      if (length_ == 1 || (length_ == 2 && token_[1] == u'*')) return;  // more to come
      if (length_ == 3 && token_[1] == u'*' && token_[2] == u'?') {
        if (!afterRun_) giveToken();
        length_ = 0;
        afterRun_ = true;
        return;
      }
      // A dot that begins no run: it is one token, and what follows it others.
      const char16_t rest[2] = {token_[1], token_[2]};
      const std::size_t restLength = length_ - 1;
      length_ = 1;
      giveToken();
      for (std::size_t i = 0; i < restLength; ++i) put(rest[i]);
      return;
    }
    if (first == u'[' || (first == u'\\' && !(token_[1] == u's' || keepsBackslash(token_[1])))) asIs_ = true;
    giveToken();
  }

  void finish() {
    for (std::size_t i = 0; i < length_; ++i) next_.put(token_[i]);
    length_ = 0;
  }

 private:
  void giveToken() {
    for (std::size_t i = 0; i < length_; ++i) next_.put(token_[i]);
    afterRun_ = false;
    length_ = 0;
  }

  ExpressionSink& next_;
  // The characters of a token not yet given on: at most three (".*?", or a dot and the
  // two after it that make no run).
  char16_t token_[3] = {};
  std::size_t length_ = 0;
  bool afterRun_ = false;
  bool asIs_ = false;
};

class StringSink : public ExpressionSink {
 public:
  void put(char16_t c) override { text += c; }
  std::u16string text;
};

// Characters of the expression's syntax outside a bracket.
bool isSyntax(char16_t c) {
  switch (c) {
    case u'.': case u'[': case u']': case u'{': case u'}': case u'(': case u')': case u'\\':
    case u'*': case u'+': case u'?': case u'|': case u'^': case u'$': return true;
    default: return false;
  }
}

bool isQuantifier(char16_t c) { return c == u'*' || c == u'+' || c == u'?' || c == u'{'; }

}  // namespace

void translateWildcards(std::initializer_list<std::u16string_view> pieces, bool collapseStars, ExpressionSink& sink) {
  CollapsedRuns collapsed(sink);
  Translation translation(collapseStars ? static_cast<ExpressionSink&>(collapsed) : sink);
  for (const std::u16string_view piece : pieces)
    for (const char16_t c : piece) translation.typed(c);
  translation.finish();
  collapsed.finish();
}

void translateWildcards(std::u16string_view text, bool collapseStars, ExpressionSink& sink) {
  translateWildcards({text}, collapseStars, sink);
}

std::u16string wildcardExpression(std::u16string_view text, bool collapseStars) {
  StringSink sink;
  translateWildcards(text, collapseStars, sink);
  return std::move(sink.text);
}

// Reading the expression.

void WildcardProgram::put(char16_t c) {
  if (!isProgram_) return;
  // The characters are moved back to the start only when the room after them is used up.
  if (pendingFirst_ + pendingLength_ == std::size(pending_)) {
    std::copy(pending_ + pendingFirst_, pending_ + pendingFirst_ + pendingLength_, pending_);
    pendingFirst_ = 0;
  }
  pending_[pendingFirst_ + pendingLength_++] = c;
  if (pendingLength_ >= kLookahead) takeUnit();
}

void WildcardProgram::reserve(std::size_t units) {
  if (!isProgram_) return;
  reserved_ = units;
  if (wide_)
    wideCodes_.reserve(units);
  else
    narrowCodes_.reserve(units);
  literal_.reserve(units);
}

void WildcardProgram::widen() {
  wideCodes_.reserve(std::max(reserved_, narrowCodes_.size() + 1));
  for (const char code : narrowCodes_) wideCodes_ += static_cast<unsigned char>(code);
  std::string().swap(narrowCodes_);
  wide_ = true;
}

std::size_t WildcardProgram::heldBytes() const {
  const std::size_t bits = literal_.capacity() == 0 ? 0 : heapBlockBytes(literal_.capacity() / CHAR_BIT);
  return stringBlockBytes(narrowCodes_) + stringBlockBytes(wideCodes_) + bits;
}

void WildcardProgram::finish() {
  while (isProgram_ && pendingLength_ > 0) takeUnit();
  finished_ = true;
}

void WildcardProgram::giveUp() {
  isProgram_ = false;
  pendingFirst_ = pendingLength_ = 0;
  std::string().swap(narrowCodes_);
  std::u16string().swap(wideCodes_);
  literal_ = std::vector<bool>();
}

void WildcardProgram::takeUnit() {
  const char16_t* const pending = pending_ + pendingFirst_;
  const char16_t c = pending[0];
  Unit unit{0, Kind::Literal};
  std::size_t length = 1;
  if (c == u'.') {
    const bool run = pendingLength_ >= 3 && pending[1] == u'*' && pending[2] == u'?';
    unit.kind = run ? Kind::AnyRun : Kind::AnyOne;
    length = run ? 3 : 1;
  } else if (c == u'\\') {
    // An escaped character of the replacements stands for itself; "\s" is white space;
    // any other escape (a word boundary, a class, a control character) is the engine's.
    if (pendingLength_ < 2 || !(pending[1] == u's' || keepsBackslash(pending[1]))) {
      giveUp();
      return;
    }
    if (pending[1] == u's')
      unit.kind = Kind::WhiteSpace;
    else
      unit.c = pending[1];
    length = 2;
  } else if (isSyntax(c)) {
    giveUp();
    return;
  } else {
    unit.c = c;
  }
  // A quantifier after anything but the run's own makes a repetition: the engine's.
  if (pendingLength_ > length && isQuantifier(pending[length])) {
    giveUp();
    return;
  }
  pendingFirst_ += length;
  pendingLength_ -= length;
  add(unit);
}

void WildcardProgram::add(Unit unit) {
  if (unit.kind == Kind::AnyRun) {
    // A run right after a run matches nothing more.
    if (unitCount() > 0 && unitAt(unitCount() - 1).kind == Kind::AnyRun) return;
    if (firstRun_ == std::u16string::npos) firstRun_ = unitCount();
    lastRun_ = unitCount();
  } else {
    ++fixedLength_;
    if (unit.kind == Kind::Literal && !caseSensitive_) unit.c = foldCase(unit.c);
  }
  const bool literal = unit.kind == Kind::Literal;
  const char16_t code = literal ? unit.c : static_cast<char16_t>(unit.kind);
  if (!wide_ && code > 0xFF) widen();
  if (wide_)
    wideCodes_ += code;
  else
    narrowCodes_ += static_cast<char>(code);
  literal_.push_back(literal);
}

// Matching.

// The comparisons one match has left.
class WildcardProgram::Work {
 public:
  explicit Work(std::uint64_t limit) : left_(limit) {}

  void spend(std::uint64_t comparisons) {
    if (comparisons > left_) throw std::runtime_error("The text is too long to match the pattern against.");
    left_ -= comparisons;
  }

 private:
  std::uint64_t left_;
};

bool WildcardProgram::unitMatches(Unit unit, char16_t c) const {
  // As the engine compares: a literal with the text's character folded unless
  // case-sensitive; white space by the class of that character.
  switch (unit.kind) {
    case Kind::Literal: return c == unit.c || (!caseSensitive_ && foldCase(c) == unit.c);
    case Kind::WhiteSpace: return isWhiteSpace(caseSensitive_ ? c : foldCase(c));
    default: return true;
  }
}

bool WildcardProgram::fitsAt(std::size_t first, std::size_t last, std::u16string_view text, std::size_t at,
                             Work& work) const {
  std::size_t i = first;
  while (i < last && unitMatches(unitAt(i), text[at + (i - first)])) ++i;
  work.spend(i - first + 1);
  return i == last;
}

std::size_t WildcardProgram::firstPlace(std::size_t first, std::size_t last, std::u16string_view text,
                                        std::size_t from, std::size_t to, Work& work) const {
  const std::size_t length = last - first;
  // 8: trying a shorter piece at each place costs at most 8 comparisons a character.
  constexpr std::size_t kShortPiece = 8;
  if (length > kShortPiece && std::all_of(literal_.begin() + static_cast<std::ptrdiff_t>(first),
                                          literal_.begin() + static_cast<std::ptrdiff_t>(last),
                                          [](bool literal) { return literal; }))
    return firstPlaceOfLiterals(first, last, text, from, to, work);
  for (std::size_t at = from; at + length <= to; ++at)
    if (fitsAt(first, last, text, at, work)) return at;
  return std::u16string::npos;
}

// A piece of literal characters is looked for by Knuth, Morris and Pratt: after a mismatch
// the search goes on from the longest start of the piece that ends the characters already
// matched, so that each character of the text is passed once. Literals compare as equal
// characters (folded ones unless case-sensitive), which makes that valid.
std::size_t WildcardProgram::firstPlaceOfLiterals(std::size_t first, std::size_t last, std::u16string_view text,
                                                  std::size_t from, std::size_t to, Work& work) const {
  const std::size_t length = last - first;
  if (to < from || to - from < length) return std::u16string::npos;
  const auto piece = [&](std::size_t i) { return codeAt(first + i); };
  // border[i]: the length of the longest proper start of the piece's first i + 1
  // characters that also ends them.
  std::vector<std::size_t> border(length, 0);
  for (std::size_t i = 1, k = 0; i < length; ++i) {
    while (k > 0 && piece(i) != piece(k)) k = border[k - 1];
    if (piece(i) == piece(k)) ++k;
    border[i] = k;
  }
  work.spend(2 * length);
  std::size_t matched = 0;
  for (std::size_t at = from; at < to; ++at) {
    const char16_t c = caseSensitive_ ? text[at] : foldCase(text[at]);
    while (matched > 0 && c != piece(matched)) matched = border[matched - 1];
    if (c == piece(matched)) ++matched;
    if (matched == length) {
      work.spend(2 * (at + 1 - from));
      return at + 1 - length;
    }
  }
  work.spend(2 * (to - from));
  return std::u16string::npos;
}

bool WildcardProgram::matches(std::u16string_view text, Extent extent, std::uint64_t workLimit) const {
  COLL_ASSERT(finished_ && isProgram_);
  if (fixedLength_ > text.size()) return false;
  Work work(workLimit);
  // The units from first to last are placed within the text from `from` to `to`.
  std::size_t first = 0, last = unitCount(), from = 0, to = text.size();
  if (extent == Extent::WholeText) {
    if (firstRun_ == std::u16string::npos) return unitCount() == text.size() && fitsAt(0, last, text, 0, work);
    // The units before the first run begin the text, those after the last run end it.
    const std::size_t tail = unitCount() - lastRun_ - 1;
    if (!fitsAt(0, firstRun_, text, 0, work) || !fitsAt(lastRun_ + 1, last, text, text.size() - tail, work))
      return false;
    first = firstRun_ + 1;
    last = lastRun_;
    from = firstRun_;
    to = text.size() - tail;
  }
  // Between runs, each piece of fixed units at the first place it fits: a later place
  // would leave the pieces after it less room, never more.
  while (first < last) {
    std::size_t end = first;
    while (end < last && unitAt(end).kind != Kind::AnyRun) ++end;
    if (end > first) {
      const std::size_t at = firstPlace(first, end, text, from, to, work);
      if (at == std::u16string::npos) return false;
      from = at + (end - first);
    }
    first = end + 1;
  }
  return true;
}

}  // namespace utils::detail
