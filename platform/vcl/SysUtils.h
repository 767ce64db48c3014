// The VCL's exception classes: an exception carries its message as wide text, and
// what() gives the same message in UTF-8.
#pragma once

#include <exception>
#include <string>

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
