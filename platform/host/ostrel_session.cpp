#include "platform/host/ostrel_session.h"

#include "platform/host/Session.h"

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/Renderer.h"
#include "platform/host/out_of_memory.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

std::string text(const char16_t* value) { return value != nullptr ? win::to_utf8(value) : std::string{}; }

bool is_project(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".oqf") == 0 || path.compare(path.size() - 4, 4, ".OQF") == 0);
}

// Whether two paths name the same file; a path that does not exist names none.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

class Session {
 public:
  Session(const Options& options, const PluginEntries& plugin, Host& host, std::FILE* out, std::FILE* err)
      : options_(options), plugin_(plugin), host_(host), out_(out), err_(err) {}

  int run() {
    const viewer::ApiVersion host_version{5, 48};
    viewer::ApiVersion version{0, 0};
    plugin_.get_api_verion(&host_version, &version);
    std::fprintf(out_, "version %d.%d\n", version.major, version.minor);
    viewer::PluginInfo info{};
    plugin_.get_plugin_info(&info);
    std::fprintf(out_, "plugin %s (%s), data folder %s\n", text(info.name).c_str(), text(info.producer).c_str(),
                 text(info.data_folder).c_str());

    for (const std::string& sibling : options_.siblings)
      step([&] {
        host_.load_sibling(sibling);
        std::fprintf(out_, "sibling %s loaded\n", sibling.c_str());
      });
    // Every library is loaded now, those that install their own functions for the exact
    // arithmetic among them: the host's take their place before anything computes.
    if (!install_exact_arithmetic_memory()) throw std::runtime_error("the exact arithmetic's memory cannot be set up");

    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // From here on the plug-in is unloaded whatever happens; memory that runs out in the
    // host ends the session, after the unload, as std::bad_alloc to the caller.
    struct Unload {
      const Session& session;
      ~Unload() {
        session.plugin_.on_plugin_unload();
        std::fprintf(session.out_, "on_plugin_unload\n");
      }
    } unload{*this};
    std::fprintf(out_, "on_plugin_load: %zu callbacks registered\n", host_.registered().size());
    step([&] { work(); });
    return status_;
  }

 private:
  void work() {
    if (!options_.project.empty()) open("project", options_.project, false);
    if (!options_.scene.empty()) open("scene", options_.scene, false);
    for (const std::string& path : options_.added) open("added", path, true);
    if (!options_.session.empty()) run_script();

    std::fprintf(out_, "draw pass: %s, %zu triangles drawn\n", host_.draw_pass() ? "reported" : "no callback",
                 host_.drawn().size());

    if (!options_.screenshot.empty()) {
      if (open_failed_)
        fail(options_.screenshot + ": no picture saved: the model could not be opened");
      else
        step([&] {
          save_view_png(host_, options_.width, options_.height, options_.screenshot);
          std::fprintf(out_, "screenshot %s (%ux%u)\n", options_.screenshot.c_str(), options_.width, options_.height);
        });
    }
    if (!options_.save_project.empty()) save();
  }

  // Opens a file; one that cannot be opened is reported and leaves the open model as it
  // was, and a project's stream that cannot be read is reported and left out.
  void open(const char* what, const std::string& path, bool added) {
    std::vector<std::string> left_out;
    try {
      if (!added && is_project(path))
        left_out = host_.load_project(path);
      else if (!added)
        host_.load_scene(path);
      else if (is_project(path))
        left_out = host_.add_project(path);
      else
        host_.add_scene(path);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      fail(error.what());
      open_failed_ = true;
      not_whole_.push_back(path);
      return;
    }
    for (const std::string& message : left_out) warn(message);
    if (!left_out.empty()) not_whole_.push_back(path);
    std::fprintf(out_, "%s %s: %zu objects, %d files\n", what, path.c_str(), host_.objects().size(),
                 host_.loaded_file_count());
    std::fprintf(out_, "model load: %s\n", host_.report_model_load(added) ? "reported" : "no callback");
  }

  // Runs the session script; a step that fails stops it and is reported. A script is not
  // run over a model that could not be opened.
  void run_script() {
    if (open_failed_) {
      fail(options_.session + ": not run: the model could not be opened");
      return;
    }
    SessionContext context{host_, plugin_, options_.width, options_.height, out_};
    if (!options_.output.empty()) {
      std::error_code error;
      std::filesystem::create_directories(options_.output, error);
      if (error) {
        fail(options_.output + ": the output folder cannot be made: " + error.message());
        return;
      }
      context.output = options_.output;
    }
    try {
      run_session_file(options_.session, context);
    } catch (const SessionError& error) {
      fail(error.what());
    }
  }

  void save() {
    for (const std::string& path : not_whole_)
      if (same_file(path, options_.save_project)) {
        fail(options_.save_project + ": not saved: the file could not be opened whole, and saving would replace "
                                     "what could not be read (save under another name)");
        return;
      }
    step([&] {
      const bool reported = host_.save_project(options_.save_project);
      std::fprintf(out_, "project save: %s, %zu streams, written to %s\n", reported ? "reported" : "no callback",
                   host_.streams().size(), options_.save_project.c_str());
    });
  }

  // Takes a step; one that fails is reported and the session goes on, but memory that
  // runs out ends it.
  template <class Step>
  void step(Step&& run) {
    try {
      run();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      fail(error.what());
    }
  }

  void fail(const std::string& message) {
    std::fprintf(err_, "ostrel: %s\n", message.c_str());
    status_ = 1;
  }

  void warn(const std::string& message) {
    std::fprintf(err_, "ostrel: warning: %s\n", message.c_str());
    status_ = 1;
  }

  const Options& options_;
  const PluginEntries& plugin_;
  Host& host_;
  std::FILE* out_;
  std::FILE* err_;
  int status_ = 0;
  bool open_failed_ = false;
  std::vector<std::string> not_whole_;  // the files that could not be opened whole
};

}  // namespace

int run_session(const Options& options, const PluginEntries& plugin, Host& host, std::FILE* out, std::FILE* err) {
  return Session(options, plugin, host, out, err).run();
}

}  // namespace ostrel
