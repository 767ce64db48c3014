// The registry store: every key of the current user with its values, read whole from
// one file for each operation and written back whole through a temporary file that is
// renamed into place. A file that cannot be read as a store reads as an empty store.
#include "platform/vcl/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/win/file_replace.h"
#include "platform/win/known_folders.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

namespace {

// The registry's type of raw-bytes values.
constexpr std::uint32_t kRegBinary = 3;
// The longest component of a key name the system accepts.
constexpr std::size_t kMaxKeyComponent = 255;
// A store larger than this is not a store this class wrote: it reads as damaged.
constexpr std::uint64_t kMaxStoreBytes = 64u << 20;
constexpr char kMagic[8] = {'O', 'S', 'T', 'R', 'E', 'G', '0', '1'};

struct Value {
  UnicodeString name;
  std::uint32_t type = kRegBinary;
  std::vector<std::uint8_t> data;
};

struct Key {
  UnicodeString name;
  // By the upper-case name: value names, like key names, ignore case.
  std::map<UnicodeString, Value> values;
};

// By the upper-case full name.
using Store = std::map<UnicodeString, Key>;

UnicodeString fold(const UnicodeString& name) { return name.UpperCase(); }

// Reads the store's bytes; every length is checked against what is left.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool u32(std::uint32_t& v) {
    if (bytes_.size() - at_ < 4) return false;
    v = byte(at_) | byte(at_ + 1) << 8 | byte(at_ + 2) << 16 | byte(at_ + 3) << 24;
    at_ += 4;
    return true;
  }
  bool text(UnicodeString& out) {
    std::uint32_t units = 0;
    if (!u32(units) || (bytes_.size() - at_) / 2 < units) return false;
    std::u16string s(units, u'\0');
    for (std::uint32_t i = 0; i < units; ++i, at_ += 2)
      s[i] = static_cast<char16_t>(byte(at_) | byte(at_ + 1) << 8);
    out = UnicodeString(std::move(s));
    return true;
  }
  bool data(std::vector<std::uint8_t>& out) {
    std::uint32_t size = 0;
    if (!u32(size) || bytes_.size() - at_ < size) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
  }
  bool magic() {
    if (bytes_.size() < sizeof kMagic || std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0) return false;
    at_ = sizeof kMagic;
    return true;
  }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  std::uint32_t byte(std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

  const std::string& bytes_;
  std::size_t at_ = 0;
};

class Writer {
 public:
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void text(const UnicodeString& s) {
    u32(static_cast<std::uint32_t>(s.Length()));
    for (char16_t c : s.view()) {
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  void data(const std::vector<std::uint8_t>& d) {
    u32(static_cast<std::uint32_t>(d.size()));
    bytes.insert(bytes.end(), d.begin(), d.end());
  }
  std::vector<std::uint8_t> bytes;
};

// The stored keys; an empty store when the file is missing or damaged.
Store load_store() {
  std::string bytes;
  if (!win::read_regular_file(TRegistry::store_path(), bytes, kMaxStoreBytes)) return {};
  Reader in(bytes);
  Store store;
  std::uint32_t key_count = 0;
  if (!in.magic() || !in.u32(key_count)) return {};
  for (std::uint32_t k = 0; k < key_count; ++k) {
    Key key;
    std::uint32_t value_count = 0;
    if (!in.text(key.name) || key.name.IsEmpty() || !in.u32(value_count)) return {};
    for (std::uint32_t v = 0; v < value_count; ++v) {
      Value value;
      if (!in.text(value.name) || !in.u32(value.type) || !in.data(value.data)) return {};
      key.values[fold(value.name)] = std::move(value);
    }
    store[fold(key.name)] = std::move(key);
  }
  if (!in.at_end()) return {};
  return store;
}

// Creates the folder and the folders above it.
bool make_folders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Writes the store through a temporary file renamed into place; throws
// ERegistryException, leaving the old file, when any step fails.
void save_store(const Store& store) {
  Writer out;
  out.bytes.assign(kMagic, kMagic + sizeof kMagic);
  out.u32(static_cast<std::uint32_t>(store.size()));
  for (const auto& [folded, key] : store) {
    out.text(key.name);
    out.u32(static_cast<std::uint32_t>(key.values.size()));
    for (const auto& [value_folded, value] : key.values) {
      out.text(value.name);
      out.u32(value.type);
      out.data(value.data);
    }
  }
  const std::string path = TRegistry::store_path();
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash)))
    throw ERegistryException(u"Cannot create the registry folder");
  // 0600: the store is the user's own, as the folder made for it.
  std::string why;
  if (!win::replace_file(path, std::string_view(reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size()),
                         &why, 0600))
    throw ERegistryException(u"The registry file " + UnicodeString(win::from_utf8(path + " " + why)));
}

// Splits a key name at '\' into its components; false for an empty inner component or
// one over the system's limit. Leading and trailing separators are dropped.
bool components(const UnicodeString& name, std::vector<UnicodeString>& parts) {
  std::u16string_view s = name.view();
  while (!s.empty() && s.front() == u'\\') s.remove_prefix(1);
  while (!s.empty() && s.back() == u'\\') s.remove_suffix(1);
  if (s.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(u'\\', start);
    const std::u16string_view part = s.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start);
    if (part.empty() || part.size() > kMaxKeyComponent) return false;
    parts.emplace_back(part);
    if (at == std::u16string_view::npos) return true;
    start = at + 1;
  }
}

UnicodeString join(const std::vector<UnicodeString>& parts, std::size_t count) {
  UnicodeString out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += u'\\';
    out += parts[i];
  }
  return out;
}

}  // namespace

std::string TRegistry::store_path() {
  if (const char* file = std::getenv("OSTREL_REGISTRY_FILE"); file != nullptr && *file != '\0') return file;
  const std::u16string folder = win::known_folder(win::KnownFolder::RoamingAppData);
  return win::to_utf8(folder) + "/ostrel/registry.dat";
}

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

bool TRegistry::resolve(const UnicodeString& key, UnicodeString& full) const {
  if (root_ != HKEY_CURRENT_USER) return false;
  UnicodeString name = key;
  if (open_ && !current_.IsEmpty() && (key.IsEmpty() || key[1] != u'\\')) name = current_ + u"\\" + key;
  std::vector<UnicodeString> parts;
  if (!components(name, parts) || parts.empty()) return false;
  full = join(parts, parts.size());
  return true;
}

bool TRegistry::OpenKey(const UnicodeString& key, bool can_create) {
  UnicodeString full;
  if (!resolve(key, full)) return false;
  try {
    Store store = load_store();
    if (store.find(fold(full)) == store.end()) {
      if (!can_create) return false;
      std::vector<UnicodeString> parts;
      components(full, parts);
      for (std::size_t n = 1; n <= parts.size(); ++n) {
        const UnicodeString name = join(parts, n);
        Key& entry = store[fold(name)];
        if (entry.name.IsEmpty()) entry.name = name;
      }
      save_store(store);
    }
  } catch (const ERegistryException&) {
    return false;
  }
  current_ = full;
  open_ = true;
  return true;
}

bool TRegistry::KeyExists(const UnicodeString& key) {
  UnicodeString full;
  if (!resolve(key, full)) return false;
  const Store store = load_store();
  return store.find(fold(full)) != store.end();
}

void TRegistry::CloseKey() {
  open_ = false;
  current_ = UnicodeString();
}

namespace {

// The value of the open key, or null.
const Value* find_value(const Store& store, const UnicodeString& key, const UnicodeString& name) {
  const auto k = store.find(fold(key));
  if (k == store.end()) return nullptr;
  const auto v = k->second.values.find(fold(name));
  return v == k->second.values.end() ? nullptr : &v->second;
}

}  // namespace

bool TRegistry::ValueExists(const UnicodeString& name) {
  if (!open_) return false;
  return find_value(load_store(), current_, name) != nullptr;
}

int TRegistry::GetDataSize(const UnicodeString& name) {
  if (!open_) return -1;
  const Store store = load_store();
  const Value* value = find_value(store, current_, name);
  return value == nullptr ? -1 : static_cast<int>(value->data.size());
}

int TRegistry::ReadBinaryData(const UnicodeString& name, void* buffer, int size) {
  if (!open_) throw ERegistryException(u"No registry key is open");
  const Store store = load_store();
  const Value* value = find_value(store, current_, name);
  if (value == nullptr) throw ERegistryException(u"Registry value \"" + name + u"\" does not exist");
  if (value->type != kRegBinary) throw ERegistryException(u"Registry value \"" + name + u"\" holds another type");
  if (size < 0 || value->data.size() > static_cast<std::size_t>(size))
    throw ERegistryException(u"Registry value \"" + name + u"\" does not fit the buffer");
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  return static_cast<int>(value->data.size());
}

void TRegistry::WriteBinaryData(const UnicodeString& name, const void* buffer, int size) {
  if (!open_) throw ERegistryException(u"No registry key is open");
  if (size < 0 || (size > 0 && buffer == nullptr)) throw ERegistryException(u"Bad registry data");
  Store store = load_store();
  Key& key = store[fold(current_)];
  // The key may have gone from the file since it was opened: it comes back.
  if (key.name.IsEmpty()) key.name = current_;
  Value& value = key.values[fold(name)];
  value.name = name;
  value.type = kRegBinary;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  value.data.assign(bytes, bytes + size);
  save_store(store);
}

bool TRegistry::DeleteValue(const UnicodeString& name) {
  if (!open_) return false;
  Store store = load_store();
  const auto k = store.find(fold(current_));
  if (k == store.end() || k->second.values.erase(fold(name)) == 0) return false;
  try {
    save_store(store);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}
