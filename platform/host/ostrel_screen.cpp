#include "platform/host/ostrel_screen.h"

#include "platform/win/utf.h"

namespace ostrel {

namespace {

// Writes the bytes on through a buffer of its own.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void put(const char* text) {
    for (; *text != '\0'; ++text) put_byte(*text);
  }
  // The text in UTF-8; an unpaired surrogate becomes U+FFFD, as win::to_utf8 makes it.
  void put(const char16_t* text) {
    for (const char16_t* at = text; at != nullptr && *at != u'\0'; ++at) {
      char32_t c = *at;
      if (win::is_high_surrogate(*at) && win::is_low_surrogate(at[1])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (at[1] - 0xDC00);
        ++at;
      } else if (win::is_high_surrogate(*at) || win::is_low_surrogate(*at)) {
        c = 0xFFFD;
      }
      put_character(c);
    }
  }

 private:
  void put_character(char32_t c) {
    if (c < 0x80) {
      put_byte(static_cast<char>(c));
    } else if (c < 0x800) {
      put_byte(static_cast<char>(0xC0 | (c >> 6)));
      put_byte(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      put_byte(static_cast<char>(0xE0 | (c >> 12)));
      put_byte(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      put_byte(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      put_byte(static_cast<char>(0xF0 | (c >> 18)));
      put_byte(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      put_byte(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      put_byte(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  void put_byte(char byte) {
    if (used_ == sizeof bytes_) flush();
    bytes_[used_++] = byte;
  }
  void flush() {
    std::fwrite(bytes_, 1, used_, out_);
    used_ = 0;
  }

  std::FILE* out_;
  char bytes_[512];
  std::size_t used_ = 0;
};

}  // namespace

void print_message_box(std::FILE* out, const char16_t* text, const char16_t* caption) noexcept {
  {
    Output line(out);
    line.put("ostrel: message box \"");
    line.put(caption);
    line.put("\": ");
    line.put(text);
    line.put("\n");
  }
  std::fflush(out);
}

}  // namespace ostrel
