// Resources of a module, as the plug-in finds and loads them on Windows. Linux modules
// carry none, so a program or a test registers them here: a process-wide table of named
// resources per module (name, type, bytes), read through FindResourceW, LoadResource,
// LockResource and SizeofResource. A null module stands for the executable.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/windows.h"

using HRSRC = struct ResourceEntry*;
using HGLOBAL = void*;

// A resource name or type given by number instead of by text.
inline const char16_t* MAKEINTRESOURCEW(int id) {
  return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(const char16_t* name) { return reinterpret_cast<std::uintptr_t>(name) >> 16 == 0; }
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_RCDATA MAKEINTRESOURCEW(10)

// The resource of the name and type in the module (names and types compare without
// regard to ASCII case, numbers as numbers); null when the module has none.
HRSRC FindResourceW(HMODULE module, const char16_t* name, const char16_t* type);
// The resource's bytes: LockResource of the answer points at SizeofResource bytes,
// valid until the resource is replaced or dropped. Null for a null resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace win {

// Registers a resource of the module (replacing one of the same name and type).
void register_resource(HMODULE module, const char16_t* name, const char16_t* type, std::string bytes);
// Drops the module's resource of the name and type; nothing when there is none.
void unregister_resource(HMODULE module, const char16_t* name, const char16_t* type);

}  // namespace win
