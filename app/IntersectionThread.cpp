// The intersection worker. Its end is a hand-over: the worker's decision to end, the
// clearing of `thread`, and a request's reading of `thread` with its push happen under
// one lock that outlives every worker, so no request is left with a worker that ended.
// An ended worker is joined and deleted by the user-interface thread, when it next needs
// a worker or stops the calculations, so no thread is ever left detached.
#include "app/IntersectionThread.h"

#include <memory>
#include <system_error>

#include "framework/vcl_qv_PluginBase.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/vcl/SysUtils.h"

namespace solid {

std::atomic<IntersectionThread*> IntersectionThread::thread{nullptr};
std::atomic<bool> IntersectionThread::abort{false};

namespace {

// The hand-over lock (see above).
std::mutex handover;
// The last worker made; it may have ended already. Touched on the user-interface thread
// only; at the library's unload its destructor stops and joins a worker still running.
std::unique_ptr<IntersectionThread> last;
// The test seam called before a request takes the hand-over lock; user-interface thread
// only.
detail::RequestHook beforeHandover = nullptr;
// The test seam called before a thread is started; user-interface thread only.
detail::StartHook beforeStart = nullptr;
// The test seam called by the worker before each host call; set by the user-interface
// thread, read by the worker.
std::atomic<detail::HostCallHook> beforeHostCall{nullptr};

}  // namespace

detail::RequestHook detail::setBeforeHandover(RequestHook hook) {
  const RequestHook previous = beforeHandover;
  beforeHandover = hook;
  return previous;
}

detail::StartHook detail::setBeforeStart(StartHook hook) {
  const StartHook previous = beforeStart;
  beforeStart = hook;
  return previous;
}

detail::HostCallHook detail::setBeforeHostCall(HostCallHook hook) { return beforeHostCall.exchange(hook); }

IntersectionThread* IntersectionThread::obtain() {
  if (IntersectionThread* current = thread.load()) return current;
  // The previous worker has cleared `thread`, so its body is past its last step.
  last.reset();
  last.reset(new IntersectionThread());
  thread.store(last.get());
  return last.get();
}

IntersectionThread::IntersectionThread() { abort.store(false); }

IntersectionThread::~IntersectionThread() {
  if (worker_.joinable()) {
    abort.store(true);
    worker_.join();
  }
}

IntersectionThread* IntersectionThread::getThread() {
  std::lock_guard<std::mutex> hold(handover);
  return obtain();
}

void IntersectionThread::request(Solid* solid, Priority priority) {
  COLL_ASSERT(solid != nullptr);
  if (beforeHandover != nullptr) beforeHandover();
  IntersectionThread* worker = nullptr;
  bool startNow = false;
  {
    std::lock_guard<std::mutex> hold(handover);
    // Checked before the worker is read: a worker that finished the solid and ended since
    // the caller's check is not replaced by one that nothing would start. Under the lock
    // the answer holds: with no current worker nothing else sets the handle, and a current
    // one has not decided to end, so it takes the request.
    if (solid->getHandle() != nullptr) return;
    const bool created = thread.load() == nullptr;
    worker = obtain();
    worker->addSolid(solid, priority);
    startNow = priority != Normal && (created || worker->startFailed_);
  }
  if (startNow) worker->start();
}

void IntersectionThread::abortCalculations() {
  abort.store(true);
  if (last == nullptr) return;
  if (last->isStarted()) {
    // The body clears `thread` as its last step.
    last->worker_.join();
  } else {
    std::lock_guard<std::mutex> hold(handover);
    if (thread.load() == last.get()) thread.store(nullptr);
  }
  COLL_ASSERT(thread.load() == nullptr);
  last.reset();
}

void IntersectionThread::start() {
  if (isStarted()) return;
  try {
    if (beforeStart != nullptr) beforeStart();
    worker_ = std::thread([this] { Execute(); });
  } catch (const std::system_error& error) {
    // With nothing to do it would have ended at once: it ends so, and nothing is told.
    if (endWhenIdle()) return;
    startFailed_ = true;
    throw EThread(u"Thread creation error: " + from_utf8(error.code().message()));
  }
  startFailed_ = false;
}

bool IntersectionThread::endWhenIdle() {
  std::lock_guard<std::mutex> hold(handover);
  std::lock_guard<std::mutex> guard(lock_);
  if (!queue.empty() || !stack.empty()) return false;
  if (thread.load() == this) thread.store(nullptr);
  return true;
}

unsigned IntersectionThread::getCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<unsigned>(queue.size());
}

void IntersectionThread::addSolid(Solid* solid, Priority priority) {
  if (solid->getHandle() != nullptr) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (priority == Normal) {
    queue.push_back(solid);
  } else {
    stack.push_back(solid);
  }
}

Solid* IntersectionThread::take(bool& urgent) noexcept {
  std::lock_guard<std::mutex> hold(handover);
  std::lock_guard<std::mutex> guard(lock_);
  Solid* next = nullptr;
  if (!abort.load()) {
    if (!stack.empty()) {
      next = stack.back();
      stack.pop_back();
      urgent = true;
    } else if (!queue.empty()) {
      next = queue.front();
      queue.pop_front();
      urgent = false;
    }
  }
  if (next == nullptr) thread.store(nullptr);
  return next;
}

void IntersectionThread::serve(Solid* solid, bool urgent) noexcept {
  if (solid->getHandle() != nullptr) return;
  try {
    if (const detail::HostCallHook hook = beforeHostCall.load()) hook(*solid);
    solid->computeHandle();
    // The selected result's solid is drawn at once.
    if (urgent) invalidate(vcl_qv::_pid);
  } catch (...) {
    // Nothing on this thread can tell the user: the solid stays without a host solid, as
    // one that the host cannot make, and its collision leaves the tree by collision when
    // the worker has ended. The next request may well succeed.
  }
}

void IntersectionThread::Execute() noexcept {
  bool urgent = false;
  while (Solid* next = take(urgent)) serve(next, urgent);
}

}  // namespace solid
