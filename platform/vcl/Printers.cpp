/*
 * Keeps the print queues as the print service reports them, or as a source installed by tests
 * reports them, and the choice of one queue among them. TPrinter reads the list on the first
 * question, keeping the queues and their names in the same order so that an index means the same
 * queue in both. PrinterIndex -1 stands for the default queue; Refresh reads the list again and
 * goes back to -1. Printer() hands out one function-static object, which set_print_queues
 * refreshes after changing the source.
 */
#include "platform/vcl/Printers.h"

#include <cups/cups.h>

#include <cstdlib>

namespace {

std::function<std::vector<TPrintQueue>()>& queue_source() {
  static std::function<std::vector<TPrintQueue>()> source;
  return source;
}

// An option the destination lacks reads as an empty string, so absent and empty are treated alike.
std::string option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value != nullptr ? value : "";
}

// Empty pieces are dropped: "paused,,offline," gives {"paused", "offline"}, and an empty text
// gives no reasons.
std::vector<std::string> split_reasons(const std::string& text) {
  std::vector<std::string> reasons;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) reasons.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return reasons;
}

// The queues of the print service; none when it cannot be reached.
std::vector<TPrintQueue> cups_queues() {
  cups_dest_t* dests = nullptr;
  // When the service cannot be reached the count is 0 and the loop adds nothing.
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<TPrintQueue> queues;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& dest = dests[i];
    // An instance is another set of options of the same queue.
    if (dest.instance != nullptr) continue;
    TPrintQueue queue;
    queue.name = from_utf8(dest.name != nullptr ? dest.name : "");
    queue.port = from_utf8(option(dest, "device-uri"));
    queue.isDefault = dest.is_default != 0;
    const std::string state = option(dest, "printer-state");
    // Without a reported state the queue keeps the idle default of 3.
    if (!state.empty()) queue.state = std::atoi(state.c_str());
    // Only the literal "false" marks a queue as refusing jobs; a missing option counts as
    // accepting.
    queue.acceptingJobs = option(dest, "printer-is-accepting-jobs") != "false";
    queue.stateReasons = split_reasons(option(dest, "printer-state-reasons"));
    queues.push_back(std::move(queue));
  }
  cupsFreeDests(count, dests);
  return queues;
}

}  // namespace

// The index is left as it is; Refresh resets it.
void TPrinter::read() {
  queues_ = queue_source() ? queue_source()() : cups_queues();
  names_.clear();
  for (const TPrintQueue& queue : queues_) names_.push_back(queue.name);
  read_ = true;
}

const std::vector<UnicodeString>& TPrinter::Printers() {
  if (!read_) read();
  return names_;
}

void TPrinter::Refresh() {
  read();
  index_ = -1;
}

// Printers() reads the list if it has not been read yet, so the range check always sees the
// queues.
void TPrinter::SetPrinterIndex(int index) {
  if (index != -1 && (index < 0 || index >= static_cast<int>(Printers().size())))
    throw EPrinter(u"Printer index out of range");
  index_ = index;
}

const TPrintQueue* TPrinter::Queue() {
  if (!read_) read();
  if (index_ == -1) return DefaultQueue();
  return index_ < static_cast<int>(queues_.size()) ? &queues_[static_cast<std::size_t>(index_)] : nullptr;
}

const TPrintQueue* TPrinter::DefaultQueue() {
  if (!read_) read();
  for (const TPrintQueue& queue : queues_)
    if (queue.isDefault) return &queue;
  return nullptr;
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}

namespace vcl_test {

// Refresh reads from the new source at once and resets the chosen queue to the default.
void set_print_queues(std::function<std::vector<TPrintQueue>()> source) {
  queue_source() = std::move(source);
  Printer()->Refresh();
}

}  // namespace vcl_test
