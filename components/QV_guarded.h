// The handlers that run inside the windows and dialogs: those that the house components
// set on their own controls and menus, and, through gui::guarded, those of the plug-in's
// windows. Memory that runs out in one ends the process through the out-of-memory box,
// since nothing that the handler left half done can be vouched for.
#pragma once

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "base/error_boxes.h"

namespace qv {

// What a guarded handler does with an error other than memory running out: tells it (the
// command it ran is then over). Null lets the error go on to whoever called the handler.
using HandlerErrorReport = void (*)(const std::exception& error) noexcept;

// The handler, so that memory running out in it ends the process through the out-of-memory
// box (dispaly_out_of_memory_and_exit), and any other error goes to `report` (or on, without
// one). A handler that answers a value (a sort's comparison, an expansion) answers the
// value's default after a reported error.
template <class Handler>
auto guarded(Handler handler, HandlerErrorReport report = nullptr) {
  return [handler = std::move(handler), report](auto&&... arguments) {
    using Answer = decltype(handler(std::forward<decltype(arguments)>(arguments)...));
    try {
      return handler(std::forward<decltype(arguments)>(arguments)...);
    } catch (const std::bad_alloc&) {
      dispaly_out_of_memory_and_exit();
    } catch (const std::exception& error) {
      if (report == nullptr) throw;
      report(error);
    }
    if constexpr (!std::is_void_v<Answer>) return Answer{};
  };
}

}  // namespace qv
