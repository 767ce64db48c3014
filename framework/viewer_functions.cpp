// Binding of the host's functions: each name is looked up among the exports of the
// process's main executable (a library that happens to define the same name, such as
// libc's select, does not count), and each wrapper forwards to its pointer or answers
// the fallback that callers rely on when the host lacks the function.
#include "framework/viewer_functions.h"

#include <dlfcn.h>
#include <link.h>

#include <type_traits>

namespace viewer {

#define HOST_FN(bind, scope, fallback, result, name, params, args) \
  result(WINAPI* p_##name) params = nullptr;
#include "framework/viewer_functions.def"
#undef HOST_FN

}  // namespace viewer

namespace {

enum class Binding { MAIN, QV };

struct HostFunction {
  const char* name;
  Binding binding;
  void (*store)(void* address);
};

// The one table of host function names, in binding order.
const HostFunction kHostFunctions[] = {
#define HOST_FN(bind, scope, fallback, result, name, params, args) \
  {#name, Binding::bind,                                           \
   [](void* address) { viewer::p_##name = reinterpret_cast<decltype(viewer::p_##name)>(address); }},
#include "framework/viewer_functions.def"
#undef HOST_FN
};

// The address of an export of the main executable, or null when the executable
// does not export the name.
void* find_in_executable(const char* name) {
  void* executable = dlopen(nullptr, RTLD_LAZY);
  if (executable == nullptr) return nullptr;
  link_map* executable_map = nullptr;
  void* address = dlsym(executable, name);
  const bool have_map = dlinfo(executable, RTLD_DI_LINKMAP, &executable_map) == 0;
  dlclose(executable);
  if (address == nullptr || !have_map) return nullptr;
  Dl_info info;
  link_map* owner = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
  return owner == executable_map ? address : nullptr;
}

void bind(Binding binding, bool& done) {
  if (done) return;
  done = true;
  for (const HostFunction& function : kHostFunctions)
    if (function.binding == binding) function.store(find_in_executable(function.name));
}

template <class Result>
Result unbound_answer() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

template <class... Args>
void ignore(const Args&...) {}

}  // namespace

extern "C" void load_viewer_functions() {
  static bool done = false;
  bind(Binding::MAIN, done);
}

extern "C" void load_viewer_plugin_qv_functions() {
  static bool done = false;
  bind(Binding::QV, done);
}

// Wrapper bodies by the answer they give when the host lacks the function.
#define HOST_BODY_DEFAULT(result, name, args) \
  if (viewer::p_##name) return viewer::p_##name args; \
  return unbound_answer<result>();
#define HOST_BODY_ONE(result, name, args) \
  if (viewer::p_##name) return viewer::p_##name args; \
  return 1;
#define HOST_BODY_UNIT(result, name, args) \
  if (viewer::p_##name) return viewer::p_##name args; \
  return 1.0;
#define HOST_BODY_NEVER(result, name, args) ignore args;

#define HOST_WRAPPER_C(fallback, result, name, params, args) \
  extern "C" result WINAPI name params { HOST_BODY_##fallback(result, name, args) }
#define HOST_WRAPPER_ASM(fallback, result, name, params, args) \
  result WINAPI name params { HOST_BODY_##fallback(result, name, args) }
#define HOST_WRAPPER_NS(fallback, result, name, params, args) \
  result WINAPI viewer::name params { HOST_BODY_##fallback(result, name, args) }
#define HOST_FN(bind, scope, fallback, result, name, params, args) \
  HOST_WRAPPER_##scope(fallback, result, name, params, args)
#include "framework/viewer_functions.def"
#undef HOST_FN
