// Scene files of the stand-in host: any bytes are read as a file or refused with
// SceneError, and a scene that is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/host/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size);
  ostrel::Model model;
  try {
    model = ostrel::read_scene_file(file.path());
  } catch (const ostrel::SceneError&) {
    return 0;
  }
  const ostrel::Model again = ostrel::read_scene_text(ostrel::write_scene_text(model), "again.json");
  if (again.objects.size() != model.objects.size() || again.types.size() != model.types.size()) std::abort();
  return 0;
}
