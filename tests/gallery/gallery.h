// The UI gallery: one PNG per house component, dialog and window in its typical states,
// for a person to look at. Each family's file registers its pages with GALLERY_PAGE;
// ui-gallery OUTDIR [PAGE...] runs them all, or the named ones (run).
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TestDriver.h"

namespace gallery {

using Page = void (*)();

// Registers a page under its name; GALLERY_PAGE does it at static initialisation.
bool add_page(const char* name, Page page);
// The registered pages' names, in order.
std::vector<std::string> page_names();

// Draws the named pages (every page for none) into OUTDIR, made when missing, in order,
// each as it would be drawn alone: in a process of its own, forked from this one, which
// draws no page itself. Answers 0 when every page drew at least one picture and wrote
// each; 1 when a page did not, or failed, or ended abnormally (each reported on standard
// error); 2 for an unknown page or an OUTDIR that cannot be made.
int run(const std::string& out, const std::vector<std::string>& names);

// The path of the picture NAME in the output folder: OUTDIR/NAME.png.
std::string output_path(const std::string& name);

// Counts the picture at PATH as the page's when `written`; otherwise reports on
// standard error that it cannot be written, which makes ui-gallery fail. Answers
// `written`.
bool wrote(const std::string& path, bool written);

// Saves CONTROL as OUTDIR/NAME.png, with its window frame when FRAME is set (wrote).
void save(TControl* control, const std::string& name, bool frame = false);

}  // namespace gallery

#define GALLERY_PAGE(function) \
  static const bool gallery_page_##function = gallery::add_page(#function, &function);
