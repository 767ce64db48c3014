// Selector files of the libraries: any bytes are read or refused (false); a selector
// that is read is written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "selection/predicate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  predicate::Selector selector;
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  if (!selector.loadFromStream(&stream)) return 0;
  TMemoryStream written;
  if (!selector.saveToStream(&written)) std::abort();
  written.SetPosition(0);
  predicate::Selector again;
  if (!again.loadFromStream(&written)) std::abort();
  return 0;
}
