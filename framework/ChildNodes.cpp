/*
 * Reads and writes values kept as the text of named child elements of one node. Each getter finds
 * the first child of that name, takes its text through child_value and converts it with the local
 * parsers. It assigns the output only when every step succeeds, so no exception or partial value
 * reaches the caller. The setters all go through set_child_text, which reuses an existing child
 * and creates one only when none exists. addId always appends a new child.
 */
#include "framework/ChildNodes.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

namespace xml {

namespace {

// Only space, tab, carriage return and line feed count as blanks; other whitespace characters make
// a value fail to parse.
bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal digits only, at most the largest unsigned 64-bit value.
bool parse_digits(std::u16string_view text, std::uint64_t& value) {
  // Empty text fails, so a lone sign, or a text that was all blanks before trimming, does not
  // convert to zero.
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - u'0');
    // The test result*10 + digit <= max is rearranged so that it cannot wrap. For example, at
    // result 1844674407370955161, digit 5 gives exactly the 64-bit maximum, but digit 6 makes (max
    // - 6) / 10 equal 1844674407370955160, which is below result, so the text is refused.
    if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

// An integer as the variant conversion reads one: blanks around, an optional sign, digits.
bool parse_integer(std::u16string_view text, long long minimum, long long maximum, long long& value) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  // The magnitude must fit in long long before the sign is applied, so the negation below cannot
  // overflow.
  if (!parse_digits(text, magnitude) || magnitude > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    return false;
  const long long signed_value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  // The range is checked after the sign is applied. For example, tryGetUInt given "-1" gets -1 < 0
  // and is refused, while "4294967295" passes.
  if (signed_value < minimum || signed_value > maximum) return false;
  value = signed_value;
  return true;
}

bool equal_ignoring_case(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only ASCII A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97). The second argument must
    // therefore already be lower case.
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

UnicodeString decimal(unsigned long long value) { return UnicodeString(value); }

}  // namespace

_di_IXMLNode ChildNodes::findChild(const char* name) const {
  if (!node_ || name == nullptr) return nullptr;
  return node_->ChildNodes().FindNode(UnicodeString(name));
}

bool ChildNodes::child_value(const char* name, std::u16string& text) const {
  const _di_IXMLNode child = findChild(name);
  if (!child) return false;
  // NodeValue may raise for an element without text. The catch turns that into false so the tryGet
  // methods never raise.
  try {
    text = child->NodeValue().str();
    return true;
  } catch (const std::exception&) {
    return false;  // an element without text
  }
}

void ChildNodes::tryGetInt(const char* name, int& value) const {
  std::u16string text;
  long long parsed = 0;
  if (child_value(name, text) &&
      parse_integer(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), parsed))
    value = static_cast<int>(parsed);
}

void ChildNodes::tryGetUInt(const char* name, unsigned int& value) const {
  std::u16string text;
  long long parsed = 0;
  if (child_value(name, text) && parse_integer(text, 0, std::numeric_limits<unsigned int>::max(), parsed))
    value = static_cast<unsigned int>(parsed);
}

void ChildNodes::tryGetBool(const char* name, bool& value) const {
  std::u16string text;
  if (!child_value(name, text)) return;
  const std::u16string_view word = trimmed(text);
  long long number = 0;
  // The words are tried before numbers, on the trimmed text, so " TRUE " is true, "2" is true, "0"
  // is false, and "yes" leaves the value as it was.
  if (equal_ignoring_case(word, u"true"))
    value = true;
  else if (equal_ignoring_case(word, u"false"))
    value = false;
  else if (parse_integer(word, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), number))
    value = number != 0;
}

void ChildNodes::tryGetText(const char* name, UnicodeString& value) const {
  const _di_IXMLNode child = findChild(name);
  // Unlike the other getters, there is no conversion step: any existing child assigns its Text,
  // even an empty one.
  if (child) value = child->Text();
}

void ChildNodes::tryGetId(const char* name, unsigned long long& value) const {
  std::u16string text;
  std::uint64_t parsed = 0;
  // The text is not trimmed and no sign is accepted, so " 5" or "+5" leaves the id unchanged.
  if (child_value(name, text) && parse_digits(text, parsed)) value = parsed;
}

void ChildNodes::set_child_text(const char* name, const UnicodeString& text) {
  if (!node_ || name == nullptr) return;
  _di_IXMLNode child = findChild(name);
  // The first child of the name is reused, so setting a value twice does not duplicate the
  // element.
  if (!child) child = node_->AddChild(UnicodeString(name));
  child->SetText(text);
}

void ChildNodes::setInt(const char* name, int value) { set_child_text(name, UnicodeString(value)); }
void ChildNodes::setUInt(const char* name, unsigned int value) { set_child_text(name, UnicodeString(value)); }
void ChildNodes::setText(const char* name, const UnicodeString& value) { set_child_text(name, value); }
void ChildNodes::setBool(const char* name, bool value) { set_child_text(name, value ? u"true" : u"false"); }
void ChildNodes::setId(const char* name, unsigned long long value) { set_child_text(name, decimal(value)); }

void ChildNodes::addId(const char* name, unsigned long long id) {
  if (!node_ || name == nullptr) return;
  node_->AddChild(UnicodeString(name))->SetText(decimal(id));
}

}  // namespace xml
