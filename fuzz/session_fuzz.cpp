// Session scripts of the stand-in host: any bytes run as a script file on a host with a
// small model and no plug-in, its window steps taken by a stand-in of the plug-in's
// window driver that opens a modal dialog when a step asks for it (so that the steps
// kept for a dialog are taken in it), fails a step or answers at length: every step is
// taken or the script is refused with SessionError, and nothing else is raised.
//
// The steps run for real, but for the two that write a file where the script says
// ("screenshot", "save-project") and the one that waits for the plug-in's solids, 0.3 s a
// step ("wait-solids"): a script that names one of them is not run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Session.h"
#include "platform/host/window_driver.h"

extern "C" void ostrel_dialog_opened(const char* name);

namespace {

// The stand-in driver's state: the answers and file steps given since the host last
// asked which of them nothing took, and the rest of a long answer.
struct DriverState {
  int unusedAnswers = 0;
  int unusedFileSteps = 0;
  std::string rest;
};
DriverState& driverState() {
  static DriverState state;
  return state;
}

// Puts as much of the text into the message as it holds and keeps the rest for "rest".
void answer(std::string text, char* message, int capacity) {
  const std::size_t fits = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(message, text.data(), fits);
  message[fits] = '\0';
  driverState().rest = text.substr(fits);
}

// A step whose argument is "open" opens a modal dialog, one that starts "fail" fails, one
// that is "long" answers 5,000 characters; an answer or file step whose argument starts
// with "unused" is one that no window takes.
bool drive(const char* command, const char* argument, char* message, int capacity) {
  DriverState& state = driverState();
  const std::string_view step(command), what(argument);
  if (step == "rest") {
    answer(state.rest, message, capacity);
    return true;
  }
  if (step == "unused-answers") {
    answer(std::to_string(state.unusedAnswers) + " " + std::to_string(state.unusedFileSteps), message, capacity);
    state.unusedAnswers = state.unusedFileSteps = 0;
    return true;
  }
  const bool unused = what.substr(0, 6) == "unused";
  if (step == "answer") state.unusedAnswers += unused ? 1 : 0;
  if (step == "choose-file" || step == "cancel-file") state.unusedFileSteps += unused ? 1 : 0;
  if (what.substr(0, 4) == "fail") {
    answer("the step cannot be taken", message, capacity);
    return false;
  }
  answer(what == "long" ? std::string(5'000, 'x') : std::string(), message, capacity);
  if (what == "open") ostrel_dialog_opened("Fuzz");
  return true;
}

// Where the steps report what they did, with the stand-in driver set.
std::FILE* sessionOutput() {
  static std::FILE* const out = [] {
    ostrel::set_window_driver(drive);
    return std::fopen("/dev/null", "w");
  }();
  if (out == nullptr) std::abort();
  return out;
}

ostrel::Model smallModel() {
  ostrel::Model model;
  model.files = {u"fuzz.ifc"};
  for (viewer::ObjectId id = 1; id <= 3; ++id) {
    ostrel::ModelObject object;
    object.id = id;
    object.name = u"Wall " + std::u16string(1, static_cast<char16_t>(u'0' + id));
    model.objects.push_back(object);
  }
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* step : {"screenshot", "save-project", "wait-solids"})
    if (text.find(step) != std::string_view::npos) return 0;
  const fuzz::InputFile script(data, size);
  driverState() = DriverState{};
  ostrel::Host host;
  host.load_model(smallModel());
  const ostrel::PluginEntries library;
  ostrel::SessionContext context{host, library, 1000, 750, sessionOutput(), "out"};
  try {
    ostrel::run_session_file(script.path(), context);
  } catch (const ostrel::SessionError&) {
  }
  return 0;
}
