// The host's language files: any bytes are read as texts or refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ostrel::Texts texts;
  ostrel::parse_language_file(std::string_view(reinterpret_cast<const char*>(data), size), texts);
  return 0;
}
