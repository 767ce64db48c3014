// The plug-in's streams in a zip archive on disk: every entry is listed and read as a
// stream and as a text, also with a password; nothing raises, and no read answers more than was asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/OQFStream.h"
#include "framework/Zip_File.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size);
  const UnicodeString path(file.wide_path());
  FileOQFReader reader(path, u"");
  std::vector<UnicodeString> names;
  reader.get_file_list(names);
  for (const UnicodeString& name : names) {
    // A stream is read whole into what its size declares; sizes beyond a megabyte, up to
    // the cap, only cost the fuzzer time without reaching other code.
    std::string bytes;
    if (reader.begin_read_oqf(name.c_str()) && reader.get_oqf_size() <= (1u << 20))
      read_oqf_stream(reader, name.c_str(), bytes);
  }
  // Without a password, and with the one the seeds' encrypted entries have.
  for (const char* password : {static_cast<const char*>(nullptr), "fuzz"}) {
    Zip_File zip(path, password);
    std::vector<std::string> entry_names;
    for (bool more = zip.goto_first_file(); more; more = zip.goto_next_file()) {
      entry_names.emplace_back(zip.current_file_name());
      char piece[4096];
      while (true) {
        const unsigned long long n = zip.read_current_file(piece, sizeof piece);
        if (n > sizeof piece) std::abort();
        if (n < sizeof piece) break;
      }
      zip.end_read_current_file();
    }
    // By name, after the walk: a look-up moves the current entry to the first of its name.
    for (const std::string& name : entry_names) {
      UnicodeString text;
      zip.read_text_file(name.c_str(), text);
    }
  }
  return 0;
}
