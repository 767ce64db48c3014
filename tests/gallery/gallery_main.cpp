// ui-gallery OUTDIR [PAGE...]: writes the registered gallery pages' pictures into OUTDIR,
// made when missing.
#include "tests/gallery/gallery.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/TextId.h"
#include "components/grids/QV_column_grid.h"

namespace gallery {
namespace {

std::map<std::string, Page>& pages() {
  static std::map<std::string, Page> registry;
  return registry;
}

std::string g_out;

// Draws a page as a fresh process would: a page that loaded the plug-in leaves its text
// lookup installed (answering the empty text once unloaded) and the grids' captions as
// text keys, which would blank the built-in texts of every page drawn after it.
void draw(const Page& page) {
  SetLocalizationEvent(nullptr);
  QV_column_grid::EnableColumnLocalization = false;
  page();
}

}  // namespace

bool add_page(const char* name, Page page) {
  pages()[name] = page;
  return true;
}

std::string output_path(const std::string& name) { return g_out + "/" + name + ".png"; }

void save(TControl* control, const std::string& name, bool frame) {
  const std::string path = output_path(name);
  if (!vcl_test::save_png(control, path, frame)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace gallery

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: ui-gallery OUTDIR [PAGE...]\npages:");
    for (const auto& [name, page] : gallery::pages()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  gallery::g_out = argv[1];
  std::error_code error;
  std::filesystem::create_directories(gallery::g_out, error);
  if (error) {
    std::fprintf(stderr, "ui-gallery: cannot make %s: %s\n", argv[1], error.message().c_str());
    return 2;
  }
  int status = 0;
  if (argc == 2) {
    for (const auto& [name, page] : gallery::pages()) gallery::draw(page);
  } else {
    for (int i = 2; i < argc; ++i) {
      auto found = gallery::pages().find(argv[i]);
      if (found == gallery::pages().end()) {
        std::fprintf(stderr, "ui-gallery: no page named %s\n", argv[i]);
        status = 2;
      } else {
        gallery::draw(found->second);
      }
    }
  }
  return status;
}
