// The form designer's component palette as a plain registry: components put their
// class names on a named page. Nothing here designs forms; the registry only records
// what a design-time package would offer.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/vcl/UnicodeString.h"

// Puts the classes on the palette page, each once, in the order given.
void RegisterComponents(const UnicodeString& page, std::initializer_list<const char*> class_names);
// The class names on the page in the order of registration; empty for an unknown page.
std::vector<std::string> RegisteredComponents(const UnicodeString& page);
