// Module handles and file names: a module handle is an address inside the loaded
// library (its base), as on Windows; a null handle stands for the executable.
#pragma once

#include <string>

#include "platform/win/windows.h"

namespace win {

// The handle of the module that contains the given address.
HINSTANCE module_of(const void* address);
// The full path of the module's file; the executable's for a null handle; empty when unknown.
std::u16string module_file_name(HINSTANCE module);

}  // namespace win
