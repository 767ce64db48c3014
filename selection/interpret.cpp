/*
 * A recursive-descent evaluator: interpret resets the per-text state and points text_ at the text,
 * next_token reads one token at a time into token_, and program, statement, sum, term, factor,
 * primary and operand each consume the tokens of their level and leave the next one in token_. A
 * failure is not thrown: set_error records it, and the failing step sets the token to End and the
 * position to the end, so every caller that checks next_token or meets End returns 0. A name is
 * looked up in the interpreter's own variables, then the callback, then the external list. factor
 * and signed_operand count nesting so that deep texts stop with error 1 before the stack runs out.
 */
#include "selection/interpret.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/w1250.h"

namespace interpret {

// init falls back to these two characters when it is given no comment text or one shorter than two
// characters.
const UnicodeString CommentChars(u"{}");

namespace {

// Character classes of the Windows-1250 table. A character beyond U+00FF has no class
// (it is not folded onto the byte it ends with).
unsigned char_class(char16_t c) { return c > 0xFF ? 0 : w1250_ctype[c]; }

// A character above U+00FF is neither blank, digit nor letter, so it ends a name or a number, and
// next_token otherwise refuses it with error 2.
bool is_space(char16_t c) { return (char_class(c) & W1250_SPACE) != 0; }
bool is_digit(char16_t c) { return (char_class(c) & W1250_DIGIT) != 0; }
bool is_letter(char16_t c) { return (char_class(c) & (W1250_UPPER | W1250_LOWER)) != 0; }

// Names longer than this are refused (error 1).
constexpr std::size_t kMaxNameLength = 260;
// A number text may collect at most this many characters (error 12 at this count).
constexpr std::size_t kMaxNumberLength = 200;

// A function-local static, so every interpreter shows errors through the one display that
// set_error_display replaces.
ErrorDisplay& error_display() {
  static ErrorDisplay display;
  return display;
}

// Substitutes "%s" by the text and "%lf" by the value with six decimals; nothing else
// in the format is special.
UnicodeString format(std::u16string_view pattern, const UnicodeString& text, double value) {
  // Example: "Błędny argument funkcji: %s(%lf)" with "ctan" and 180 gives "Błędny argument
  // funkcji: ctan(180.000000)".
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 2) == u"%s") {
      out += text.str();
      ++i;
    } else if (pattern.substr(i, 3) == u"%lf") {
      // 400 bytes hold the fixed form of the largest finite double, about 309 digits, plus the
      // point and six decimals.
      char buffer[400];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
      out.append(buffer, result.ptr);
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return UnicodeString(std::move(out));
}

// Raises the shared depth on construction and lowers it on every exit, including a thrown Error,
// so the count stays right for the next text.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  bool too_deep() const { return depth_ > kMaxNesting; }

 private:
  int& depth_;
};

}  // namespace

UnicodeString error_message(int code, const UnicodeString& text, double value) {
  // Indexed by the error code; entry 0 is empty, so code 0 gives the empty text.
  static const char16_t* const kMessages[] = {
      u"",
      u"Błąd syntaktyczny",
      u"Nieznany operator arytmetyczny: %s",
      u"Nieznana funkcja: %s",
      u"Niepoprawny zapis funkcji: %s()",
      u"Brak nawiasu ')'",
      u"Niezdefiniowana zmienna: %s",
      u"Dzielenie przez zero",
      u"Błędny argument funkcji: %s(%lf)",
      u"Nieznany błąd w wyrażeniu",
      u"Redefiniowana zmienna: %s",
      u"Zmienna %s jest zablokowana",
      u"Niewłaściwy zapis liczby: %s",
      u"Błędne odwołanie do pozycji: %s",
      u"Odwołanie do nieaktywnej pozycji: %s",
      u"Brak nawiasu ']'",
  };
  if (code < 0 || code >= static_cast<int>(std::size(kMessages))) return {};
  return format(kMessages[code], text, value);
}

UnicodeString warning_message(int code, const UnicodeString& text) {
  // Only code 1, a number that starts with a zero followed by a digit, has a warning text.
  if (code != 1) return {};
  return format(u"Prawdopodobnie błędny zapis liczby: %s", text, 0.0);
}

void set_error_display(ErrorDisplay display) { error_display() = std::move(display); }

// Variables.

void Variables::add(const UnicodeString& name, double value) {
  auto found = variables.find(name);
  if (found == variables.end()) {
    variables.emplace(name, Variable{value, name});
    return;
  }
  // An Error thrown here is caught by interpret and becomes its error. The interpreter's own list
  // is built with mode 0, so an assignment in a text replaces an earlier value.
  if (mode == 1) throw Error{10, name, 0.0};
  found->second.value = value;
}

Variable* Variables::get_variable(const UnicodeString& name) {
  auto found = variables.find(name);
  // The pointer stays valid until the name is erased or the list cleared.
  return found != variables.end() ? &found->second : nullptr;
}

bool Variables::get_value(const UnicodeString& name, double& value) const {
  auto found = variables.find(name);
  if (found == variables.end()) return false;
  value = found->second.value;
  return true;
}

// Construction.

Interpreter::Interpreter(Variables* vars, const char16_t* comments) { init(nullptr, nullptr, vars, comments); }

Interpreter::Interpreter(LookupCallback callback, void* userData, Variables* vars, const char16_t* comments) {
  init(callback, userData, vars, comments);
}

Interpreter::Interpreter(LookupCallback callback, void* userData, const char16_t* comments) {
  init(callback, userData, nullptr, comments);
}

void Interpreter::init(LookupCallback callback, void* userData, Variables* vars, const char16_t* comments) {
  angle_factor_ = 1.0;
  separator_ = u' ';
  callback_ = callback;
  user_data_ = userData;
  external_ = vars;
  // The first character opens a comment and the second closes it; any characters after these two
  // are ignored.
  const std::u16string_view chars =
      comments != nullptr && std::u16string_view(comments).size() >= 2 ? std::u16string_view(comments) : CommentChars.view();
  comment_open_ = chars[0];
  comment_close_ = chars[1];
  // Numbers are converted without the C library's locale, so no locale is set here.
}

// Only one token is held: a second push before the next read replaces the first.
void Interpreter::push_token(const Token* t) {
  if (t == nullptr) return;
  pushed_ = *t;
  has_pushed_ = true;
}

void Interpreter::set_error(int code, const UnicodeString& text, double value) {
  // Once the nesting limit is hit, later errors are ignored so that error 1 stays; otherwise each
  // call replaces the error before it.
  if (!too_deep_) error_ = Error{code, text, value};
}

void Interpreter::stop_too_deep() {
  set_error(1);
  // Ending the text makes every pending routine see End and return.
  too_deep_ = true;  // the routines that unwind add no errors of their own
  token_.type = TokenType::End;
  position_ = text_.size();
}

Error Interpreter::get_error() const { return Error{error_.code, error_message(error_.code, error_.text, error_.value), 0.0}; }

Warning Interpreter::get_warning() const { return Warning{warning_.code, warning_message(warning_.code, warning_.text)}; }

void Interpreter::display_error() const {
  if (error_display()) error_display()(error_message(error_.code, error_.text, error_.value), u"Błąd");
}

// Tokens.

bool Interpreter::next_token() {
  // A pushed-back token is returned before any more of the text is read.
  if (has_pushed_) {
    token_ = pushed_;
    has_pushed_ = false;
    return true;
  }
  for (;;) {
    while (position_ < text_.size() && is_space(text_[position_])) ++position_;
    if (position_ < text_.size() && text_[position_] == comment_open_) {
      ++position_;
      // When the two comment characters are the same, only that one character is skipped, so it
      // acts as a blank; a comment without its closing character runs to the end of the text.
      if (comment_open_ != comment_close_) {
        while (position_ < text_.size() && text_[position_] != comment_close_) ++position_;
        if (position_ < text_.size()) ++position_;
      }
      continue;
    }
    break;
  }
  token_ = Token{};
  if (position_ >= text_.size()) {
    token_.type = TokenType::End;
    return true;
  }
  const char16_t c = text_[position_];
  if (is_letter(c)) return read_name();
  // A number may start with a point or a comma: ".5" and ",5" both read 0.5.
  if (is_digit(c) || c == u'.' || c == u',') return read_number();
  TokenType type;
  switch (c) {
    case u'%': type = TokenType::Percent; break;
    case u'(': type = TokenType::LeftParen; break;
    case u')': type = TokenType::RightParen; break;
    case u'*': type = TokenType::Multiply; break;
    case u'+': type = TokenType::Plus; break;
    case u'-': type = TokenType::Minus; break;
    case u'/': type = TokenType::Divide; break;
    case u';': type = TokenType::Semicolon; break;
    case u'=': type = TokenType::Assign; break;
    case u'^': type = TokenType::Power; break;
    default:
      set_error(2, UnicodeString(c));
      token_.type = TokenType::End;  // ends every routine that is still reading
      position_ = text_.size();
      // Returning false makes the caller return 0 at once.
      return false;
  }
  ++position_;
  token_.type = type;
  token_.text = UnicodeString(c);
  return true;
}

// Takes letters, digits, ':', '[', ']' and '_'; a ']' is kept and ends the name, so "a[1]b" reads
// "a[1]" and then "b".
bool Interpreter::read_name() {
  std::u16string name;
  while (position_ < text_.size()) {
    const char16_t c = text_[position_];
    if (!is_letter(c) && !is_digit(c) && c != u':' && c != u'[' && c != u']' && c != u'_') break;
    name += c;
    ++position_;
    if (c == u']') break;
  }
  if (name.size() > kMaxNameLength) {
    set_error(1);
    token_.type = TokenType::End;
    position_ = text_.size();
    return false;
  }
  static const std::pair<std::u16string_view, TokenType> kFunctions[] = {
      {u"sqrt", TokenType::Sqrt}, {u"sin", TokenType::Sin}, {u"cos", TokenType::Cos},
      {u"tan", TokenType::Tan},   {u"ctan", TokenType::Ctan}};
  token_.type = TokenType::Name;
  // Exact, case-sensitive match: "Sin" is a variable name, not the function.
  for (const auto& [function, type] : kFunctions)
    if (name == function) token_.type = type;
  token_.text = UnicodeString(std::move(name));
  return true;
}

// Blanks and the separator inside a number are skipped until an exponent is read, so "1 000,5"
// reads 1000.5 and "2 3" reads 23. Both '.' and ',' become the point.
bool Interpreter::read_number() {
  std::string collected;
  bool point = false;
  bool exponent = false;
  const auto fail = [this](int code, const std::string& text) {
    set_error(code, UnicodeString(text.c_str()));
    token_.type = TokenType::End;
    position_ = text_.size();
    return false;
  };
  while (position_ < text_.size()) {
    // Checked before every character while text remains, so the error comes once 200 characters
    // are collected, whatever follows.
    if (collected.size() >= kMaxNumberLength) return fail(12, collected);
    const char16_t c = text_[position_];
    if (!exponent && (is_space(c) || c == separator_)) {
      ++position_;
    } else if (!exponent && (c == u'.' || c == u',')) {
      if (point) return fail(1, collected);
      point = true;
      collected += '.';
      ++position_;
    } else if (is_digit(c)) {
      collected += static_cast<char>(c);
      ++position_;
    } else if (!exponent && (c == u'e' || c == u'E')) {
      std::size_t next = position_ + 1;
      std::string mark = "e";
      if (next < text_.size() && (text_[next] == u'+' || text_[next] == u'-')) {
        mark += static_cast<char>(text_[next]);
        ++next;
      }
      if (next >= text_.size() || !is_digit(text_[next])) return fail(1, collected);
      collected += mark;
      exponent = true;
      position_ = next;
    } else {
      break;
    }
  }
  // "012" warns; "0.5" and "0" do not.
  if (collected.size() > 1 && collected[0] == '0' && collected[1] >= '0' && collected[1] <= '9')
    warning_ = Warning{1, UnicodeString(collected.c_str())};
  double value = 0.0;
  // A lone point collects only ".", which from_chars does not read, so the value stays 0.
  std::from_chars(collected.data(), collected.data() + collected.size(), value);
  token_.type = TokenType::Number;
  token_.number = value;
  token_.text = UnicodeString(collected.c_str());
  return true;
}

// Grammar.

double Interpreter::program() {
  // Statements are separated by ';' and the value is that of the last one: "a=2;a*3" gives 6, and
  // "1;" gives 0 from the empty last statement.
  double value = statement();
  for (;;) {
    if (token_.type == TokenType::Semicolon) {
      if (!next_token()) return 0.0;
      value = statement();
    } else if (token_.type == TokenType::End) {
      return value;
    } else {
      // A token left over, as ")" in "1)", is error 1 unless an earlier error is already recorded.
      if (error_.code == 0) set_error(1);
      return value;
    }
  }
}

double Interpreter::statement() {
  if (token_.type == TokenType::End) return 0.0;
  // A name followed by '=' is an assignment: "x=5" stores 5 in the local list, records it as the
  // last assigned value and gives 0. Any other token after the name is pushed back and the name
  // restored, so sum reads the name again.
  if (token_.type == TokenType::Name) {
    const Token name = token_;
    if (!next_token()) return 0.0;
    if (token_.type == TokenType::Assign) {
      if (!next_token()) return 0.0;
      const double value = sum();
      local_.add(name.text, value);
      last_assigned_ = value;
      return 0.0;
    }
    push_token(&token_);
    token_ = name;
  }
  return sum();
}

double Interpreter::sum() {
  double value = term();
  while (token_.type == TokenType::Plus || token_.type == TokenType::Minus) {
    const bool plus = token_.type == TokenType::Plus;
    if (!next_token()) return 0.0;
    const double right = term();
    value = plus ? value + right : value - right;
  }
  return value;
}

double Interpreter::term() {
  double value = factor();
  // The percent sign scales by 0.01 and multiplies by the factor after it: "50 % 200" is 0.5 * 200
  // = 100, and "50%*4" is 2 through the loop below. A lone "50%" is error 1, since a factor must
  // follow.
  if (token_.type == TokenType::Percent) {
    value *= 0.01;
    if (!next_token()) return 0.0;
    if (token_.type != TokenType::Multiply) {
      // The percent sign stands for a multiplication: 50 % 200 is 100.
      double right = factor();
      if (token_.type == TokenType::Percent) {
        right *= 0.01;
        if (!next_token()) return 0.0;
      }
      value *= right;
    }
  }
  while (token_.type == TokenType::Multiply || token_.type == TokenType::Divide) {
    const bool multiply = token_.type == TokenType::Multiply;
    if (!next_token()) return 0.0;
    double right = factor();
    if (token_.type == TokenType::Percent) {
      right *= 0.01;
      if (!next_token()) return 0.0;
    }
    if (multiply) {
      value *= right;
    } else if (right == 0.0) {
      set_error(7);
      value = 0.0;
    } else {
      value /= right;
    }
  }
  return value;
}

double Interpreter::factor() {
  DepthGuard guard(depth_);
  if (guard.too_deep()) {
    stop_too_deep();
    return 0.0;
  }
  const double base = primary();
  if (token_.type != TokenType::Power) return base;
  if (!next_token()) return 0.0;
  // Recursion makes powers group to the right: "2^3^2" is 2^9 = 512.
  const double exponent = factor();
  return std::pow(base, exponent);
}

double Interpreter::primary() {
  if (token_.type != TokenType::LeftParen) return operand();
  if (!next_token()) return 0.0;
  const double value = sum();
  // A missing ')' is error 5, and the value read so far is returned.
  if (token_.type != TokenType::RightParen) {
    set_error(5);
    return value;
  }
  if (!next_token()) return 0.0;
  return value;
}

double Interpreter::operand() {
  switch (token_.type) {
    case TokenType::Number: {
      const double value = token_.number;
      if (!next_token()) return 0.0;
      return value;
    }
    case TokenType::Plus:
    case TokenType::Minus: return signed_operand();
    case TokenType::Sqrt:
    case TokenType::Sin:
    case TokenType::Cos:
    case TokenType::Tan:
    case TokenType::Ctan: return function_call();
    case TokenType::Name: return variable();
    default: set_error(1); return 0.0;
  }
}

// A sign before a number binds tighter than '^': "-2^2" is (-2)^2 = 4. A sign before '(' reads a
// whole factor, so "-(2)^2" is -4.
double Interpreter::signed_operand() {
  DepthGuard guard(depth_);
  if (guard.too_deep()) {
    stop_too_deep();
    return 0.0;
  }
  const bool minus = token_.type == TokenType::Minus;
  if (!next_token()) return 0.0;
  double value;
  switch (token_.type) {
    case TokenType::LeftParen: value = factor(); break;
    case TokenType::Number:
    case TokenType::Plus:
    case TokenType::Minus:
    case TokenType::Name:
    case TokenType::Sqrt:
    case TokenType::Sin:
    case TokenType::Cos:
    case TokenType::Tan:
    case TokenType::Ctan: value = operand(); break;
    default: set_error(1); return 0.0;
  }
  // A zero is returned as it is, so "-0" gives +0, not -0.
  return minus && value != 0.0 ? -value : value;
}

double Interpreter::function_call() {
  const Token function = token_;
  if (!next_token()) return 0.0;
  // A function name must be followed by '(' (error 4), and its argument by ')' (error 5).
  if (token_.type != TokenType::LeftParen) {
    set_error(4, function.text);
    return 0.0;
  }
  if (!next_token()) return 0.0;
  const double argument = sum();
  if (token_.type != TokenType::RightParen) {
    set_error(5);
    return 0.0;
  }
  if (!next_token()) return 0.0;
  // 3.141592653589793 / 180: degrees to radians, after the angle factor.
  const double radians = argument * angle_factor_ * 3.141592653589793 / 180;
  switch (function.type) {
    case TokenType::Sqrt: return std::sqrt(argument);
    case TokenType::Sin: return std::sin(radians);
    case TokenType::Cos: return std::cos(radians);
    case TokenType::Tan: return std::tan(radians);
    default: {
      const double t = std::tan(radians);
      // 1e-12: a tangent this small has no usable reciprocal.
      if (std::fabs(t) < 1e-12) {
        set_error(8, u"ctan", argument);
        return 0.0;
      }
      return 1.0 / t;
    }
  }
}

double Interpreter::variable() {
  UnicodeString name = token_.text;
  if (!next_token()) return 0.0;
  double value = 0.0;
  // A callback answer other than the five listed falls through to the external list, and a name
  // found nowhere is error 6.
  if (local_.get_value(name, value)) return value;
  if (callback_ != nullptr) {
    switch (callback_(name, value, user_data_)) {
      case Found: return value;
      case Locked: set_error(11, name); return 0.0;
      case BadReference: set_error(13, name); return 0.0;
      case InactiveItem: set_error(14, name); return 0.0;
      case MissingBracket: set_error(15); return 0.0;
      default: break;
    }
  }
  if (external_ != nullptr && external_->get_value(name, value)) return value;
  set_error(6, name);
  return 0.0;
}

bool Interpreter::interpret(const UnicodeString& text, double& out) {
  error_ = Error{};
  warning_ = Warning{};
  last_assigned_ = 0.0;
  // An empty text gives 0 and true; the text's own variables are kept between calls.
  if (text.IsEmpty()) {
    out = 0.0;
    return true;
  }
  text_ = text.view();
  position_ = 0;
  has_pushed_ = false;
  depth_ = 0;
  too_deep_ = false;
  try {
    double value = 0.0;
    if (next_token()) value = program();
    out = value;
  } catch (const Error& error) {
    error_ = error;
  } catch (...) {
    // Any exception other than Error becomes error 9.
    error_ = Error{9, {}, 0.0};
  }
  // The view is dropped so that it never outlives the caller's text.
  text_ = {};
  return error_.code == 0;
}

int _matherr(_exception* failure) {
  // With a null record the name is empty and the value 0.
  throw Error{8, UnicodeString(failure != nullptr && failure->name != nullptr ? failure->name : ""),
              failure != nullptr ? failure->arg1 : 0.0};
}

bool expression_silent(const UnicodeString& text, double& out) {
  // A fresh interpreter with no callback or external list: only numbers and the text's own
  // assignments can give values.
  Interpreter interpreter;
  return interpreter.interpret(text, out);
}

bool expression(const UnicodeString& text, double& out) {
  Interpreter interpreter;
  const bool ok = interpreter.interpret(text, out);
  if (!ok) interpreter.display_error();
  return ok;
}

bool is_valid_expression(const UnicodeString& text) {
  double value = 0.0;
  return expression_silent(text, value);
}

}  // namespace interpret
