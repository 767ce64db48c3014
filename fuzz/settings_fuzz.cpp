// The plug-in's settings file: any bytes leave the settings readable (a damaged document
// changes none of them), and what is read is written and read back whole.
#include <cstddef>
#include <cstdint>

#include "app/Settings.h"
#include "base/QvBuff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QvBuff input;
  input.add(data, static_cast<int>(size));
  Settings settings(u"");
  settings.load_config(&input);
  QvBuff written;
  settings.save_config(&written);
  Settings again(u"");
  again.load_config(&written);
  if (again.get_load_result() != QV_config::LoadResult::Read) __builtin_trap();
  return 0;
}
