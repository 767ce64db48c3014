// The VCL's wide string: UTF-16 text (std::u16string inside) with the VCL's 1-based
// indexing and the members the plug-in's code uses. Narrow text converts through the
// system's code page, Windows-1250.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class UnicodeString {
 public:
  UnicodeString() = default;
  UnicodeString(const char16_t* text) : text_(text != nullptr ? text : u"") {}
  UnicodeString(const char16_t* text, int length) : text_(text != nullptr ? std::u16string(text, length) : u"") {}
  UnicodeString(std::u16string text) : text_(std::move(text)) {}
  UnicodeString(std::u16string_view text) : text_(text) {}
  UnicodeString(char16_t c) : text_(1, c) {}
  // Narrow text in the system's code page.
  UnicodeString(const char* text);
  UnicodeString(const std::string& text) : UnicodeString(text.c_str()) {}
  // Decimal text of a number, as the VCL writes it.
  explicit UnicodeString(int value);
  explicit UnicodeString(unsigned value);
  explicit UnicodeString(long long value);
  explicit UnicodeString(unsigned long long value);
  explicit UnicodeString(double value);

  const char16_t* c_str() const { return text_.c_str(); }
  const char16_t* w_str() const { return text_.c_str(); }
  const std::u16string& str() const { return text_; }
  std::u16string_view view() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }

  // Characters are numbered from 1.
  char16_t operator[](int index) const { return text_[static_cast<std::size_t>(index - 1)]; }
  char16_t& operator[](int index) { return text_[static_cast<std::size_t>(index - 1)]; }

  // The count characters from the 1-based start; clipped to the text.
  UnicodeString SubString(int start, int count) const;
  // The 1-based place of the first occurrence of the text; 0 when it does not occur.
  int Pos(const UnicodeString& sub) const;
  // The 1-based place of the last occurrence of any of the characters; 0 when none does.
  int LastDelimiter(const UnicodeString& delimiters) const;
  UnicodeString& Delete(int start, int count);
  UnicodeString& Insert(const UnicodeString& text, int index);
  void SetLength(int length) { text_.resize(static_cast<std::size_t>(length < 0 ? 0 : length)); }
  UnicodeString UpperCase() const;
  UnicodeString LowerCase() const;
  UnicodeString Trim() const;
  UnicodeString TrimLeft() const;
  UnicodeString TrimRight() const;
  // The whole number that the text holds (decimal, blanks around it and one sign before
  // it allowed); throws EConvertError when it holds none or one outside int's range, in
  // the 32-bit build as in the 64-bit one.
  int ToInt() const;
  // ToInt, or the fallback where ToInt throws.
  int ToIntDef(int fallback) const;
  double ToDouble() const;

  UnicodeString& operator+=(const UnicodeString& other) {
    text_ += other.text_;
    return *this;
  }
  UnicodeString& operator+=(char16_t c) {
    text_ += c;
    return *this;
  }
  friend UnicodeString operator+(UnicodeString left, const UnicodeString& right) { return left += right; }
  friend UnicodeString operator+(const char16_t* left, const UnicodeString& right) { return UnicodeString(left) += right; }
  friend bool operator==(const UnicodeString& a, const UnicodeString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const UnicodeString& a, const UnicodeString& b) { return a.text_ != b.text_; }
  friend bool operator<(const UnicodeString& a, const UnicodeString& b) { return a.text_ < b.text_; }
  friend bool operator>(const UnicodeString& a, const UnicodeString& b) { return a.text_ > b.text_; }
  friend bool operator<=(const UnicodeString& a, const UnicodeString& b) { return a.text_ <= b.text_; }
  friend bool operator>=(const UnicodeString& a, const UnicodeString& b) { return a.text_ >= b.text_; }

 private:
  std::u16string text_;
};

using String = UnicodeString;

// Text for people reading test output and logs: UTF-8.
std::string to_utf8(const UnicodeString& text);
UnicodeString from_utf8(std::string_view text);
// Narrow text in the system's code page.
std::string to_ansi(const UnicodeString& text);

template <>
struct std::hash<UnicodeString> {
  std::size_t operator()(const UnicodeString& text) const noexcept { return std::hash<std::u16string>{}(text.str()); }
};
