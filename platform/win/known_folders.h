// Known folders of the user and the machine, mapped to the XDG folders. Each can be
// set by an environment variable first, so that tests never touch a real home:
// OSTREL_LOCAL_APPDATA, OSTREL_ROAMING_APPDATA, OSTREL_COMMON_APPDATA.
#pragma once

#include <string>

namespace win {

enum class KnownFolder { LocalAppData, RoamingAppData, CommonAppData };

// The folder's path without a trailing separator; empty when it cannot be found.
std::u16string known_folder(KnownFolder folder);

}  // namespace win
