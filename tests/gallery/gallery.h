// The UI gallery: one PNG per house component, dialog and window in its typical states,
// for a person to look at. Each family's file registers its pages with GALLERY_PAGE;
// ui-gallery OUTDIR [PAGE...] runs them all, or the named ones.
#pragma once

#include <string>

#include "platform/vcl/TestDriver.h"

namespace gallery {

using Page = void (*)();

// Registers a page under its name; GALLERY_PAGE does it at static initialisation.
bool add_page(const char* name, Page page);

// The path of the picture NAME in the output folder: OUTDIR/NAME.png.
std::string output_path(const std::string& name);

// Saves CONTROL as OUTDIR/NAME.png, with its window frame when FRAME is set; reports a
// failure on standard error.
void save(TControl* control, const std::string& name, bool frame = false);

}  // namespace gallery

#define GALLERY_PAGE(function) \
  static const bool gallery_page_##function = gallery::add_page(#function, &function);
