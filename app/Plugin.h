// The one plug-in object of collisions: created when the library is attached, driven
// by the host's calls and callbacks, deleted when the library is detached. It owns the
// current collision test, which travels in the host's project file, and the engine with
// its calculators, rebuilt for every model the host loads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "framework/vcl_qv_PluginBase.h"
#include "selection/collision_config.h"

class OQFReader;

class Plugin : public vcl_qv::PluginBase {
 public:
  explicit Plugin(HINSTANCE module);
  ~Plugin() override;

  int get_api_version_minor() override;
  // The title "Meshguard", the maker's texts, a one-line description and the data folder.
  void get_plugin_info(viewer::PluginInfo* info) override;
  // The base's load, then the calculator defaults (no engine until the first model).
  void on_plugin_load(void* host, bool flag, HWND main_window) override;
  // The base's unload, then the calculators and the engine are deleted.
  void on_plugin_unload() override;
  // Reads the test from a loaded project file, empties its results and, unless the load
  // only added a file, replaces the engine and its calculators.
  void on_model_load() override;
  // Empties the test's results.
  void on_model_clear() override;
  // Writes the test (without results) as the stream "collision/collision.xml".
  void on_save_oqf() override;

  // Reads the test from the stream "collision.xml" of the reader. A missing stream keeps
  // the test and shows nothing; a stream that cannot be read whole or parsed keeps the
  // test and shows the error box of "message.CantReadData".
  void loadFromOqf(OQFReader& reader);
  // Deletes both calculators and makes new ones on the engine for `dimensions` (3: space,
  // 2: plane, 1: line) with `defaultEpsilon`. Precondition: an engine exists. Throws
  // Exception "Incorrect number of dimensions" for any other number.
  void reset();
  // Empties the test's results and, with kind 1, fills them with the colliding pairs of
  // an object of `first` and one of `second`, openings and spaces left out, under a
  // progress dialog whose cancel button stops the run and keeps the pairs found so far.
  // Any other kind shows the dialog and calculates nothing; so does a plug-in without a
  // collision calculator (no model loaded yet). The other windows are disabled while it
  // runs and enabled again on every exit; exceptions of the run pass to the caller.
  void DoCalculations(int kind, const std::vector<std::uint64_t>& first, const std::vector<std::uint64_t>& second);

  collisions::DistancesCfg distancesCfg;
  collisions::EngineConfig engineConfig;
  // The engine of the loaded model; null until the first load that replaces the model.
  std::unique_ptr<collisions::Engine> engine;
  collisions::CollisionsCfg collisionsCfg;
  // Made by the engine; destroyed before it.
  std::unique_ptr<collisions::Collisions> collisionCalculator;
  std::unique_ptr<collisions::Distances> distanceCalculator;
  double defaultEpsilon = 0.1;  // metres
  int dimensions = 3;
  // The current collision test.
  collision::Config collision;

 private:
  // Deletes the calculators, then the engine.
  void deleteEngine();
};

// The engine's progress callback during DoCalculations: shows the number of pairs found
// (at most every 300 ms, when it changed) and the percent on the open progress dialog.
// Answers true to stop the run: when the user cancelled, or when no dialog is open.
bool CalculationProgress(unsigned percent, unsigned long long found);
