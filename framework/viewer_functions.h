// The host's functions as the plug-in reaches them: one pointer per host function,
// bound by name from the host's executable, and one wrapper of the host function's own
// name that calls it when bound and answers a fixed fallback when not.
#pragma once

#include "framework/viewer_records.h"

namespace viewer {

#define HOST_FN(bind, scope, fallback, result, name, params, args) \
  extern result(WINAPI* p_##name) params;
#include "framework/viewer_functions.def"
#undef HOST_FN

}  // namespace viewer

// The wrappers use the host's calling convention too: in a test executable, which is a
// host, the plug-in's code calls the host's functions by these names directly.
#define HOST_WRAPPER_DECL_C(result, name, params) extern "C" result WINAPI name params;
#define HOST_WRAPPER_DECL_ASM(result, name, params) result WINAPI name params __asm__(#name);
#define HOST_WRAPPER_DECL_NS(result, name, params) \
  namespace viewer {                               \
  result WINAPI name params;                       \
  }
#define HOST_FN(bind, scope, fallback, result, name, params, args) \
  HOST_WRAPPER_DECL_##scope(result, name, params)
#include "framework/viewer_functions.def"
#undef HOST_FN
#undef HOST_WRAPPER_DECL_C
#undef HOST_WRAPPER_DECL_NS
#undef HOST_WRAPPER_DECL_ASM

// Binds the 290 host functions of the main table; a second call does nothing.
extern "C" void load_viewer_functions();
// Binds get_project_and_coordinate_center, get_properties3 and
// add_del_or_change_property; a second call does nothing.
extern "C" void load_viewer_plugin_qv_functions();
