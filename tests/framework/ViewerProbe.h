// The test side of the binding probe library: opens it and finds its functions.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// Loads the shared library named by COLLISIONS_VIEWER_PROBE and resolves six of its functions into
// public function pointers that tests call directly. The constructor throws std::runtime_error
// with dlopen's message, or with the missing symbol's name. The destructor closes the library,
// which makes the pointers unusable.
class ViewerProbe {
 public:
  ViewerProbe() {
    // RTLD_NOW resolves every undefined symbol at load, so an unresolvable dependency fails here
    // rather than at a later call.
    handle_ = dlopen(COLLISIONS_VIEWER_PROBE, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    find("probe_bind", bind);
    find("probe_function_count", function_count);
    find("probe_function_name", function_name);
    find("probe_is_bound", is_bound);
    find("probe_call", call);
    find("probe_rebind_keeps_unbound", rebind_keeps_unbound);
  }
  ~ViewerProbe() { dlclose(handle_); }

  void (*bind)() = nullptr;
  int (*function_count)() = nullptr;
  const char* (*function_name)(int) = nullptr;
  bool (*is_bound)(const char*) = nullptr;
  bool (*call)(const char*, void*, double*) = nullptr;
  bool (*rebind_keeps_unbound)(const char*) = nullptr;

 private:
  template <class Function>
  void find(const char* name, Function& function) {
    // dlsym returns void*, which is cast to the pointer's own type.
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (function == nullptr) throw std::runtime_error(std::string("probe lacks ") + name);
  }
  void* handle_ = nullptr;
};
