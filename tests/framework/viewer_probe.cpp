// A small library built from the plug-in's host binding alone, so that tests can bind
// it inside a host (or inside a process that exports no host function) and call every
// wrapper, as the plug-in itself would.
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "framework/viewer_functions.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Answer {
  bool has_value;
  double value;
};

template <class Result>
double as_number(Result result) {
  if constexpr (std::is_pointer_v<Result>) return result != nullptr ? 1.0 : 0.0;
  else if constexpr (std::is_class_v<Result>) return 0.0;
  else return static_cast<double>(result);
}

// Calls a wrapper with the host handle and every other argument zero or null.
template <class Result, class... Args>
Answer call_with_zeros(Result(WINAPI* wrapper)(viewer::HostHandle, Args...), void* host) {
  if constexpr (std::is_void_v<Result>) {
    wrapper(host, Args{}...);
    return {false, 0.0};
  } else {
    return {true, as_number(wrapper(host, Args{}...))};
  }
}

struct ProbedFunction {
  const char* name;
  Answer (*call)(void* host);
  void** pointer;
};

#define PROBE_WRAPPER_C(name) &::name
#define PROBE_WRAPPER_NS(name) &viewer::name
#define PROBE_WRAPPER_ASM(name) static_cast<std::remove_pointer_t<decltype(viewer::p_##name)>*>(&::name)
#define HOST_FN(bind, scope, fallback, result, name, params, args)                          \
  {#name, [](void* host) { return call_with_zeros(PROBE_WRAPPER_##scope(name), host); }, \
   reinterpret_cast<void**>(&viewer::p_##name)},
const ProbedFunction kFunctions[] = {
#include "framework/viewer_functions.def"
};
#undef HOST_FN

const ProbedFunction* find(const char* name) {
  for (const ProbedFunction& function : kFunctions)
    if (std::strcmp(function.name, name) == 0) return &function;
  return nullptr;
}

}  // namespace

PROBE_EXPORT void probe_bind() {
  load_viewer_functions();
  load_viewer_plugin_qv_functions();
}

PROBE_EXPORT int probe_function_count() { return static_cast<int>(std::size(kFunctions)); }

PROBE_EXPORT const char* probe_function_name(int index) { return kFunctions[index].name; }

PROBE_EXPORT bool probe_is_bound(const char* name) {
  const ProbedFunction* function = find(name);
  return function != nullptr && *function->pointer != nullptr;
}

// Calls the wrapper; answers whether it has a result, and the result as a number.
PROBE_EXPORT bool probe_call(const char* name, void* host, double* result) {
  const Answer answer = find(name)->call(host);
  *result = answer.value;
  return answer.has_value;
}

// Forgets the binding of one name and binds again; answers whether it stayed unbound.
PROBE_EXPORT bool probe_rebind_keeps_unbound(const char* name) {
  *find(name)->pointer = nullptr;
  probe_bind();
  return *find(name)->pointer == nullptr;
}
