// The VCL's printer object over the system's print service (CUPS): the print queues the
// service knows, the one chosen for printing, and its state. With no print service or no
// queue configured, the list is empty and there is no default.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

// A queue as the print service reports it.
struct TPrintQueue {
  UnicodeString name;
  // Where its jobs go: the device address.
  UnicodeString port;
  bool isDefault = false;
  // The service's state: 3 idle, 4 printing, 5 stopped.
  int state = 3;
  bool acceptingJobs = true;
  // The service's reasons for its state ("paused", "offline-report", "toner-empty-error" ...).
  std::vector<std::string> stateReasons;
};

class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPrinter {
 public:
  // The names of the queues, in the service's order, read when first asked for.
  const std::vector<UnicodeString>& Printers();
  // Reads the queues anew; the chosen queue becomes the default again.
  void Refresh();
  // The chosen queue's index, -1 for the service's default queue.
  int PrinterIndex() const { return index_; }
  // Chooses a queue: -1 the default one; throws EPrinter for an index outside the list.
  void SetPrinterIndex(int index);
  // The chosen queue; null when there is none (no queue, or -1 without a default).
  const TPrintQueue* Queue();
  // The default queue; null when the service has none.
  const TPrintQueue* DefaultQueue();

 private:
  void read();

  bool read_ = false;
  std::vector<TPrintQueue> queues_;
  std::vector<UnicodeString> names_;
  int index_ = -1;
};

// The application's one printer object.
TPrinter* Printer();

namespace vcl_test {

// Takes the place of asking the print service, for tests; an empty source asks it again.
// The printer object reads the queues anew on its next question.
void set_print_queues(std::function<std::vector<TPrintQueue>()> source);

}  // namespace vcl_test
