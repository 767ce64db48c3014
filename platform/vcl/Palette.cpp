// The palette registry: pages by name, each an ordered list of class names.
#include "platform/vcl/Palette.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct Palette {
  std::mutex mutex;
  std::map<std::u16string, std::vector<std::string>> pages;
};

// Static storage never destroyed: a library unloaded late may still register.
Palette& palette() {
  static auto* instance = new Palette;
  return *instance;
}

}  // namespace

void RegisterComponents(const UnicodeString& page, std::initializer_list<const char*> class_names) {
  Palette& p = palette();
  std::lock_guard lock(p.mutex);
  auto& list = p.pages[std::u16string(page.c_str())];
  for (const char* name : class_names)
    if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
}

std::vector<std::string> RegisteredComponents(const UnicodeString& page) {
  Palette& p = palette();
  std::lock_guard lock(p.mutex);
  const auto it = p.pages.find(std::u16string(page.c_str()));
  return it == p.pages.end() ? std::vector<std::string>() : it->second;
}
