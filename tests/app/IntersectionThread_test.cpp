// The intersection worker on the sample building: every colliding pair gets its solid,
// urgent requests overtake the queue (newest first), a stop leaves no worker and no
// stray host solid, a request after the end starts a new worker, and a request whose
// solid the worker finished just before the hand-over leaves no worker behind.
#include "app/IntersectionThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "tests/app/sample_host.h"

namespace {

using solid::IntersectionThread;
using solid::SolidMap;

std::string pairText(const solid::Solid* s) { return std::to_string(s->id1) + " " + std::to_string(s->id2); }

// The pairs the host was asked for, in order, as "id1 id2".
std::vector<std::string> askedPairs(const ostrel::Host& host) {
  std::vector<std::string> asked;
  for (const std::string& detail : host.details_of("create_intersection_solid"))
    asked.push_back(detail.substr(0, detail.find(" ->")));
  return asked;
}

// Sets the request seam for the life of the object, then puts the previous one back.
class BeforeHandover {
 public:
  explicit BeforeHandover(solid::detail::RequestHook hook) : previous_(solid::detail::setBeforeHandover(hook)) {}
  BeforeHandover(const BeforeHandover&) = delete;
  BeforeHandover& operator=(const BeforeHandover&) = delete;
  ~BeforeHandover() { solid::detail::setBeforeHandover(previous_); }

 private:
  solid::detail::RequestHook previous_;
};

// Between a caller's check of its solid and the request's hand-over lock: the current
// worker, which holds only that solid, runs, finishes it and ends, as a running worker
// may at that moment.
void workerFinishesAndEnds() {
  IntersectionThread* worker = IntersectionThread::thread.load();
  ASSERT_NE(worker, nullptr);
  worker->start();
  test::waitForWorker();
}

class IntersectionWorker : public ::testing::Test {
 protected:
  // Queues every pair of the list as the results window does at a rebuild.
  void queueAll(const std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>>& pairs) {
    for (const auto& [a, b] : test::SampleHost::ordered(pairs)) map.add(a, b)->generateAsync(solid::Normal);
  }
  void TearDown() override {
    IntersectionThread::abortCalculations();
    map.clear();
    EXPECT_EQ(host.host.solids().size(), 0u);
    EXPECT_TRUE(host.badDeletes().empty());
  }

  test::SampleHost host;
  SolidMap map;
};

TEST_F(IntersectionWorker, EveryCollidingPairGetsItsSolidInQueueOrder) {
  ASSERT_FALSE(host.sample.collisions.empty());
  queueAll(host.sample.collisions);
  IntersectionThread* worker = IntersectionThread::getThread();
  EXPECT_EQ(worker->getCount(), host.sample.collisions.size());
  EXPECT_FALSE(worker->isStarted());  // normal requests never start the worker
  worker->start();
  test::waitForWorker();

  std::vector<std::string> expected;
  for (const solid::Solid* s : map.solids) {
    SCOPED_TRACE(pairText(s));
    expected.push_back(pairText(s));
    ASSERT_NE(s->getHandle(), nullptr);
  }
  EXPECT_EQ(askedPairs(host.host), expected);
  // Normal requests ask for no redraw.
  EXPECT_EQ(host.host.redraw_requests(), 0);
}

TEST_F(IntersectionWorker, ContactsGetNoSolid) {
  ASSERT_FALSE(host.sample.contacts.empty());
  queueAll(host.sample.contacts);
  IntersectionThread::getThread()->start();
  test::waitForWorker();
  for (solid::Solid* s : map.solids) {
    SCOPED_TRACE(pairText(s));
    EXPECT_EQ(s->getHandle(), nullptr);
    EXPECT_EQ(s->getVolume(), 0.0);
  }
}

TEST_F(IntersectionWorker, UrgentRequestsOvertakeTheQueueNewestFirst) {
  ASSERT_GE(host.sample.collisions.size(), 4u);
  const std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>> four(host.sample.collisions.begin(),
                                                                        host.sample.collisions.begin() + 4);
  queueAll(four);
  // The worker is not running yet, so the order it serves is fixed before it starts:
  // the user selects the third result, then the fourth.
  map.solids[2]->generateAsync(solid::Urgent);
  map.solids[3]->generateAsync(solid::Urgent);
  EXPECT_FALSE(IntersectionThread::getThread()->isStarted());  // the worker existed already
  IntersectionThread::getThread()->start();
  test::waitForWorker();

  // Each pair is asked for once: the queued copies of the urgent ones are skipped.
  EXPECT_EQ(askedPairs(host.host), (std::vector<std::string>{pairText(map.solids[3]), pairText(map.solids[2]),
                                                             pairText(map.solids[0]), pairText(map.solids[1])}));
  // Only urgent solids ask for a redraw.
  EXPECT_EQ(host.host.redraw_requests(), 2);
}

TEST_F(IntersectionWorker, UrgentRequestWithoutAWorkerStartsOneThatEnds) {
  solid::Solid* s = map.add(std::min(host.sample.collisions[0].first, host.sample.collisions[0].second),
                            std::max(host.sample.collisions[0].first, host.sample.collisions[0].second));
  ASSERT_FALSE(IntersectionThread::isRunning());
  s->generateAsync(solid::Urgent);
  EXPECT_TRUE(IntersectionThread::isRunning() || s->getHandle() != nullptr);
  test::waitForWorker();
  EXPECT_NE(s->getHandle(), nullptr);
  EXPECT_EQ(host.host.redraw_requests(), 1);

  // Once more after the end: a known solid adds no request and makes no worker.
  s->generateAsync(solid::Urgent);
  EXPECT_FALSE(IntersectionThread::isRunning());
  EXPECT_EQ(askedPairs(host.host).size(), 1u);
}

TEST_F(IntersectionWorker, WorkerStartedWithNothingQueuedEndsAtOnce) {
  IntersectionThread::getThread()->start();
  test::waitForWorker();
  EXPECT_EQ(IntersectionThread::thread.load(), nullptr);
  EXPECT_TRUE(askedPairs(host.host).empty());
}

TEST_F(IntersectionWorker, StopWhileRequestsAreQueuedLeavesNoWorker) {
  // A bigger building, so that the stop comes while most pairs still wait.
  test::SampleHost big(ostrel::SampleOptions{200, 8});
  SolidMap solids;
  for (const auto& [a, b] : test::SampleHost::ordered(big.sample.collisions))
    solids.add(a, b)->generateAsync(solid::Normal);
  IntersectionThread::getThread()->start();
  IntersectionThread::abortCalculations();
  EXPECT_FALSE(IntersectionThread::isRunning());
  EXPECT_TRUE(IntersectionThread::abort.load());  // until the next worker is made
  std::size_t made = 0;
  for (const solid::Solid* s : solids.solids) made += s->getHandle() != nullptr ? 1 : 0;
  EXPECT_EQ(made, big.host.solids().size());

  // A request after the stop makes a new worker, which serves it.
  solid::Solid* waiting = nullptr;
  for (solid::Solid* s : solids.solids)
    if (s->getHandle() == nullptr) waiting = s;
  if (waiting != nullptr) {
    waiting->generateAsync(solid::Urgent);
    EXPECT_FALSE(IntersectionThread::abort.load());
    test::waitForWorker();
    EXPECT_NE(waiting->getHandle(), nullptr);
  }
  IntersectionThread::abortCalculations();
  solids.clear();
  EXPECT_EQ(big.host.solids().size(), 0u);
  EXPECT_TRUE(big.badDeletes().empty());
}

TEST_F(IntersectionWorker, StopBeforeTheStartDropsTheRequests) {
  queueAll(host.sample.collisions);
  ASSERT_TRUE(IntersectionThread::isRunning());
  IntersectionThread::abortCalculations();
  EXPECT_FALSE(IntersectionThread::isRunning());
  EXPECT_TRUE(askedPairs(host.host).empty());
  // The next rebuild queues again into a new worker.
  for (solid::Solid* s : map.solids) s->generateAsync(solid::Normal);
  EXPECT_EQ(IntersectionThread::getThread()->getCount(), map.solids.size());
  IntersectionThread::getThread()->start();
  test::waitForWorker();
  for (const solid::Solid* s : map.solids) EXPECT_NE(s->getHandle(), nullptr) << pairText(s);
}

TEST_F(IntersectionWorker, UrgentRequestsWhileTheWorkerRunsAreAllServed) {
  // Requests that race the worker's end: each is served, by the running worker or by a
  // new one, and never lost.
  queueAll(host.sample.collisions);
  SolidMap urgent;
  for (const auto& [a, b] : test::SampleHost::ordered(host.sample.collisions)) urgent.add(a, b);
  IntersectionThread::getThread()->start();
  for (solid::Solid* s : urgent.solids) s->generateAsync(solid::Urgent);
  test::waitForWorker();
  for (const solid::Solid* s : urgent.solids) EXPECT_NE(s->getHandle(), nullptr) << pairText(s);
  IntersectionThread::abortCalculations();
  urgent.clear();
}

TEST_F(IntersectionWorker, UrgentRequestAfterTheWorkerEndedOnItsSolidLeavesNoWorkerBehind) {
  ASSERT_GE(host.sample.collisions.size(), 2u);
  const auto pairs = test::SampleHost::ordered(host.sample.collisions);
  solid::Solid* selected = map.add(pairs[0].first, pairs[0].second);
  solid::Solid* next = map.add(pairs[1].first, pairs[1].second);
  // The worker holds the selected result's solid only.
  selected->generateAsync(solid::Normal);
  ASSERT_TRUE(IntersectionThread::isRunning());
  {
    // The user selects the result; the worker finishes its solid and ends while the
    // request is on its way to the hand-over lock.
    BeforeHandover seam(workerFinishesAndEnds);
    selected->generateAsync(solid::Urgent);
  }
  EXPECT_NE(selected->getHandle(), nullptr);
  // No worker is left that nothing would start: the results window sees the end.
  EXPECT_FALSE(IntersectionThread::isRunning());

  // The user selects the next result: its solid is made at once, and drawn.
  next->generateAsync(solid::Urgent);
  IntersectionThread* worker = IntersectionThread::thread.load();
  // No current worker: one started for this request has ended already.
  ASSERT_TRUE(worker == nullptr ? next->getHandle() != nullptr : worker->isStarted())
      << "the urgent request waits on a worker that nothing starts";
  test::waitForWorker();
  EXPECT_NE(next->getHandle(), nullptr);
  EXPECT_EQ(askedPairs(host.host), (std::vector<std::string>{pairText(selected), pairText(next)}));
  // The selected solid came from the queue, so only the next one asks for a redraw.
  EXPECT_EQ(host.host.redraw_requests(), 1);
}

// A worker that the system cannot start raises the platform's exception with the
// system's reason and keeps its requests; the next urgent request starts it, whether it
// was made by the results' rebuild or by an urgent request itself.
TEST_F(IntersectionWorker, AWorkerThatCannotStartKeepsItsRequestsAndTheNextUrgentRequestStartsIt) {
  ASSERT_GE(host.sample.collisions.size(), 3u);
  for (const bool madeByUrgentRequest : {false, true}) {
    SCOPED_TRACE(madeByUrgentRequest ? "made by an urgent request" : "made by the rebuild");
    IntersectionThread::abortCalculations();
    map.clear();
    queueAll(host.sample.collisions);
    if (madeByUrgentRequest) {
      IntersectionThread::abortCalculations();  // the rebuild's worker dropped
      test::ThreadsCannotStart refused;
      EXPECT_THROW(map.solids[0]->generateAsync(solid::Urgent), EThread);
    } else {
      test::ThreadsCannotStart refused;
      try {
        IntersectionThread::getThread()->start();
        ADD_FAILURE() << "the worker started";
      } catch (const EThread& error) {
        EXPECT_EQ(error.Message, UnicodeString(u"Thread creation error: Resource temporarily unavailable"));
      }
      // Still refused: the request stays with the worker, which still does not run.
      EXPECT_THROW(map.solids[1]->generateAsync(solid::Urgent), EThread);
    }
    ASSERT_TRUE(IntersectionThread::isRunning());
    EXPECT_FALSE(IntersectionThread::getThread()->isStarted());
    EXPECT_TRUE(askedPairs(host.host).empty());

    // The user selects a result once threads can start again.
    map.solids[2]->generateAsync(solid::Urgent);
    test::waitForWorker();
    EXPECT_FALSE(IntersectionThread::isRunning());
    const std::size_t requested = madeByUrgentRequest ? 2 : map.solids.size();
    std::size_t made = 0;
    for (const solid::Solid* s : map.solids) made += s->getHandle() != nullptr ? 1 : 0;
    EXPECT_EQ(made, requested);
    EXPECT_EQ(askedPairs(host.host).front(), pairText(map.solids[2]));
    host.host.clear_calls();
  }
}

// A worker with nothing to compute that the system cannot start ends as a started one
// would at once: nothing is raised, and no worker is left that nothing would start.
TEST_F(IntersectionWorker, AWorkerWithNothingQueuedThatCannotStartEndsAndTellsNothing) {
  IntersectionThread* worker = IntersectionThread::getThread();
  {
    test::ThreadsCannotStart refused;
    EXPECT_NO_THROW(worker->start());
  }
  EXPECT_FALSE(IntersectionThread::isRunning());
  EXPECT_EQ(IntersectionThread::thread.load(), nullptr);
  // A request afterwards makes a new worker, which serves it.
  solid::Solid* s = map.add(std::min(host.sample.collisions[0].first, host.sample.collisions[0].second),
                            std::max(host.sample.collisions[0].first, host.sample.collisions[0].second));
  s->generateAsync(solid::Urgent);
  test::waitForWorker();
  EXPECT_NE(s->getHandle(), nullptr);
}

// The solid whose host call raises, and the kind of error it raises.
std::atomic<const solid::Solid*> raisingSolid{nullptr};
std::atomic<int> raisedKind{0};
std::atomic<int> raisedCount{0};

// The host's call for the chosen solid (for every solid while none is chosen) raises.
void hostCallRaises(const solid::Solid& s) {
  const solid::Solid* chosen = raisingSolid.load();
  if (chosen != nullptr && chosen != &s) return;
  ++raisedCount;
  switch (raisedKind.load()) {
    case 0: throw std::bad_alloc();
    case 1: throw std::runtime_error("the host cannot intersect these");
    default: throw 7;
  }
}

// Sets the host-call seam for the life of the object, then puts the previous one back.
class HostCallsRaise {
 public:
  HostCallsRaise(const solid::Solid* chosen, int kind) {
    raisingSolid.store(chosen);
    raisedKind.store(kind);
    raisedCount.store(0);
    previous_ = solid::detail::setBeforeHostCall(hostCallRaises);
  }
  HostCallsRaise(const HostCallsRaise&) = delete;
  HostCallsRaise& operator=(const HostCallsRaise&) = delete;
  ~HostCallsRaise() { solid::detail::setBeforeHostCall(previous_); }

 private:
  solid::detail::HostCallHook previous_ = nullptr;
};

// The host's call for one solid raises, memory running out in it or another error: that
// solid is one the host cannot make, without a host solid, and the worker goes on with
// the others and ends as ever, `thread` cleared. Before, the error left the thread's body
// and ended the process (std::terminate).
TEST_F(IntersectionWorker, AHostCallThatRaisesLeavesItsSolidWithoutOneAndTheWorkerGoesOn) {
  ASSERT_GE(host.sample.collisions.size(), 3u);
  const struct Row {
    const char* name;
    int kind;     // of hostCallRaises
    bool urgent;  // the raising solid is asked for as a selected result's
    bool every;   // every host call raises
  } rows[] = {
      {"memory runs out", 0, false, false},
      {"memory runs out for the selected result", 0, true, false},
      {"the host raises an error", 1, false, false},
      {"the host raises something else", 2, true, false},
      {"memory runs out at every call", 0, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IntersectionThread::abortCalculations();
    map.clear();
    host.host.clear_calls();
    queueAll(host.sample.collisions);
    solid::Solid* raising = map.solids[1];
    if (row.urgent) raising->generateAsync(solid::Urgent);
    const int redraws = host.host.redraw_requests();
    {
      HostCallsRaise seam(row.every ? nullptr : raising, row.kind);
      IntersectionThread::getThread()->start();
      test::waitForWorker();
      // A selected result's solid is asked for again when the queue reaches it.
      const int asked = row.every ? static_cast<int>(map.solids.size()) : 1;
      EXPECT_EQ(raisedCount.load(), row.urgent ? asked + 1 : asked);
    }
    EXPECT_EQ(IntersectionThread::thread.load(), nullptr);
    for (const solid::Solid* s : map.solids) {
      SCOPED_TRACE(pairText(s));
      EXPECT_EQ(s->getHandle() == nullptr, row.every || s == raising);
    }
    // No redraw for a selected result that got no solid.
    EXPECT_EQ(host.host.redraw_requests(), redraws);
    // A later request for it asks the host again.
    raising->generateAsync(solid::Urgent);
    test::waitForWorker();
    EXPECT_NE(raising->getHandle(), nullptr);
  }
}

TEST_F(IntersectionWorker, DeletingTheMapFreesEveryHostSolid) {
  queueAll(host.sample.collisions);
  IntersectionThread::getThread()->start();
  test::waitForWorker();
  IntersectionThread::abortCalculations();
  ASSERT_EQ(host.host.solids().size(), map.solids.size());
  auto owned = std::make_unique<SolidMap>();
  for (const auto& [a, b] : test::SampleHost::ordered(host.sample.collisions)) owned->add(a, b)->generate();
  ASSERT_EQ(host.host.solids().size(), 2 * map.solids.size());
  owned.reset();
  EXPECT_EQ(host.host.solids().size(), map.solids.size());
  EXPECT_EQ(host.host.details_of("delete_solid").size(), map.solids.size());
  EXPECT_TRUE(host.badDeletes().empty());
}

}  // namespace
