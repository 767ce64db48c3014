// Memory that runs out in a handler of a window or dialog of the plug-in (its own, or one
// that a house component sets and runs itself): the handler is
// called as its control calls it while memory runs out at one of its first allocations,
// one a try, and each try is told apart: the process ended through the out-of-memory box
// (an end-process hook throws its code), the handler went on (memory ran out in a call
// that answers it itself, as the host's), or std::bad_alloc left the handler unseen,
// which fails the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/TextId.h"
#include "platform/win/message_box.h"
#include "tests/failing_allocation.h"

namespace test {

// Calls `handler` up to `tries` times, memory running out at its (skipped + 1)-th
// allocation of the try: `prepare` (may be empty) runs before each try, outside it;
// after a try that ended the process `remake` makes the windows anew, as a new process
// has them. Each try that ends must end with code 1 and the out-of-memory box last.
// Answers the number of tries that ended the process.
inline int handlerEndsWhenMemoryRunsOut(const std::function<void()>& prepare,
                                                 const std::function<void()>& handler,
                                                 const std::function<void()>& remake, int tries = 8) {
  int ended = 0;
  win::set_end_process_hook([](int code) { throw code; });
  for (int skipped = 0; skipped < tries; ++skipped) {
    SCOPED_TRACE(skipped);
    if (prepare) prepare();
    win::clear_message_boxes();
    int exitCode = 0;
    bool failed = false;
    try {
      FailingAllocation failing(1, skipped);
      handler();
      failed = failing.failed();
    } catch (int code) {
      exitCode = code;
      failed = true;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "memory ran out unseen";
      failed = true;
    }
    if (!failed) break;
    if (exitCode == 0) continue;
    ++ended;
    EXPECT_EQ(exitCode, 1);
    // The box's text is the host's, or the built-in one where the host answers none.
    const std::u16string hosts = GetLocalizationText(TXT_ERROR_OUT_OF_MEMORY);
    const std::u16string told = hosts.empty() ? GetLocalizationDefault(TXT_ERROR_OUT_OF_MEMORY) : hosts;
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    EXPECT_TRUE(!boxes.empty() && boxes.back().text == told);
    if (remake) remake();
  }
  win::set_end_process_hook(nullptr);
  return ended;
}

}  // namespace test
