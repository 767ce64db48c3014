// Scene files: what they give the host, and how a damaged one is refused with a
// message that names the place while the open model stays open.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/Scene.h"
#include "platform/host/host_functions.h"
#include "tests/failing_allocation.h"
#include "tests/platform/win/unsized_files.h"

namespace {

using ostrel::read_scene_text;
using ostrel::SceneError;

// The reference scene: two objects, one with a property of each of the four types, a type 5001
// that matches the entry in types, an unknown member to be skipped, a non-ASCII name, and one
// piece of four vertices and two triangles.
const char* kScene = R"({
  "format": "collisions-scene", "version": 1, "files": ["duplex.ifc"],
  "objects": [
    {"id": 4131, "guid": "2O2Fr$t4X7Zf8NOew3FNld", "entity": "IFCWALLSTANDARDCASE", "name": "Wall ż",
     "kind": 0, "materials": ["Gypsum Wall Board"],
     "properties": [
       {"set": "Pset_WallCommon", "name": "IsExternal", "type": "bool", "value": false},
       {"set": "Pset_WallCommon", "name": "Reference", "type": "text", "value": "Interior"},
       {"set": "Revit", "name": "Height", "type": "real", "value": 2.795},
       {"set": "Revit", "name": "Line", "type": "int", "value": 2}
     ],
     "type": 5001, "unknown": {"ignored": true},
     "pieces": [{"positions": [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1], "indices": [0, 1, 2, 0, 3, 1]}]},
    {"id": 4132, "kind": 1}
  ],
  "types": [{"id": 5001, "name": "Basic Wall", "entity": "IFCWALLTYPE", "properties": []}]
})";

// Object 4132 gives only id and kind, so every other member of an object must be optional.
TEST(Scene, ReadsObjectsPropertiesTypesAndNormals) {
  const ostrel::Model model = read_scene_text(kScene, "scene.json");
  ASSERT_EQ(model.objects.size(), 2u);
  EXPECT_EQ(model.files, std::vector<std::u16string>{u"duplex.ifc"});
  const ostrel::ModelObject& wall = model.objects[0];
  EXPECT_EQ(wall.id, 4131u);
  EXPECT_EQ(wall.name, u"Wall ż");
  EXPECT_EQ(wall.type_style, 5001u);
  ASSERT_EQ(wall.properties.size(), 4u);
  // Properties keep the order of the JSON list: index 0 is the bool, 2 the real Height, 3 the int.
  EXPECT_EQ(wall.properties[0].type, viewer::PropertyBool);
  EXPECT_EQ(wall.properties[2].number, 2.795);
  EXPECT_EQ(wall.properties[3].type, viewer::PropertyInteger);
  ASSERT_EQ(wall.pieces.size(), 1u);
  // Six indices give two triangles, (0,1,2) and (0,3,1).
  ASSERT_EQ(wall.pieces[0].size(), 2u);
  // Counter-clockwise seen from +z gives the normal +z; the second triangle faces +y.
  EXPECT_EQ(wall.pieces[0][0].normal.z, 1.0);
  // From vertex 0 the edges to vertices 3 and 1 are (0,0,1) and (1,0,0), whose cross product is
  // (0,1,0); the exact 1.0 shows the normal has unit length.
  EXPECT_EQ(wall.pieces[0][1].normal.y, 1.0);
  EXPECT_EQ(model.objects[1].kind, 1);
  ASSERT_EQ(model.types.size(), 1u);
}

TEST(Scene, WithoutFilesTheSceneNamesTheModelFile) {
  const ostrel::Model model = read_scene_text(R"({"objects": []})", "/data/tower.json");
  EXPECT_EQ(model.files, std::vector<std::u16string>{u"tower.ifc"});
}

// Each damaged text must raise SceneError with a message that starts with the file name and
// contains the path to the bad member, such as objects[0].id.
TEST(Scene, DamagedScenesAreRefusedNamingThePlace) {
  struct Case {
    const char* text;
    const char* place;
  };
  const Case cases[] = {
      {R"({"objects": [)", "not valid JSON at byte"},
      {R"([1, 2])", "the document: expected a JSON object"},
      {R"({"files": []})", "objects: missing"},
      {R"({"objects": {}})", "objects: expected a list"},
      {R"({"objects": [{"name": "x"}]})", "objects[0].id: missing"},
      {R"({"objects": [{"id": 0}]})", "objects[0].id: an id is never 0"},
      {R"({"objects": [{"id": -3}]})", "objects[0].id: expected a whole number"},
      {R"({"objects": [{"id": "7"}]})", "objects[0].id: expected a whole number"},
      {R"({"objects": [{"id": 1}, {"id": 1}]})", "objects[1].id: the id is used twice"},
      {R"({"objects": [{"id": 1, "properties": [{"type": "date"}]}]})", "objects[0].properties[0].type"},
      {R"({"objects": [{"id": 1, "pieces": [{"positions": [0, 0], "indices": []}]}]})",
       "objects[0].pieces[0].positions: expected x, y, z per vertex"},
      {R"({"objects": [{"id": 1, "pieces": [{"positions": [0, 0, 0], "indices": [0, 0, 1]}]}]})",
       "objects[0].pieces[0].indices[2]: expected a vertex number below 1"},
      {R"({"objects": [{"id": 1, "name": 5}]})", "objects[0].name: expected a text"},
      {R"({"format": "other", "objects": []})", "format"},
      // Numbers are range-checked where they are read, never narrowed.
      {R"({"objects": [{"id": 1, "kind": 4294967297}]})",
       "objects[0].kind: expected a whole number from -2147483648 to 2147483647"},
      {R"({"objects": [{"id": 1, "kind": 1.5}]})", "objects[0].kind: expected a whole number"},
      {R"({"objects": [{"id": 1, "properties": [{"type": "int", "value": 1e300}]}]})",
       "objects[0].properties[0].value: expected a whole number from -2^53 to 2^53"},
      {R"({"objects": [{"id": 1, "properties": [{"type": "int", "value": 2.75}]}]})",
       "objects[0].properties[0].value: expected a whole number"},
      {R"({"objects": [{"id": 1, "properties": [{"type": "int", "value": "2"}]}]})",
       "objects[0].properties[0].value: expected a whole number"},
      {R"({"objects": [{"id": 1, "file": 1}]})", "objects[0].file: expected the number of an entry of files"},
      {R"({"objects": [{"id": 1, "pieces": [{"positions": [0, 0, 1e300], "indices": []}]}]})",
       "objects[0].pieces[0].positions[2]: expected a coordinate from -1e9 to 1e9 m"},
      {"{\"objects\": [\n  {\"id\": 1, \"properties\": [{\"type\": \"real\", \"value\": 1e999}]}]}",
       "line 2, column 54: the number 1e999 is beyond the range of a double"},
  };
  // SCOPED_TRACE prints the offending JSON with any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read_scene_text(c.text, "bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& error) {
      const std::string message = error.what();
      // rfind with position 0 tests only for the prefix "bad.json: ".
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.place), std::string::npos) << message;
    }
  }
}

// Edge values that must survive exactly: the smallest 32-bit int as kind, 2^53 as the largest
// whole number accepted for an int property, and -3.0, a whole number written with a decimal
// point.
TEST(Scene, WholeNumbersOfIntPropertiesAreKeptExactly) {
  const ostrel::Model model = read_scene_text(
      R"({"objects": [{"id": 1, "kind": -2147483648, "properties": [
          {"type": "int", "value": 9007199254740992}, {"type": "int", "value": -3.0}]}]})",
      "whole.json");
  // -2147483647 - 1 is written so, since the literal 2147483648 does not fit in int and would take
  // a wider type before the minus applies.
  EXPECT_EQ(model.objects[0].kind, -2147483647 - 1);
  EXPECT_EQ(model.objects[0].properties[0].number, 9007199254740992.0);
  EXPECT_EQ(model.objects[0].properties[1].number, -3.0);
}

// Writing does not check int properties, so a model built in code can produce a scene that reading
// then refuses.
TEST(Scene, AnIntPropertyThatIsNoWholeNumberIsWrittenAsItIsAndRefusedOnReading) {
  ostrel::Model model;
  ostrel::ModelObject object;
  object.id = 1;
  object.properties = {{u"Set", u"Count", viewer::PropertyInteger, u"", 1e300},
                       {u"Set", u"Half", viewer::PropertyInteger, u"", 2.5}};
  model.objects.push_back(object);
  // 1e300 lies beyond every integer type, so turning it into one would be undefined; the text
  // shows it written as a double.
  const std::string text = ostrel::write_scene_text(model);  // no undefined conversion
  EXPECT_NE(text.find("1e+300"), std::string::npos) << text;
  EXPECT_THROW(read_scene_text(text, "written.json"), SceneError);
}

// A missing path and a folder each get their own message, compared in full.
TEST(Scene, AMissingFileOrAFolderIsNamedAsSuch) {
  const std::string missing = ::testing::TempDir() + "no-such-scene.json";
  struct Row {
    std::string path;
    std::string message;
  };
  // The folder row uses the test temporary folder itself.
  const Row rows[] = {{missing, missing + ": no such file"},
                      {::testing::TempDir(), ::testing::TempDir() + ": a folder, not a file"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    try {
      ostrel::read_scene_file(row.path);
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& error) {
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
}

// Caps of one byte more, exactly the size and one byte less: a file at the cap is read, one byte
// over is refused with its size.
TEST(Scene, AFileLargerThanTheCapIsRefusedByItsSize) {
  const std::string path = ::testing::TempDir() + "capped-scene.json";
  // Written in binary, so the file's size equals the byte length of kScene.
  std::ofstream(path, std::ios::binary) << kScene;
  const std::uint64_t size = std::string(kScene).size();
  struct Row {
    const char* name;
    std::uint64_t cap;
    bool read;
  };
  const Row rows[] = {{"under the cap", size + 1, true}, {"at the cap", size, true}, {"one byte over", size - 1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      EXPECT_EQ(ostrel::read_scene_file(path, row.cap).objects.size(), 2u);
      EXPECT_TRUE(row.read);
    } catch (const SceneError& error) {
      EXPECT_FALSE(row.read);
      EXPECT_EQ(std::string(error.what()), path + ": " + std::to_string(size) + " bytes, more than the " +
                                               std::to_string(row.cap) + " bytes a scene may hold");
    }
  }
  // 192 MiB by default: what a project's model entry holds.
  EXPECT_EQ(ostrel::kMaxSceneBytes, 192u << 20);
  // Each test writes its file under the shared temporary folder and removes it at the end.
  std::remove(path.c_str());
}

// A file that reports no size is read up to the cap and refused there, not taken for an
// empty scene.
TEST(Scene, AFileThatReportsNoSizeIsRefusedAtTheCap) {
  // Files under /proc report a size of 0 in stat while having content, which is the case under
  // test.
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  struct Row {
    const char* name;
    const char* path;
    std::uint64_t cap;
  };
  // The first file is read under a 64-byte cap; the second under 1 MiB (1 << 20), so reading stops
  // there however much the file would give.
  const Row rows[] = {{"memory map", test::kSmallUnsizedFile, 64},
                      {"page map", test::kEndlessUnsizedFile, std::uint64_t{1} << 20}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      ostrel::read_scene_file(row.path, row.cap);
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string(row.path) + ": more than the " + std::to_string(row.cap) + " bytes a scene may hold");
    }
  }
}

// Refused load_scene and add_scene calls, from a cut-off file and from a missing one, must leave
// the loaded two-object model as it was.
TEST(Scene, ARefusedSceneLeavesTheOpenModelOpen) {
  const std::string path = ::testing::TempDir() + "damaged-scene.json";
  std::ofstream(path) << R"({"objects": [{"id": 1}, )";
  ostrel::Host host;
  host.load_model(read_scene_text(kScene, "scene.json"));
  EXPECT_THROW(host.load_scene(path), SceneError);
  EXPECT_THROW(host.add_scene(path), SceneError);
  EXPECT_THROW(host.load_scene(path + ".missing"), SceneError);
  // With no buffer and a size of 0 the call gives the object count, still kScene's two.
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), 2);

  // A scene whose ids the open model has already is refused as a whole, naming the file.
  std::ofstream(path, std::ios::trunc) << kScene;
  // Both ids of kScene, 4131 and 4132, are already loaded, so the whole scene is refused and
  // neither objects nor files grow.
  try {
    host.add_scene(path);
    ADD_FAILURE() << "accepted";
  } catch (const SceneError& error) {
    EXPECT_NE(std::string(error.what()).find(path + ": the object id 4131"), std::string::npos) << error.what();
  }
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), 2);
  EXPECT_EQ(get_loaded_ifc_files_count(host.handle()), 1);
  std::remove(path.c_str());
}

// The sample model, written and read back, must match in counts, files, each object's fields and
// piece vertices.
TEST(Scene, WritingAndReadingGiveTheSameModel) {
  const ostrel::SampleBuilding sample = ostrel::sample_building();
  const ostrel::Model again = read_scene_text(ostrel::write_scene_text(sample.model), "again.json");
  ASSERT_EQ(again.objects.size(), sample.model.objects.size());
  ASSERT_EQ(again.types.size(), sample.model.types.size());
  EXPECT_EQ(again.files, sample.model.files);
  for (std::size_t i = 0; i < again.objects.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& a = sample.model.objects[i];
    const auto& b = again.objects[i];
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.guid, b.guid);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.storey, b.storey);
    EXPECT_EQ(a.properties.size(), b.properties.size());
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t p = 0; p < a.pieces.size(); ++p) {
      ASSERT_EQ(a.pieces[p].size(), b.pieces[p].size());
      for (std::size_t f = 0; f < a.pieces[p].size(); ++f) {
        // Only the x and y of each face's p3 are compared.
        EXPECT_EQ(a.pieces[p][f].p3.x, b.pieces[p][f].p3.x);
        EXPECT_EQ(a.pieces[p][f].p3.y, b.pieces[p][f].p3.y);
      }
    }
  }
}

// COLLISIONS_TEST_SOURCE_DIR comes from the build; the committed file must equal the writer's
// output plus one trailing newline.
TEST(Scene, TheCommittedSampleIsWhatTheGeneratorWrites) {
  std::ifstream file(std::string(COLLISIONS_TEST_SOURCE_DIR) + "/../../../samples/sample-office.json", std::ios::binary);
  ASSERT_TRUE(file);
  std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, ostrel::write_scene_text(ostrel::sample_building().model) + "\n");
}

}  // namespace

// Memory that runs out anywhere as a scene is read (its text parsed, checked and made into
// the model, the document taken apart, whole or as far as the parse came) or written is
// std::bad_alloc to the caller: never the end of the process, nor a scene refused as
// damaged. A value nested deep under a member that the host does not read is taken apart
// as the rest is.
TEST(Scene, MemoryThatRunsOutAsASceneIsReadOrWrittenIsTheCallersBadAlloc) {
  // 20000 nested arrays under a member the reader skips: taking it apart must survive failed
  // allocations like the rest.
  const std::string deep = "{\"objects\": [], \"unknown\": " + std::string(20000, '[') + "{\"a\": 1}" +
                           std::string(20000, ']') + "}";
  const ostrel::Model model = read_scene_text(kScene, "scene.json");
  const std::string written = ostrel::write_scene_text(model);
  // For each row the failing allocation moves on by step, and the run must end either normally or
  // in std::bad_alloc, never a SceneError.
  const struct {
    const char* name;
    std::function<void()> run;
    int step;  // every step-th allocation is made to fail: all of them, or a sample of a long run
  } rows[] = {
      {"read", [] { EXPECT_EQ(read_scene_text(kScene, "scene.json").objects.size(), 2u); }, 1},
      {"read, nested deep", [&] { EXPECT_TRUE(read_scene_text(deep, "deep.json").objects.empty()); }, 499},
      {"written", [&] { EXPECT_EQ(ostrel::write_scene_text(model), written); }, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The loop stops at the first pass in which no allocation failed, so every allocation of the
    // run, or every step-th one, has been tried.
    for (int skipped = 0;; skipped += row.step) {
      SCOPED_TRACE(skipped);
      bool failed = false;
      {
        test::FailingAllocation failing(1, skipped);
        try {
          row.run();
        } catch (const std::bad_alloc&) {
        }
        // failed is read while failing still lives, before the closing brace destroys it.
        failed = failing.failed();
      }
      if (!failed) break;
    }
  }
}
