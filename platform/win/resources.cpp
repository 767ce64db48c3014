// The resource table: one entry per module, name and type, each holding its bytes. An
// entry keeps its address while it is registered, so that a found resource stays valid.
#include "platform/win/resources.h"

#include <list>
#include <mutex>

struct ResourceEntry {
  HMODULE module;
  std::u16string name;  // "#id" for a number, else the name in upper case
  std::u16string type;
  std::string bytes;
};

namespace {

// The key of a name or type: numbers as "#id" (the form Windows also accepts as text),
// texts in ASCII upper case.
std::u16string key_of(const char16_t* name) {
  if (IS_INTRESOURCE(name)) {
    std::u16string key = u"#";
    for (char c : std::to_string(reinterpret_cast<std::uintptr_t>(name))) key += static_cast<char16_t>(c);
    return key;
  }
  std::u16string key(name);
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

struct Table {
  std::mutex mutex;
  std::list<ResourceEntry> entries;

  std::list<ResourceEntry>::iterator find(HMODULE module, const std::u16string& name, const std::u16string& type) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->module == module && it->name == name && it->type == type) return it;
    return entries.end();
  }
};

Table& table() {
  static Table resources;
  return resources;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, const char16_t* name, const char16_t* type) {
  if (name == nullptr || type == nullptr) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.find(module, key_of(name), key_of(type));
  return it == t.entries.end() ? nullptr : &*it;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

void* LockResource(HGLOBAL data) {
  return data != nullptr ? static_cast<ResourceEntry*>(data)->bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource != nullptr ? static_cast<DWORD>(resource->bytes.size()) : 0;
}

namespace win {

void register_resource(HMODULE module, const char16_t* name, const char16_t* type, std::string bytes) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.find(module, key_of(name), key_of(type));
  if (it != t.entries.end()) it->bytes = std::move(bytes);
  else t.entries.push_back({module, key_of(name), key_of(type), std::move(bytes)});
}

void unregister_resource(HMODULE module, const char16_t* name, const char16_t* type) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.find(module, key_of(name), key_of(type));
  if (it != t.entries.end()) t.entries.erase(it);
}

}  // namespace win
