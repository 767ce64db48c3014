// The registry store (registry.dat): any bytes read as a store, or as an empty one when
// damaged, without raising; the plan chart's key and its values are read as the chart
// reads them; then a value is written into that key, which writes the whole store anew:
// the value reads back as written, and every key asked for that the store held is kept.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "platform/vcl/Registry.h"

namespace {

// The plan chart's key first; names to ask for are what the seeds hold.
const char16_t* const kKeys[] = {u"Software\\Tarnvell\\Common", u"Software", u"Software\\Tarnvell\\Common\\Plan"};
const char16_t* const kValues[] = {u"layout", u"Plan", u"Collisions", u""};

// The file of the store, which the registry finds by OSTREL_REGISTRY_FILE.
const std::string& storeFile() {
  static const std::string file = [] {
    std::string path = fuzz::scratch_folder() + "/registry.dat";
    setenv("OSTREL_REGISTRY_FILE", path.c_str(), 1);
    return path;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file(storeFile(), data, size);
  std::vector<bool> held;
  for (const char16_t* key : kKeys) held.push_back(TRegistry().KeyExists(key));
  {
    TRegistry registry;
    if (registry.OpenKey(kKeys[0], false)) {
      for (const char16_t* name : kValues) {
        const int bytes = registry.GetDataSize(name);
        if (registry.ValueExists(name) != (bytes >= 0)) std::abort();
        if (bytes < 0) continue;
        std::vector<std::uint8_t> value(static_cast<std::size_t>(bytes));
        try {
          if (registry.ReadBinaryData(name, value.data(), bytes) != bytes) std::abort();
        } catch (const ERegistryException&) {
          // a value of another type
        }
      }
    }
  }
  // A value of the input's first bytes, as the chart saves a layout.
  const std::vector<std::uint8_t> written(data, data + std::min<std::size_t>(size, 48));
  TRegistry writer;
  if (!writer.OpenKey(kKeys[0], true)) std::abort();
  writer.WriteBinaryData(u"fuzz", written.data(), static_cast<int>(written.size()));
  TRegistry reader;
  if (!reader.OpenKey(kKeys[0], false) || reader.GetDataSize(u"fuzz") != static_cast<int>(written.size())) std::abort();
  std::vector<std::uint8_t> read(written.size());
  if (reader.ReadBinaryData(u"fuzz", read.data(), static_cast<int>(read.size())) != static_cast<int>(read.size()) ||
      read != written)
    std::abort();
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i] && !TRegistry().KeyExists(kKeys[i])) std::abort();
  return 0;
}
