// A small evaluator of arithmetic texts: numbers, the four operations, powers, percent,
// parentheses, five functions, named variables, assignments and statements separated
// by ";". Property values written as power expressions are read through it.
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "platform/vcl/UnicodeString.h"

namespace interpret {

enum class TokenType : int {
  Sqrt = 0,
  Sin = 1,
  Cos = 2,
  Tan = 3,
  Ctan = 4,
  Name = 5,
  Number = 6,
  Plus = 7,
  Minus = 8,
  Multiply = 9,
  Divide = 10,
  Power = 11,
  Percent = 12,
  Assign = 13,
  LeftParen = 14,
  RightParen = 15,
  Semicolon = 16,
  End = 17,
};

struct Token {
  TokenType type = TokenType::End;
  UnicodeString text;
  double number = 0.0;
};

// An error of evaluation: code (0 none), text argument and value argument. Thrown by
// Variables::add and turned into the interpreter's error.
struct Error {
  int code = 0;
  UnicodeString text;
  double value = 0.0;
};

struct Warning {
  int code = 0;
  UnicodeString text;
};

// Answers of the lookup callback.
enum Result : int { Found = 0, Locked = 2, BadReference = 3, InactiveItem = 4, MissingBracket = 5 };
using LookupCallback = Result (*)(UnicodeString& name, double& value, void* userData);

struct Variable {
  double value = 0.0;
  UnicodeString name;
};

class Variables {
 public:
  explicit Variables(int mode = 0) : mode(mode) {}
  // Inserts a new name, or replaces its value; in mode 1 an existing name throws
  // Error {10, name, 0}.
  void add(const UnicodeString& name, double value);
  Variable* get_variable(const UnicodeString& name);
  bool get_value(const UnicodeString& name, double& value) const;
  void clear() { variables.clear(); }

  int mode;  // 1: names may not be redefined
  std::map<UnicodeString, Variable> variables;
};

// The default comment characters: a comment runs from "{" to "}".
extern const UnicodeString CommentChars;

// Deepest nesting that a text may use: the text is the first level, and each
// parenthesis, function, sign and power goes one deeper (a sign before a parenthesis
// three: the sign, the bracketed factor and what the brackets hold), so 255 nested
// parentheses read and 85 nested "-(". Deeper texts fail with error 1 instead of
// exhausting the stack.
inline constexpr int kMaxNesting = 256;

class Interpreter {
 public:
  explicit Interpreter(Variables* vars = nullptr, const char16_t* comments = nullptr);
  Interpreter(LookupCallback callback, void* userData, Variables* vars, const char16_t* comments = nullptr);
  Interpreter(LookupCallback callback, void* userData, const char16_t* comments = nullptr);

  // Evaluates the text; true on success with out = the value of the last statement.
  // On failure out holds the partial result, or is left unchanged after a thrown error.
  bool interpret(const UnicodeString& text, double& out);

  // Shows the error in the error display (see set_error_display).
  void display_error() const;
  // {code, formatted message, 0}.
  Error get_error() const;
  // {code, formatted warning}.
  Warning get_warning() const;
  double last_assigned() const { return last_assigned_; }

  void set_separator(char16_t c) { separator_ = c; }
  void set_angle_factor(double factor) { angle_factor_ = factor; }
  void clear_local_var_list() { local_.clear(); }
  void add_local_var(const UnicodeString& name, double value) { local_.add(name, value); }
  void push_token(const Token* t);

 private:
  void init(LookupCallback callback, void* userData, Variables* vars, const char16_t* comments);
  bool next_token();
  bool read_number();
  bool read_name();
  void set_error(int code, const UnicodeString& text = {}, double value = 0.0);
  void stop_too_deep();

  double program();
  double statement();
  double sum();
  double term();
  double factor();
  double primary();
  double operand();
  double signed_operand();
  double function_call();
  double variable();

  Token token_;
  // The text being interpreted, seen where it is (it may be as long as a rule's value);
  // set only within interpret.
  std::u16string_view text_;
  std::size_t position_ = 0;
  double angle_factor_ = 1.0;
  char16_t separator_ = u' ';
  Token pushed_;
  bool has_pushed_ = false;
  Error error_;
  Warning warning_;
  Variables local_;
  Variables* external_ = nullptr;
  LookupCallback callback_ = nullptr;
  void* user_data_ = nullptr;
  double last_assigned_ = 0.0;
  char16_t comment_open_ = u'{';
  char16_t comment_close_ = u'}';
  int depth_ = 0;
  bool too_deep_ = false;
};

// The record of a failing mathematical function: its kind, name and arguments.
struct _exception {
  int type = 0;
  const char* name = nullptr;
  double arg1 = 0.0;
  double arg2 = 0.0;
  double retval = 0.0;
};

// Throws Error {8, the function's name, its first argument}. Nothing registers it with
// the mathematics library, so a domain error there gives a not-a-number or infinite
// result instead.
[[noreturn]] int _matherr(_exception* failure);

// Evaluates the text without showing anything; true with out = the value on success.
bool expression_silent(const UnicodeString& text, double& out);
// The same, showing the error through the error display on failure.
bool expression(const UnicodeString& text, double& out);
bool is_valid_expression(const UnicodeString& text);

// Where display_error shows its message (text, caption "Błąd"); the application installs
// its error box. Without one nothing is shown.
using ErrorDisplay = std::function<void(const UnicodeString& message, const UnicodeString& caption)>;
void set_error_display(ErrorDisplay display);

// The message of an error or warning code with its arguments; the empty text for 0 and
// unknown codes.
UnicodeString error_message(int code, const UnicodeString& text, double value);
UnicodeString warning_message(int code, const UnicodeString& text);

}  // namespace interpret
