#include "platform/host/input_files.h"

#include "platform/win/utf.h"

namespace ostrel {

bool is_utf8(std::string_view bytes) {
  // Malformed input becomes U+FFFD on the way in, so it does not come back the same.
  return win::to_utf8(win::from_utf8(bytes)) == bytes;
}

}  // namespace ostrel
