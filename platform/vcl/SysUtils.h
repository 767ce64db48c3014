// The VCL's exception classes: an exception carries its message as wide text, and
// what() gives the same message in UTF-8; a message quotes a piece of a text, not more.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/vcl/UnicodeString.h"

class Exception : public std::exception {
 public:
  explicit Exception(const UnicodeString& message) : Message(message), utf8_(to_utf8(message)) {}
  const char* what() const noexcept override { return utf8_.c_str(); }

  UnicodeString Message;

 private:
  std::string utf8_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// A thread that the system cannot start.
class EThread : public Exception {
 public:
  using Exception::Exception;
};

// The most characters of a text that a message quotes: enough to tell the text, few
// enough that no message copies a long one (a document's value may fill megabytes).
inline constexpr int kMaxQuotedLength = 40;
// The piece of a text that a message quotes: the whole text when it holds at most
// kMaxQuotedLength characters (UTF-16 code units), otherwise its first ones, no surrogate
// pair cut in two, and an ellipsis.
UnicodeString quoted_piece(std::u16string_view text);
