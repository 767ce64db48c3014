// The desktop entry of a file's default program: any bytes as the entry that the desktop's
// handler names for a file (a stand-in of xdg-mime names "fuzz.desktop" for every file),
// read by FindExecutableW as it finds the program: the program of its Exec line, at most
// MAX_PATH characters with the terminator, or none.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/scratch_folder.h"
#include "platform/win/shellapi.h"
#include "platform/win/utf.h"

namespace {

struct Desktop {
  Desktop() : folder(fuzz::scratch_folder()) {
    std::filesystem::create_directories(folder + "/bin");
    std::filesystem::create_directories(folder + "/data/applications");
    write(folder + "/bin/xdg-mime",
          "#!/bin/sh\ncase \"$2\" in filetype) echo text/plain ;; default) echo fuzz.desktop ;; esac\n");
    if (::chmod((folder + "/bin/xdg-mime").c_str(), 0755) != 0) std::abort();
    write(folder + "/report.txt", "text");
    // Only the stand-in is found on the path, and only the folder's entries are read.
    setenv("PATH", (folder + "/bin").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "/none").c_str(), 1);
    report = win::from_utf8(folder + "/report.txt");
    entry = folder + "/data/applications/fuzz.desktop";
  }
  static void write(const std::string& path, const std::string& text) {
    fuzz::write_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  std::string folder;
  std::u16string report;
  std::string entry;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Desktop desktop;
  fuzz::write_file(desktop.entry, data, size);
  char16_t program[MAX_PATH + 1];
  std::fill(program, program + MAX_PATH + 1, u'x');
  const long answer = win::shell_result(FindExecutableW(desktop.report.c_str(), nullptr, program));
  const std::size_t length = std::u16string_view(program, MAX_PATH).find(u'\0');
  if (length == std::u16string_view::npos || program[MAX_PATH] != u'x') std::abort();
  if (answer == 42 ? length == 0 : answer != SE_ERR_NOASSOC || length != 0) std::abort();
  return 0;
}
