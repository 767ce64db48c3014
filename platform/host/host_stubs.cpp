// Every host function that the plug-in binds, exported under its plain name as a
// recording stub: it logs the call and answers what an absent function would. The
// functions that the stand-in serves for real are defined elsewhere in the host and
// replace these weak definitions when the executable is linked.
#include <type_traits>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"

namespace {

template <class Result>
Result stub_answer() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

void record_stub(const char* name) {
  if (ostrel::Host* host = ostrel::Host::current()) host->record(name);
}

}  // namespace

#define HOST_STUB_ANSWER_DEFAULT(result) return stub_answer<result>();
#define HOST_STUB_ANSWER_NEVER(result) return stub_answer<result>();
#define HOST_STUB_ANSWER_ONE(result) return 1;
#define HOST_STUB_ANSWER_UNIT(result) return 1.0;
#define HOST_STUB_LINKAGE_C extern "C"
#define HOST_STUB_LINKAGE_NS extern "C"
#define HOST_STUB_LINKAGE_ASM
#define HOST_FN(bind, scope, fallback, result, name, params, args)                             \
  HOST_STUB_LINKAGE_##scope __attribute__((weak, visibility("default"))) result WINAPI name params { \
    record_stub(#name);                                                                        \
    HOST_STUB_ANSWER_##fallback(result)                                                        \
  }
#include "framework/viewer_functions.def"
#undef HOST_FN
