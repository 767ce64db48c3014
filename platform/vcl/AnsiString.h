// The VCL's narrow string: bytes of the system's code page (Windows-1250), numbered
// from 1, with the few members the base library uses.
#pragma once

#include <string>

#include "platform/vcl/UnicodeString.h"

class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* text) : text_(text != nullptr ? text : "") {}
  AnsiString(std::string text) : text_(std::move(text)) {}
  // Wide text converted to the system's code page.
  explicit AnsiString(const UnicodeString& text) : text_(to_ansi(text)) {}

  const char* c_str() const { return text_.c_str(); }
  char* data() { return text_.data(); }
  const std::string& str() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void SetLength(int length) { text_.resize(static_cast<std::size_t>(length < 0 ? 0 : length)); }
  char operator[](int index) const { return text_[static_cast<std::size_t>(index - 1)]; }
  char& operator[](int index) { return text_[static_cast<std::size_t>(index - 1)]; }

  friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};
