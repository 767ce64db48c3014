// The collision test as XML (the project stream and the library files): any bytes are
// read or refused with an exception of the platform; a test that is read is written and
// read back, and written again as it was written first: every stored field reads back as
// it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "fuzz/stored_text.h"
#include "selection/collision_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  collision::Config test;
  try {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int>(size));
    stream.SetPosition(0);
    test.loadFromStream(&stream);
  } catch (const std::exception&) {
    return 0;
  }
  TMemoryStream written;
  test.saveToStream(&written);
  written.SetPosition(0);
  collision::Config again;
  again.loadFromStream(&written);
  TMemoryStream rewritten;
  again.saveToStream(&rewritten);
  if (fuzz::with_lists_in_order(rewritten.Bytes()) != fuzz::with_lists_in_order(written.Bytes())) std::abort();
  return 0;
}
