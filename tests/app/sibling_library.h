// The host's sibling libraries read back through their recording entry points: what
// each received, and their scripted versions and refusals.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

namespace test {

// One message as a sibling library kept it.
struct SiblingMessage {
  // A message has three text slots and three value slots, filled slot by slot by received().
  int code = 0;
  std::u16string texts[3];
  unsigned long long values[3] = {0, 0, 0};
  std::vector<unsigned long long> objects;
};

// A sibling library loaded by the host, read back through its entry points.
class SiblingLibrary {
 public:
  // RTLD_NOLOAD only returns a handle to a library the process has loaded already, here the host's
  // sibling. Otherwise the handle is null and loaded() is false.
  explicit SiblingLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_NOLOAD)) {}
  // Releases the reference that dlopen took.
  ~SiblingLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  SiblingLibrary(const SiblingLibrary&) = delete;
  SiblingLibrary& operator=(const SiblingLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  void script(int major, int minor, int refused) { fn<void (*)(int, int, int)>("sibling_script")(major, minor, refused); }
  void refuse(int code, int from, bool empty) { fn<void (*)(int, int, bool)>("sibling_refuse")(code, from, empty); }
  void clear() { fn<void (*)()>("sibling_clear")(); }
  std::vector<SiblingMessage> received() {
    // Called first with no buffer, the entry point returns the count. The second call fills a
    // buffer of that size.
    const int count = fn<int (*)(int*, int)>("sibling_received")(nullptr, 0);
    std::vector<int> codes(static_cast<std::size_t>(count));
    fn<int (*)(int*, int)>("sibling_received")(codes.data(), count);
    std::vector<SiblingMessage> out;
    for (int i = 0; i < count; ++i) {
      SiblingMessage m;
      m.code = codes[static_cast<std::size_t>(i)];
      for (int slot = 0; slot < 3; ++slot) {
        // A negative length leaves the slot's text empty. The buffer has room for a terminating
        // zero, and resize then trims it away.
        const int length = fn<int (*)(int, int, char16_t*, int)>("sibling_text")(i, slot, nullptr, 0);
        if (length >= 0) {
          std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
          fn<int (*)(int, int, char16_t*, int)>("sibling_text")(i, slot, text.data(), length + 1);
          text.resize(static_cast<std::size_t>(length));
          m.texts[slot] = text;
        }
        m.values[slot] = fn<unsigned long long (*)(int, int)>("sibling_value")(i, slot);
      }
      // Object ids are read with the same two calls: the count first, then the filled buffer.
      const int objects = fn<int (*)(int, unsigned long long*, int)>("sibling_objects")(i, nullptr, 0);
      m.objects.resize(static_cast<std::size_t>(objects));
      fn<int (*)(int, unsigned long long*, int)>("sibling_objects")(i, m.objects.data(), objects);
      out.push_back(std::move(m));
    }
    return out;
  }
  std::vector<int> codes() {
    std::vector<int> out;
    for (const SiblingMessage& m : received()) out.push_back(m.code);
    return out;
  }

 private:
  // Each call looks the entry point up by name. F must match the entry point's signature.
  template <class F>
  F fn(const char* name) {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_;
};

}  // namespace test
