// The collision test as XML (the project stream and the library files): any bytes are
// read or refused with an exception of the platform; a test that is read is written and
// read back.
#include <cstddef>
#include <cstdint>
#include <exception>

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
  return 0;
}
