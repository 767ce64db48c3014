// Scene files of the stand-in host: any bytes are read or refused with SceneError, and
// a scene that is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ostrel::Model model;
  try {
    model = ostrel::read_scene_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const ostrel::SceneError&) {
    return 0;
  }
  const ostrel::Model again = ostrel::read_scene_text(ostrel::write_scene_text(model), "again.json");
  if (again.objects.size() != model.objects.size() || again.types.size() != model.types.size()) std::abort();
  return 0;
}
