// A stand-in host serving the sample building, with the plug-in's host handle and object
// store pointing at it, as a loaded plug-in has them; and helpers for the worker.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/IntersectionThread.h"
#include "app/node.h"
#include "app/solid.h"
#include "framework/vcl_qv_PluginBase.h"
#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/SolidStore.h"
#include "selection/objects_info.h"

namespace test {

// A suite over the sample building, made once for all its tests.
class SampleBuildingSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sample_ = new ostrel::SampleBuilding(ostrel::sample_building()); }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }

  static inline ostrel::SampleBuilding* sample_ = nullptr;
};

class SampleHost {
 public:
  explicit SampleHost(const ostrel::SampleOptions& options = {}) : sample(ostrel::sample_building(options)) {
    host.load_model(sample.model);
    vcl_qv::_pid = host.handle();
    objectsInfo.reset();
    objectsInfo.setHost(host.handle());
    objectsInfo.readObjectIds();
    objectsInfo.internalGetObjectsInfo();
  }
  ~SampleHost() {
    // No worker may outlive the host it asks.
    solid::IntersectionThread::abortCalculations();
    objectsInfo.reset();
    vcl_qv::_pid = nullptr;
  }

  // The pairs as the result set stores them: the smaller id first.
  static std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>> ordered(
      const std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>>& pairs) {
    std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>> out;
    for (const auto& [a, b] : pairs) out.emplace_back(std::min(a, b), std::max(a, b));
    return out;
  }

  // The log lines of the host's bad deletes (unknown or deleted already).
  std::vector<std::string> badDeletes() const {
    std::vector<std::string> bad;
    for (const std::string& detail : host.details_of("delete_solid"))
      if (detail.find("no such solid") != std::string::npos) bad.push_back(detail);
    return bad;
  }

  ostrel::SampleBuilding sample;
  ostrel::Host host;
};

// The two result trees as the results window builds them, over one solid per pair,
// each solid computed at once.
struct ResultTrees {
  explicit ResultTrees(const std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>>& pairs) {
    for (const auto& [a, b] : SampleHost::ordered(pairs)) map.add(a, b)->generate();
    int number = 0;
    std::map<std::uint64_t, node::Object*> byId;
    for (solid::Solid* s : map.solids) {
      collisions->appendChild(new node::Collision(++number, s));
      for (const auto& [id, other] : {std::pair{s->id1, s->id2}, std::pair{s->id2, s->id1}}) {
        node::Object*& o = byId[id];
        if (o == nullptr) o = static_cast<node::Object*>(objects->appendChild(new node::Object(id)));
        o->addSolid(s, other);
      }
    }
  }
  ~ResultTrees() {
    collisions.reset();
    objects.reset();
    map.clear();
  }
  node::Collision* collision(int n) const { return static_cast<node::Collision*>(collisions->get_child_no(n)); }
  node::Object* object(int n) const { return static_cast<node::Object*>(objects->get_child_no(n)); }

  solid::SolidMap map;
  std::unique_ptr<node::Root> collisions = std::make_unique<node::Root>(u"Collisions");
  std::unique_ptr<node::Root> objects = std::make_unique<node::Root>(u"Objects");
};

// Waits, without a timeout of its own, until the worker has ended; the test's own
// timeout catches a worker that never does.
inline void waitForWorker() {
  while (solid::IntersectionThread::isRunning()) std::this_thread::yield();
}

// A system that cannot start a thread, as std::thread reports it, while the object lives.
class ThreadsCannotStart {
 public:
  ThreadsCannotStart() : previous_(solid::detail::setBeforeStart(refuse)) {}
  ThreadsCannotStart(const ThreadsCannotStart&) = delete;
  ThreadsCannotStart& operator=(const ThreadsCannotStart&) = delete;
  ~ThreadsCannotStart() { solid::detail::setBeforeStart(previous_); }

 private:
  static void refuse() { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }
  solid::detail::StartHook previous_;
};

}  // namespace test
