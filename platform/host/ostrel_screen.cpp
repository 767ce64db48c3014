/*
 * Prints a message box's line through a 512-byte buffer held inside the writer object, turning the
 * UTF-16 text into UTF-8 one character at a time, so printing allocates nothing. The buffer is
 * written out when it fills and when the writer is destroyed. print_message_box then flushes the
 * stream so the line appears at once.
 */
#include "platform/host/ostrel_screen.h"

#include <cstddef>
#include <string_view>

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
  // The text in UTF-8, as win::to_utf8 makes it.
  void put(const char16_t* text) {
    const std::u16string_view characters = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    for (std::size_t i = 0; i < characters.size(); ++i) {
      // Four bytes is the most that one UTF-8 character takes.
      char bytes[4];
      const std::size_t count = win::put_utf8(win::character_at(characters, i), bytes);
      for (std::size_t k = 0; k < count; ++k) put_byte(bytes[k]);
    }
  }

 private:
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
  // The inner block ends the writer's life first, so its last bytes reach the stream before the
  // flush.
  std::fflush(out);
}

}  // namespace ostrel
