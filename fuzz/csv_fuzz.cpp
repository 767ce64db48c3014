// CSV files and lines: any bytes are read record by record, each record cut into fields
// read as text and numbers, under both quote rules, with and without continuation lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Csv_Buffer.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size);
  for (int mode = 0; mode < 4; ++mode) {
    auto csv = std::make_unique<Csv_File>(mode < 2 ? ',' : ';', mode % 2 == 1);
    csv->continuation = mode == 3;
    if (!csv->open_file(file.wide_path().c_str())) return 0;
    while (csv->get_line())
      for (int i = 0; i <= csv->field_count(); ++i) {
        csv->get_int(i, 0);
        csv->get_double(i, 0.0);
      }
  }
  auto line = std::make_unique<Csv_Buffer>(',', false);
  line->copy_into_buffer(std::string(reinterpret_cast<const char*>(data), size).c_str());
  return 0;
}
