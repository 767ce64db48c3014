// A stand-in host serving the sample building, with the plug-in's host handle and object
// store pointing at it, as a loaded plug-in has them; and helpers for the worker.
#pragma once

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/IntersectionThread.h"
#include "framework/vcl_qv_PluginBase.h"
#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/SolidStore.h"
#include "selection/objects_info.h"

namespace test {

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

// Waits, without a timeout of its own, until the worker has ended; the test's own
// timeout catches a worker that never does.
inline void waitForWorker() {
  while (solid::IntersectionThread::isRunning()) std::this_thread::yield();
}

}  // namespace test
