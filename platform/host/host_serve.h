// Helpers of the served host functions: the one shape of each (nothing it raises
// crosses the C interface), finding the host that a handle names while logging the
// call, and the count convention of the functions that fill lists.
#pragma once

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/host/Host.h"

namespace ostrel {

// Runs the work of a host function and answers what the work answers. Whatever the work
// raises (memory running out, mostly) stays in the host, since the plug-in calls through
// a C interface: the function then answers what an absent host function answers, 0,
// false, null or nothing.
template <class Work>
auto guarded(Work&& work) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (...) {
    if constexpr (!std::is_void_v<decltype(work())>) return decltype(work()){};
  }
}

// The host that the handle names, with the call logged in it; null for a foreign handle.
inline Host* serve(void* handle, const char* name, std::string detail = {}) {
  Host* host = Host::from(handle);
  if (host != nullptr) host->record(name, std::move(detail));
  return host;
}

// The count convention: a null buffer answers the number of elements; a buffer gets at
// most its capacity of them, and the answer is the number written.
template <class Item>
unsigned fill_list(const std::vector<Item>& items, Item* out, unsigned capacity) {
  if (out == nullptr) return static_cast<unsigned>(items.size());
  const std::size_t count = std::min<std::size_t>(capacity, items.size());
  std::copy_n(items.begin(), count, out);
  return static_cast<unsigned>(count);
}

}  // namespace ostrel
