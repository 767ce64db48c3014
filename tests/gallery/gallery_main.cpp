// ui-gallery OUTDIR [PAGE...]: writes the registered gallery pages' pictures into OUTDIR,
// made when missing; fails when a page cannot be drawn or its pictures written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/gallery/gallery.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: ui-gallery OUTDIR [PAGE...]\npages:");
    for (const std::string& name : gallery::page_names()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  return gallery::run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
}
