/*
 * Maps an address to the base of its loaded module through dladdr, and a module back to its file
 * path; the null handle is resolved through /proc/self/exe instead.
 */
#include "platform/win/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/win/utf.h"

namespace win {

HINSTANCE module_of(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

std::u16string module_file_name(HINSTANCE module) {
  std::string path;
  if (module == nullptr) {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the returned length bounds the copy below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    path.assign(buffer, static_cast<std::size_t>(length));
  } else {
    Dl_info info;
    if (dladdr(module, &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    // realpath resolves symbolic links; when it fails, the name the loader recorded is answered.
    path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  }
  return from_utf8(path);
}

}  // namespace win
