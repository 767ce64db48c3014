#include "app/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/OQFStream.h"
#include "platform/host/Host.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Scene.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

const char kStream[] = "collision/collision.xml";

std::string stream_text(const collision::Config& config) {
  TMemoryStream stream;
  config.saveToStream(&stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// A test unlike a new one in every stored field.
void build_test(collision::Config& config, const char16_t* name, double epsilon) {
  config.guid = StringToGUID(u"{11111111-2222-3333-4444-555555555555}");
  config.name = name;
  config.Epsilon = epsilon;
  config.MinVolume = 0.0005;
  config.FirstGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000001}");
  config.FirstGroup.Mode = predicate::Mode::Custom;
  auto ducts = std::make_unique<predicate::Entity>();
  ducts->setOperation(predicate::Operation::Match);
  ducts->setValue(u"IfcDuct*");
  config.FirstGroup.Include.insert(0, ducts.release());
  config.SecondGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000002}");
  config.SecondGroup.name = u"Zaznaczone \u0141\u00f3d\u017a";
  config.SecondGroup.Mode = predicate::Mode::Selected;
}

std::string built_test_text(const char16_t* name = u"Instalacje / konstrukcja", double epsilon = 0.02) {
  collision::Config config;
  build_test(config, name, epsilon);
  return stream_text(config);
}

int count_calls(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The plug-in loaded into a stand-in host that reports model loads and project saves
// to it, as the library's entry points do.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_file(folder_.file("lang.test"),
                     "message.CantReadData=The project's collision test cannot be read%s.\n"
                     "text.Error=Error\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    current_ = &plugin_;
    // The plug-in's boxes are captioned through the one plug-in object, as in the library.
    plugin = &plugin_;
    host_.register_callback("on_model_load", report_model_load);
    host_.register_callback("on_save_oqf", report_save);
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    win::clear_message_boxes();
  }
  void TearDown() override {
    plugin_.on_plugin_unload();
    current_ = nullptr;
    plugin = nullptr;
    win::clear_message_boxes();
  }

  // A project file with an empty model and the given streams.
  std::string write_project(const std::string& name, const std::map<std::string, std::string>& streams) {
    std::map<std::string, std::string> entries = streams;
    entries[ostrel::kModelEntry] = ostrel::write_scene_text(ostrel::Model{});
    const std::string path = folder_.file(name);
    ostrel::write_archive(path, entries);
    return path;
  }
  void load_project(const std::string& path) {
    host_.load_project(path);
    ASSERT_TRUE(host_.report_model_load(false));
  }
  void add_project(const std::string& path) {
    host_.add_project(path);
    ASSERT_TRUE(host_.report_model_load(true));
  }
  // Puts a test unlike the one of the streams into the plug-in, with a result.
  void give_plugin_own_test() {
    build_test(plugin_.collision, u"Own test", 0.3);
    plugin_.collision.results.insert({101, 102});
  }

  static void WINAPI report_model_load() { current_->on_model_load(); }
  static void WINAPI report_save() { current_->on_save_oqf(); }

  static Plugin* current_;
  TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
};

Plugin* PluginTest::current_ = nullptr;

TEST_F(PluginTest, AProjectWithTheStreamReadsTheTest) {
  give_plugin_own_test();
  load_project(write_project("walls.oqf", {{kStream, built_test_text()}}));
  EXPECT_EQ(stream_text(plugin_.collision), built_test_text());
  EXPECT_EQ(plugin_.collision.name, u"Instalacje / konstrukcja");
  EXPECT_EQ(plugin_.collision.Epsilon, 0.02);
  EXPECT_TRUE(plugin_.collision.results.empty());
  EXPECT_TRUE(win::shown_message_boxes().empty());
  // A load that replaces the model makes the engine and both calculators.
  EXPECT_NE(plugin_.engine, nullptr);
  EXPECT_NE(plugin_.collisionCalculator, nullptr);
  EXPECT_NE(plugin_.distanceCalculator, nullptr);
}

TEST_F(PluginTest, TheExtensionIsComparedWithoutLetterCase) {
  load_project(write_project("WALLS.Oqf", {{kStream, built_test_text()}}));
  EXPECT_EQ(stream_text(plugin_.collision), built_test_text());
}

TEST_F(PluginTest, AProjectWithoutTheStreamKeepsTheTestAndShowsNothing) {
  give_plugin_own_test();
  const std::string before = stream_text(plugin_.collision);
  load_project(write_project("walls.oqf", {{"other/collision.xml", built_test_text()}}));
  EXPECT_EQ(stream_text(plugin_.collision), before);
  EXPECT_TRUE(plugin_.collision.results.empty());  // the result set is emptied all the same
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

TEST_F(PluginTest, AFileThatIsNoProjectIsNotAskedForTheStream) {
  give_plugin_own_test();
  const std::string before = stream_text(plugin_.collision);
  // A project archive under another extension: the host's streams are not looked at.
  const std::string path = write_project("walls.oqf", {{kStream, built_test_text()}});
  const std::string renamed = folder_.file("walls.json.zip");
  std::filesystem::rename(path, renamed);
  host_.load_project(renamed);
  host_.clear_calls();
  ASSERT_TRUE(host_.report_model_load(false));
  EXPECT_EQ(stream_text(plugin_.collision), before);
  EXPECT_TRUE(plugin_.collision.results.empty());
  EXPECT_EQ(count_calls(host_, "begin_read_oqf"), 0);
  EXPECT_NE(plugin_.engine, nullptr);
}

TEST_F(PluginTest, ADamagedStreamShowsTheErrorAndKeepsTheTest) {
  std::string half_read = built_test_text();
  // A document that parses, but whose second group carries no GUID: the test's own
  // attributes, name and first group are read before it fails.
  const std::string second = "{AAAAAAAA-0000-0000-0000-000000000002}";
  ASSERT_NE(half_read.find(second), std::string::npos);
  half_read.replace(half_read.find(second), second.size(), "{no GUID}");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty stream", ""},
      {"not XML", "PK\x03\x04 binary"},
      {"cut short", built_test_text().substr(0, built_test_text().size() / 2)},
      {"fails half-way", half_read},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    give_plugin_own_test();
    const std::string before = stream_text(plugin_.collision);
    win::clear_message_boxes();
    load_project(write_project(std::string("damaged") + ".oqf", {{kStream, row.bytes}}));
    EXPECT_EQ(stream_text(plugin_.collision), before);
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The project's collision test cannot be read.");
    EXPECT_EQ(boxes[0].caption, u"Meshguard - Error");
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
  }
}

// A stream whose size claims more bytes than its read delivers.
class ShortReader : public OQFReader {
 public:
  ShortReader(std::string bytes, unsigned missing) : bytes_(std::move(bytes)), missing_(missing) {}
  bool begin_read_oqf(const char16_t* name) override { return name != nullptr; }
  unsigned get_oqf_size() override { return static_cast<unsigned>(bytes_.size()) + missing_; }
  unsigned read_oqf(void* buffer, unsigned size) override {
    const unsigned delivered = std::min<unsigned>(size, static_cast<unsigned>(bytes_.size()));
    std::copy_n(bytes_.data(), delivered, static_cast<char*>(buffer));
    return delivered;
  }

 private:
  std::string bytes_;
  unsigned missing_;
};

TEST_F(PluginTest, AShortReadShowsTheErrorAndKeepsTheTest) {
  give_plugin_own_test();
  const std::string before = stream_text(plugin_.collision);
  // What arrives is a whole document: only the count tells that bytes are missing.
  ShortReader reader(built_test_text(), 16);
  plugin_.loadFromOqf(reader);
  EXPECT_EQ(stream_text(plugin_.collision), before);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The project's collision test cannot be read.");
  EXPECT_EQ(boxes[0].caption, u"Meshguard - Error");
}

TEST_F(PluginTest, TheStreamIsReadIntoAFreshTest) {
  give_plugin_own_test();
  // Pinned: what the stream leaves out takes a new test's value, not the old test's.
  load_project(write_project("walls.oqf", {{kStream, "<?xml version=\"1.0\"?><Collision><Name>Bare</Name></Collision>"}}));
  EXPECT_EQ(plugin_.collision.name, u"Bare");
  EXPECT_EQ(plugin_.collision.Epsilon, 0.01);
  EXPECT_EQ(plugin_.collision.MinVolume, 0.0);
  EXPECT_EQ(plugin_.collision.FirstGroup.Mode, predicate::Mode::All);
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 0u);
  EXPECT_NE(plugin_.collision.guid, StringToGUID(u"{11111111-2222-3333-4444-555555555555}"));
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

TEST_F(PluginTest, AnAddedProjectReadsTheTestAndKeepsTheEngine) {
  load_project(write_project("base.oqf", {}));
  const collisions::Engine* engine = plugin_.engine.get();
  const collisions::Collisions* calculator = plugin_.collisionCalculator.get();
  ASSERT_NE(engine, nullptr);
  plugin_.collision.results.insert({1, 2});

  add_project(write_project("added.oqf", {{kStream, built_test_text()}}));
  EXPECT_EQ(stream_text(plugin_.collision), built_test_text());
  EXPECT_TRUE(plugin_.collision.results.empty());
  EXPECT_EQ(plugin_.engine.get(), engine);
  EXPECT_EQ(plugin_.collisionCalculator.get(), calculator);
}

TEST_F(PluginTest, SaveThenReloadGivesTheTestBackExactly) {
  build_test(plugin_.collision, u"Zapisany test \u0141\u00f3d\u017a & <wsp\u00f3lne>", 0.125);
  plugin_.collision.results.insert({5, 6});
  const std::string saved = stream_text(plugin_.collision);
  host_.load_model(ostrel::Model{});
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  // The stream is the test without its results, under the plug-in's prefix.
  const std::map<std::string, std::string> entries = ostrel::read_archive(path).entries;
  ASSERT_EQ(entries.count(kStream), 1u);
  EXPECT_EQ(entries.at(kStream), saved);

  plugin_.collision.reset();
  load_project(path);
  EXPECT_EQ(stream_text(plugin_.collision), saved);
  EXPECT_EQ(plugin_.collision.name, u"Zapisany test \u0141\u00f3d\u017a & <wsp\u00f3lne>");
  EXPECT_EQ(plugin_.collision.Epsilon, 0.125);
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

TEST_F(PluginTest, ARefusedStreamWritesNothing) {
  build_test(plugin_.collision, u"Not to be written", 0.5);
  host_.set_streams({{u"collision/collision.xml", "old bytes"}});
  host_.clear_calls();
  // Outside a project save the host refuses to open streams for writing.
  ASSERT_TRUE(host_.fire("on_save_oqf"));
  EXPECT_EQ(count_calls(host_, "begin_write_oqf"), 1);
  EXPECT_EQ(count_calls(host_, "write_oqf"), 0);
  EXPECT_EQ(host_.streams().at(u"collision/collision.xml"), "old bytes");
}

TEST_F(PluginTest, UnloadDeletesTheEngine) {
  load_project(write_project("walls.oqf", {}));
  ASSERT_NE(plugin_.engine, nullptr);
  plugin_.on_plugin_unload();
  EXPECT_EQ(plugin_.engine, nullptr);
  EXPECT_EQ(plugin_.collisionCalculator, nullptr);
  EXPECT_EQ(plugin_.distanceCalculator, nullptr);
  plugin_.on_plugin_load(host_.handle(), true, nullptr);
}

TEST_F(PluginTest, CalculatorsFollowTheNumberOfDimensions) {
  load_project(write_project("walls.oqf", {}));
  struct Case {
    const char* name;
    int dimensions;
    collisions::Domain::Type type;
  };
  const Case cases[] = {
      {"space", 3, collisions::Domain::Space},
      {"plane", 2, collisions::Domain::Plane},
      {"line", 1, collisions::Domain::Line},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    plugin_.dimensions = row.dimensions;
    plugin_.defaultEpsilon = 0.25;
    plugin_.reset();
    EXPECT_EQ(plugin_.collisionsCfg.domain.type, row.type);
    EXPECT_EQ(plugin_.distancesCfg.domain.type, row.type);
    EXPECT_EQ(plugin_.collisionsCfg.epsilon, 0.25);
    EXPECT_NE(plugin_.collisionCalculator, nullptr);
    EXPECT_NE(plugin_.distanceCalculator, nullptr);
  }
  plugin_.dimensions = 4;
  EXPECT_THROW(plugin_.reset(), Exception);
}

}  // namespace
