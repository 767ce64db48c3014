// Project files of the stand-in host: any bytes are read (a stream that cannot be read
// left out) or refused with ProjectError or SceneError.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size);
  try {
    ostrel::read_project(file.path());
  } catch (const ostrel::ProjectError&) {
  } catch (const ostrel::SceneError&) {
  }
  return 0;
}
