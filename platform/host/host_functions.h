// Declarations of the functions that the stand-in host exports, one per row of the
// host function table, so that every definition in the host is checked against it.
#pragma once

#include "framework/viewer_records.h"

#define HOST_DECL_C(result, name, params) \
  extern "C" __attribute__((visibility("default"))) result WINAPI name params;
#define HOST_DECL_NS(result, name, params) HOST_DECL_C(result, name, params)
// select: plain symbol, C++ linkage, beside the C library's function of that name.
#define HOST_DECL_ASM(result, name, params) \
  __attribute__((visibility("default"))) result WINAPI name params __asm__(#name);
#define HOST_FN(bind, scope, fallback, result, name, params, args) HOST_DECL_##scope(result, name, params)
#include "framework/viewer_functions.def"
#undef HOST_FN
#undef HOST_DECL_C
#undef HOST_DECL_NS
#undef HOST_DECL_ASM
