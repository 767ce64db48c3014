// The gallery's pages and their run: each page drawn in a process of its own, forked
// from the one that runs them, which draws nothing itself, so that it is drawn as it
// would be alone (a page that loads the plug-in leaves the grids' shared look recoloured,
// for one), and counted as failed when it ends abnormally, draws no picture or cannot
// write one. A few pages are drawn side by side.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "tests/gallery/gallery.h"

namespace gallery {
namespace {

std::map<std::string, Page>& pages() {
  static std::map<std::string, Page> registry;
  return registry;
}

std::string g_out;

// The pictures of the page being drawn that were written, and those that were not.
int g_written = 0;
int g_failed = 0;

// Draws the page in this process; answers the process's exit status for it.
int drawHere(const std::string& name, const Page& page) {
  g_written = 0;
  g_failed = 0;
  try {
    page();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ui-gallery: the page %s failed: %s\n", name.c_str(), error.what());
    return 1;
  }
  if (g_failed > 0) return 1;
  if (g_written == 0) {
    std::fprintf(stderr, "ui-gallery: the page %s drew no picture\n", name.c_str());
    return 1;
  }
  return 0;
}

// At most this many pages are drawn side by side, each in its process: the machine's
// cores, up to 4 (the drawing is quick; more processes mostly add their start-up).
unsigned sideBySide() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Starts drawing the page in a child process; answers the child, or -1 when none starts.
pid_t startAlone(const std::string& name, const Page& page) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "ui-gallery: no process for the page %s\n", name.c_str());
  } else if (child == 0) {
    const int status = drawHere(name, page);
    std::fflush(nullptr);
    // The child leaves without the parent's exit handlers and static destructors.
    _exit(status);
  }
  return child;
}

// Waits for one of the children; answers it and whether its page ended well, or -1
// when none is left.
pid_t finishOne(const std::map<pid_t, std::string>& running, bool& good) {
  int status = 0;
  pid_t child = -1;
  do {
    child = waitpid(-1, &status, 0);
  } while (child < 0 && errno == EINTR);
  if (child < 0) return -1;
  const auto found = running.find(child);
  const std::string name = found != running.end() ? found->second : std::string("?");
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "ui-gallery: the page %s ended on signal %d\n", name.c_str(), WTERMSIG(status));
  good = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return child;
}

}  // namespace

bool add_page(const char* name, Page page) {
  pages()[name] = page;
  return true;
}

std::vector<std::string> page_names() {
  std::vector<std::string> names;
  for (const auto& [name, page] : pages()) names.push_back(name);
  return names;
}

std::string output_path(const std::string& name) { return g_out + "/" + name + ".png"; }

bool wrote(const std::string& path, bool written) {
  if (written) {
    ++g_written;
  } else {
    ++g_failed;
    std::fprintf(stderr, "ui-gallery: cannot write %s\n", path.c_str());
  }
  return written;
}

void save(TControl* control, const std::string& name, bool frame) {
  const std::string path = output_path(name);
  wrote(path, vcl_test::save_png(control, path, frame));
}

int run(const std::string& out, const std::vector<std::string>& names) {
  g_out = out;
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "ui-gallery: cannot make %s: %s\n", out.c_str(), error.message().c_str());
    return 2;
  }
  int status = 0;
  std::map<pid_t, std::string> running;
  const auto finish = [&] {
    bool good = false;
    const pid_t child = finishOne(running, good);
    if (child < 0) {
      running.clear();
      return;
    }
    if (!good && status == 0) status = 1;
    running.erase(child);
  };
  for (const std::string& name : names.empty() ? page_names() : names) {
    const auto found = pages().find(name);
    if (found == pages().end()) {
      std::fprintf(stderr, "ui-gallery: no page named %s\n", name.c_str());
      status = 2;
      continue;
    }
    while (running.size() >= sideBySide()) finish();
    const pid_t child = startAlone(name, found->second);
    if (child < 0 && status == 0) status = 1;
    if (child > 0) running[child] = name;
  }
  while (!running.empty()) finish();
  return status;
}

}  // namespace gallery
