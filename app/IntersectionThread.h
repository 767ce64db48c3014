// The one worker thread that asks the host for intersection solids while the results
// window is already usable: normal requests in turn (a queue), urgent ones next and the
// newest first (a stack), one host call at a time. The user-interface thread makes the
// requests, starts the worker and stops it; only it creates and deletes worker objects.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "app/solid.h"

namespace solid {

class IntersectionThread {
 public:
  IntersectionThread(const IntersectionThread&) = delete;
  IntersectionThread& operator=(const IntersectionThread&) = delete;
  // Stops the body, if it runs, after its current host call and waits for it.
  ~IntersectionThread();

  // The current worker; when there is none, a new one, not yet running, that becomes the
  // current one. User-interface thread only.
  static IntersectionThread* getThread();
  // Adds a request for the solid to the current worker (created when there is none):
  // nothing, and no worker made, when the solid has its host solid by now; an urgent
  // request that had to create the worker, or that finds one whose start failed, starts
  // it (and raises as start does). A request never reaches a worker that has decided to
  // end. User-interface thread only; Solid::generateAsync is the usual way in.
  static void request(Solid* solid, Priority priority);
  // Whether a worker exists (created or running); false once it has ended.
  static bool isRunning() { return thread.load() != nullptr; }
  // Stops the worker after its current host call and waits until it has ended; a worker
  // that was never started is dropped with its requests. The abort flag stays set until
  // the next worker is created. User-interface thread only.
  static void abortCalculations();

  // Runs the body on its own thread; nothing when it was started already. When the system
  // cannot start a thread, raises EThread with the system's reason: the worker stays,
  // not running, with its requests, and the next urgent request starts it. A worker with
  // no request ends instead, as a started one would at once: `thread` is cleared and
  // nothing is raised.
  void start();
  bool isStarted() const { return worker_.joinable(); }
  // The number of normal requests still waiting.
  unsigned getCount() const;

  // The current worker or null, and the request to stop.
  static std::atomic<IntersectionThread*> thread;
  static std::atomic<bool> abort;

 private:
  IntersectionThread();
  // The current worker, or a new one (which clears the abort flag) when there is none;
  // the caller holds the hand-over lock.
  static IntersectionThread* obtain();
  // Adds the request; the caller holds the hand-over lock.
  void addSolid(Solid* solid, Priority priority);
  // Ends the worker that was not started when it holds no request: `thread` cleared under
  // the hand-over lock. True when it ended.
  bool endWhenIdle();
  // Takes the next request, urgent first; null when the worker ends (aborted, or no
  // request left), in which case `thread` is cleared under the hand-over lock. It only
  // locks and moves pointers, so nothing leaves it.
  Solid* take(bool& urgent) noexcept;
  // Asks the host for the solid, when it has none yet; an urgent one is drawn at once.
  // Nothing leaves it: a solid for which the host raised (memory running out included)
  // is one that the host cannot make, and stays without a host solid.
  static void serve(Solid* solid, bool urgent) noexcept;
  // The thread body: serves the requests until none is left or the worker is stopped.
  // Nothing leaves it, so the worker always ends through take, `thread` cleared.
  void Execute() noexcept;

  // Guards both containers; taken after the hand-over lock when both are held.
  mutable std::mutex lock_;
  std::deque<Solid*> queue;
  std::deque<Solid*> stack;
  std::thread worker_;
  // The last start failed: the system could not start the thread.
  bool startFailed_ = false;
};

namespace detail {

// Called by every request before it takes the hand-over lock, so after its caller found
// the solid without a host solid; null (the default) calls nothing. A test seam: a test
// lets the worker finish the solid and end at exactly that moment. Answers the previous
// one. User-interface thread only.
using RequestHook = void (*)();
RequestHook setBeforeHandover(RequestHook hook);
// Called by start before it starts the thread; null (the default) calls nothing. A test
// seam: a hook that throws std::system_error stands for a system that cannot start a
// thread. Answers the previous one. User-interface thread only.
using StartHook = void (*)();
StartHook setBeforeStart(StartHook hook);
// Called on the worker thread before it asks the host for a solid; null (the default)
// calls nothing. A test seam: a hook that throws stands for the host's call (or an
// allocation in it) raising. Answers the previous one. Set it while no worker runs.
using HostCallHook = void (*)(const Solid& solid);
HostCallHook setBeforeHostCall(HostCallHook hook);

}  // namespace detail

}  // namespace solid
