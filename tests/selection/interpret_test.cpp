/*
 * Tests the expression interpreter: how expressions evaluate, the error and warning codes and
 * texts, the error display hook, variable lookup through a callback and an outside table, the
 * nesting and length caps, and the math-error hook. Each test uses either a fresh Interpreter,
 * whose `interpret` returns success and leaves its error and warning to be read with `get_error`
 * and `get_warning`, or the free functions `expression` and `expression_silent`.
 */
#include "selection/interpret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using interpret::Interpreter;

// One row of the table: the text, whether `interpret` should succeed, the expected result, and the
// expected error code, with 0 for none.
struct Case {
  const char* name;
  const char16_t* text;
  bool ok;
  double value;
  int error;
};

TEST(Interpreter, EvaluatesTheDocumentedCases) {
  const Case cases[] = {
      {"power is right-associative", u"2^3^2", true, 512, 0},
      {"parenthesised power", u"(2^3)^2", true, 64, 0},
      {"product before sum", u"2*3+4", true, 10, 0},
      {"sum after product", u"2+3*4", true, 14, 0},
      {"percent as multiplication", u"10 % 50", true, 5, 0},
      {"percent of a product", u"200 * 5%", true, 10, 0},
      {"percent before a star", u"50 % * 2", true, 1, 0},
      {"percent alone", u"50%", false, 0, 1},
      {"division by zero", u"1/0", false, 0, 7},
      {"missing bracket wins over division by zero", u"(1/0", false, 0, 5},
      {"grouped digits and decimal comma", u"1 000,5", true, 1000.5, 0},
      {"two decimal points", u"1.2.3", false, 0, 1},
      {"leading zero", u"012", true, 12, 0},
      {"comment before", u"{note} 3", true, 3, 0},
      {"unterminated comment", u"3 {note", true, 3, 0},
      {"assignment then use", u"a = 5; a", true, 5, 0},
      {"assignment alone", u"x = 5", true, 0, 0},
      {"trailing semicolon", u"1;", true, 0, 0},
      {"unknown variable", u"a", false, 0, 6},
      {"unknown operator", u"2 # 3", false, 0, 2},
      {"function without bracket", u"sqrt 4", false, 0, 4},
      {"square root", u"sqrt(16)", true, 4, 0},
      {"ctan of zero", u"ctan(0)", false, 0, 8},
      {"minus binds before power", u"-2^2", true, 4, 0},
      {"minus before a bracket", u"-(2)^2", true, -4, 0},
      {"unary plus", u"+3", true, 3, 0},
      {"empty", u"", true, 0, 0},
      {"exponent", u"1e3", true, 1000, 0},
      {"broken exponent", u"1e", false, 0, 1},
      // A character beyond U+00FF is no letter here, even where its low byte would be one.
      {"character beyond Latin-1", u"2\u01413", false, 0, 2},
  };
  // Each row gets a new Interpreter so that no variable or error carries over. `out` starts at
  // -99, so a row that expects a value shows it was actually written.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Interpreter interpreter;
    double out = -99;
    EXPECT_EQ(interpreter.interpret(row.text, out), row.ok);
    EXPECT_EQ(interpreter.get_error().code, row.error);
    // The output is compared only on success or error 1. The error-1 rows expect 0, so even a
    // number-format failure must overwrite -99, while other errors leave `out` unchecked.
    if (row.ok || row.error == 1) {
      EXPECT_DOUBLE_EQ(out, row.value);
    }
  }
}

TEST(Interpreter, SineOfThirtyDegreesInDoublePrecision) {
  double out = 0;
  // The argument is taken in degrees. The exact double is compared with EXPECT_EQ:
  // 0.49999999999999994 is the nearest double below 0.5, not 0.5 itself.
  ASSERT_TRUE(interpret::expression_silent(u"sin(30)", out));
  EXPECT_EQ(out, 0.49999999999999994);
}

TEST(Interpreter, PartialResultAfterAMissingOperand) {
  double out = 0;
  // The call fails, yet `out` still holds the 2 read before the missing operand.
  EXPECT_FALSE(interpret::expression_silent(u"2+", out));
  EXPECT_EQ(out, 2);
}

TEST(Interpreter, MessagesAndWarnings) {
  Interpreter interpreter;
  double out = 0;
  EXPECT_FALSE(interpreter.interpret(u"1/0", out));
  // Each text embeds what failed: the operator, the function name, the variable, or ctan's
  // argument printed with six decimals.
  EXPECT_EQ(interpreter.get_error().text, UnicodeString(u"Dzielenie przez zero"));
  EXPECT_FALSE(interpreter.interpret(u"ctan(0)", out));
  EXPECT_EQ(interpreter.get_error().text, UnicodeString(u"Błędny argument funkcji: ctan(0.000000)"));
  EXPECT_FALSE(interpreter.interpret(u"2 # 3", out));
  EXPECT_EQ(interpreter.get_error().text, UnicodeString(u"Nieznany operator arytmetyczny: #"));
  EXPECT_FALSE(interpreter.interpret(u"sqrt 4", out));
  EXPECT_EQ(interpreter.get_error().text, UnicodeString(u"Niepoprawny zapis funkcji: sqrt()"));
  EXPECT_FALSE(interpreter.interpret(u"abc", out));
  EXPECT_EQ(interpreter.get_error().text, UnicodeString(u"Niezdefiniowana zmienna: abc"));
  EXPECT_TRUE(interpreter.interpret(u"012", out));
  // A leading zero succeeds but raises warning 1. The next call clears it back to 0.
  EXPECT_EQ(interpreter.get_warning().code, 1);
  EXPECT_EQ(interpreter.get_warning().text, UnicodeString(u"Prawdopodobnie błędny zapis liczby: 012"));
  EXPECT_TRUE(interpreter.interpret(u"12", out));
  EXPECT_EQ(interpreter.get_warning().code, 0);
  // A message text never acts as a format of its own.
  EXPECT_EQ(interpret::error_message(6, u"%s%lf", 1.0), UnicodeString(u"Niezdefiniowana zmienna: %s%lf"));
}

TEST(Interpreter, ExpressionShowsItsErrorThroughTheDisplay) {
  std::vector<std::u16string> shown;
  // The display gets the caption and the message. Only `expression` calls it, and only on failure,
  // so "1+1" adds nothing and "1/0" adds one entry. It is reset to nullptr before `shown` goes out
  // of scope.
  interpret::set_error_display([&shown](const UnicodeString& message, const UnicodeString& caption) {
    shown.push_back(caption.str() + u": " + message.str());
  });
  double out = 0;
  EXPECT_TRUE(interpret::expression(u"1+1", out));
  EXPECT_FALSE(interpret::expression(u"1/0", out));
  interpret::set_error_display(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], u"Błąd: Dzielenie przez zero");
  // An unmatched bracket makes the text invalid.
  EXPECT_FALSE(interpret::is_valid_expression(u"(1"));
  EXPECT_TRUE(interpret::is_valid_expression(u"(1)"));
}

// Resolves "pi" to 3 and reports "locked" as Locked. Any other name returns result 1: "w" is then
// found in the outside table, while an unknown name gives error 6.
interpret::Result lookup(UnicodeString& name, double& value, void*) {
  if (name == UnicodeString(u"pi")) {
    value = 3.0;
    return interpret::Found;
  }
  if (name == UnicodeString(u"locked")) return interpret::Locked;
  return static_cast<interpret::Result>(1);
}

TEST(Interpreter, VariablesFromTheCallbackAndOutside) {
  interpret::Variables outside;
  outside.add(u"w", 2.5);
  Interpreter interpreter(lookup, nullptr, &outside);
  double out = 0;
  // pi from the callback times w from the outside table: 3 × 2.5 = 7.5.
  EXPECT_TRUE(interpreter.interpret(u"pi * w", out));
  EXPECT_EQ(out, 7.5);
  EXPECT_FALSE(interpreter.interpret(u"locked", out));
  EXPECT_EQ(interpreter.get_error().code, 11);
  EXPECT_FALSE(interpreter.interpret(u"other", out));
  EXPECT_EQ(interpreter.get_error().code, 6);
  // The assignment stores x inside the interpreter, so x * w = 4 × 2.5 = 10, and `last_assigned`
  // reports the 4.
  EXPECT_TRUE(interpreter.interpret(u"x = 4; x * w", out));
  EXPECT_EQ(out, 10);
  EXPECT_EQ(interpreter.last_assigned(), 4);

  // In mode 1 a second `add` of the same name throws Error with code 10.
  interpret::Variables fixed(1);
  fixed.add(u"a", 1);
  try {
    fixed.add(u"a", 2);
    FAIL() << "a redefinition in mode 1 must throw";
  } catch (const interpret::Error& error) {
    EXPECT_EQ(error.code, 10);
  }
}

TEST(Interpreter, DeepNestingFailsCleanly) {
  // 100000 repetitions of each unit pass the nesting cap. Each must end in error 1 rather than
  // recursing without limit.
  for (const char16_t* unit : {u"(", u"-", u"2^"}) {
    SCOPED_TRACE(to_utf8(unit));
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += unit;
    text += u"1";
    double out = 0;
    Interpreter interpreter;
    EXPECT_FALSE(interpreter.interpret(text, out));
    EXPECT_EQ(interpreter.get_error().code, 1);
  }
  // 100 levels is well within the cap and must still evaluate.
  std::u16string nested;
  for (int i = 0; i < 100; ++i) nested += u"(";
  nested += u"7";
  for (int i = 0; i < 100; ++i) nested += u")";
  double out = 0;
  EXPECT_TRUE(interpret::expression_silent(nested, out));
  EXPECT_EQ(out, 7);
}

// The nesting that a text may use, as the README's caps table states it: the text is the
// first level, and each parenthesis, function, sign and power one more, a sign before a
// parenthesis three (the sign, the bracketed factor and what the brackets hold).
TEST(Interpreter, NestingStopsAtTheDocumentedDepth) {
  // `open` and `close` are repeated `depth` times around a 1; `deepest` is the last depth
  // accepted.
  struct Shape {
    const char* name;
    const char16_t* open;
    const char16_t* close;
    int deepest;
  };
  // "-(" costs three levels each, so 85 × 3 = 255, matching the other rows' 255.
  const Shape shapes[] = {
      {"parentheses", u"(", u")", 255},
      {"functions", u"sqrt(", u")", 255},
      {"signs", u"-", u"", 255},
      {"powers", u"1^", u"", 255},
      {"signs before parentheses", u"-(", u")", 85},
  };
  // For example, signs at depth 3 build "---1", and parentheses at depth 2 build "((1))".
  const auto nested = [](const Shape& shape, int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) text += shape.open;
    text += u"1";
    for (int i = 0; i < depth; ++i) text += shape.close;
    return text;
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    double out = 0;
    EXPECT_TRUE(interpret::expression_silent(nested(shape, shape.deepest), out));
    // `abs` is used because an odd number of minus signs yields -1. Powers of 1 and bracketed 1
    // stay 1.
    EXPECT_EQ(std::abs(out), 1);
    EXPECT_FALSE(interpret::expression_silent(nested(shape, shape.deepest + 1), out));
  }
}

TEST(Interpreter, MathErrorsBecomeError8) {
  // The record mirrors the C runtime's math-error structure. `_matherr` turns it into a thrown
  // Error with code 8, and the text shows the argument with six decimals.
  interpret::_exception failure;
  failure.name = "sqrt";
  failure.arg1 = -1;
  try {
    interpret::_matherr(&failure);
  } catch (const interpret::Error& error) {
    EXPECT_EQ(error.code, 8);
    EXPECT_EQ(interpret::error_message(error.code, error.text, error.value),
              UnicodeString(u"Błędny argument funkcji: sqrt(-1.000000)"));
  }
}

TEST(Interpreter, OverlongNamesAndNumbersAreRefused) {
  double out = 0;
  Interpreter interpreter;
  // A 300-letter name is refused with error 1 rather than reported as unknown variable 6. 250
  // digits are refused with error 12.
  EXPECT_FALSE(interpreter.interpret(std::u16string(300, u'a'), out));
  EXPECT_EQ(interpreter.get_error().code, 1);
  EXPECT_FALSE(interpreter.interpret(std::u16string(250, u'1'), out));
  EXPECT_EQ(interpreter.get_error().code, 12);
}

}  // namespace
