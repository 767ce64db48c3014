#include "app/Plugin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindow.h"
#include "app/TformMain.h"
#include "framework/OQFStream.h"
#include "framework/Window.h"
#include "platform/devex/dxColorDialog.h"
#include "platform/devex/dxCore.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/XMLDoc.h"
#include "platform/host/Host.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Scene.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "selection/utils.h"
#include "tests/app/app_data.h"
#include "tests/failing_allocation.h"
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
    current_ = &plugin_;
    // The plug-in's boxes are captioned through the one plug-in object, as in the library.
    plugin = &plugin_;
    host_.register_callback("on_model_load", report_model_load);
    host_.register_callback("on_save_oqf", report_save);
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // Over the plug-in's own texts.
    test::write_file(folder_.file("lang.test"),
                     "message.CantReadData=The project's collision test cannot be read%s.\n"
                     "text.Error=Error\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    win::clear_message_boxes();
  }
  void TearDown() override {
    plugin_.on_plugin_unload();
    current_ = nullptr;
    plugin = nullptr;
    win::clear_message_boxes();
  }

  // A project file with the model (an empty one unless given) and the given streams.
  std::string write_project(const std::string& name, const std::map<std::string, std::string>& streams,
                            const ostrel::Model& model = ostrel::Model{}) {
    std::map<std::string, std::string> entries = streams;
    entries[ostrel::kModelEntry] = ostrel::write_scene_text(model);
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
  // Opens a project holding the stream while the next allocation of at least size bytes
  // fails: the open fails as for a stream that cannot be read (one box), the test stays
  // as it was, and the model load goes on (the engine is made).
  void open_running_out_of_memory(const std::string& stored, std::size_t size) {
    const std::string own = stream_text(plugin_.collision);
    host_.load_project(write_project("memory.oqf", {{kStream, stored}}));
    win::clear_message_boxes();
    {
      test::FailingAllocation failing(size);
      ASSERT_TRUE(host_.report_model_load(false));
      EXPECT_TRUE(failing.failed());
    }
    ASSERT_EQ(win::shown_message_boxes().size(), 1u);
    EXPECT_EQ(win::shown_message_boxes()[0].text, u"The project's collision test cannot be read.");
    EXPECT_EQ(stream_text(plugin_.collision), own);
    EXPECT_NE(plugin_.collisionCalculator, nullptr);
  }
  // Puts a test unlike the one of the streams into the plug-in, with a result.
  void give_plugin_own_test() {
    build_test(plugin_.collision, u"Own test", 0.3);
    plugin_.collision.results.insert({101, 102});
  }

  static void WINAPI report_model_load() { current_->on_model_load(); }
  static void WINAPI report_save() { current_->on_save_oqf(); }

  static Plugin* current_;
  test::AppData appData_;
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

// Full-size lists take a few seconds under the sanitizers' instrumentation; there the
// test runs with lists a tenth as long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
constexpr std::size_t kLongList = 45000;
#else
constexpr std::size_t kLongList = 450000;
#endif

// A test the plug-in saves in the project it reads again: two lists of 450,000 ids each
// were more nodes than a document used to allow.
TEST_F(PluginTest, AProjectKeepsATestOfTwoLongLists) {
  build_test(plugin_.collision, u"long lists", 0.5);
  for (std::size_t i = 1; i <= kLongList; ++i) {
    plugin_.collision.FirstGroup.List.ids.insert(i);
    plugin_.collision.SecondGroup.List.ids.insert(kLongList + i);
  }
  const auto first = plugin_.collision.FirstGroup.List.ids;
  const auto second = plugin_.collision.SecondGroup.List.ids;
  host_.load_model(ostrel::Model{});
  const std::string path = folder_.file("long.oqf");
  ASSERT_TRUE(host_.save_project(path));
  plugin_.collision.reset();
  load_project(path);
  EXPECT_TRUE(win::shown_message_boxes().empty());
  // Compared whole, not printed: a difference of lists this long would print for minutes.
  EXPECT_TRUE(plugin_.collision.FirstGroup.List.ids == first);
  EXPECT_TRUE(plugin_.collision.SecondGroup.List.ids == second);
  EXPECT_EQ(plugin_.collision.name, u"long lists");
}

// A test that the plug-in could not read back is not written into the project: a box says
// which cap it passes, and the host keeps the stream it had.
TEST_F(PluginTest, ATestPastACapIsNotWrittenIntoTheProject) {
  build_test(plugin_.collision, u"Too long", 0.5);
  for (std::size_t i = 0; i <= predicate::kMaxListIds; ++i) plugin_.collision.SecondGroup.List.ids.insert(i);
  host_.set_streams({{u"collision/collision.xml", "old bytes"}});
  host_.clear_calls();
  win::clear_message_boxes();
  ASSERT_TRUE(host_.fire("on_save_oqf"));
  EXPECT_EQ(count_calls(host_, "begin_write_oqf"), 0);
  EXPECT_EQ(host_.streams().at(u"collision/collision.xml"), "old bytes");
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_NE(win::shown_message_boxes()[0].text.find(u"a list holds 500001 objects, more than the 500000"),
            std::u16string::npos)
      << win::to_utf8(win::shown_message_boxes()[0].text);
}

// A rule whose value holds characters that XML cannot hold (a model object's name offered
// in the value list may) is not saved in the project: it would be stored as U+FFFD and
// select nothing once the project is opened again. The box names the first character and
// where it stands, and the project keeps the test it had. A noncharacter that XML allows
// is saved and reads back as written.
TEST_F(PluginTest, ARuleValueThatXmlCannotHoldIsNotSavedInTheProject) {
  const std::string kept = built_test_text(u"Saved before");
  const std::string path = write_project("kept.oqf", {{kStream, kept}});
  load_project(path);
  auto rule = std::make_unique<predicate::Name>();
  rule->setValue(u"nonchar\uFFFE\uFFFF\uFDD0");
  plugin_.collision.FirstGroup.Include.insert(0, rule.release());
  win::clear_message_boxes();
  const std::string saved = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(saved));
  EXPECT_EQ(ostrel::read_archive(saved).entries.at(kStream), kept);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"This cannot be saved: the character U+FFFE, which an XML document cannot hold, stands at position 8 of "
            u"a rule's value: \"nonchar\uFFFD\uFFFD\uFDD0\".\n\nThe plug-in could not read it back, so nothing was "
            u"written and what was saved before is kept.");

  dynamic_cast<predicate::Name&>(*plugin_.collision.FirstGroup.Include.children[0]).setValue(u"nonchar\uFDD0");
  win::clear_message_boxes();
  ASSERT_TRUE(host_.save_project(saved));
  EXPECT_TRUE(win::shown_message_boxes().empty());
  plugin_.collision.reset();
  load_project(saved);
  ASSERT_EQ(plugin_.collision.FirstGroup.Include.children.size(), 2u);
  EXPECT_EQ(dynamic_cast<const predicate::Name&>(*plugin_.collision.FirstGroup.Include.children[0]).value,
            u"nonchar\uFDD0");
}

// A test whose text cannot be made when the host saves its project (memory runs out) is
// not written, and the user is told: the project keeps the stream it had.
TEST_F(PluginTest, ATestWhoseTextCannotBeMadeIsNotWrittenAndTheUserIsTold) {
  build_test(plugin_.collision, u"Pipes", 0.5);
  host_.load_model(ostrel::Model{});
  host_.set_streams({{u"collision/collision.xml", "old bytes"}});
  win::clear_message_boxes();
  const std::string path = folder_.file("saved.oqf");
  const auto previous = plugin_detail::setStoredTextMaker(
      [](const collision::Config&, std::string&) -> library::Beyond { throw std::bad_alloc(); });
  const bool saved = host_.save_project(path);
  plugin_detail::setStoredTextMaker(previous);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), "old bytes");
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"The collision test cannot be saved in the project: there is not enough memory to write it.\n\n"
            u"Nothing of it was written, so the project keeps the test as it was saved before.");
  // The next save that can make the text writes it, and says nothing.
  win::clear_message_boxes();
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stream_text(plugin_.collision));
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

// Memory runs out as the stream's buffer is made at the model load: the open fails as for
// a stream that cannot be read (the box, the test kept), the model load goes on (the
// engine is made), and as the bytes were never held the next save writes nothing over
// the stream: the project keeps it.
TEST_F(PluginTest, AStreamWhoseBufferCannotBeMadeIsAFailedOpenAndTheProjectKeepsIt) {
  give_plugin_own_test();
  const std::string stored = built_test_text(std::u16string(1 << 20, u'n').c_str());
  open_running_out_of_memory(stored, stored.size());
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stored);
}

// The host cannot copy the stream written at a save (memory runs out): the user is told,
// and the project keeps the stream it had.
TEST_F(PluginTest, AStreamThatTheHostCannotCopyIsReportedAndTheProjectKeepsItsStream) {
  give_plugin_own_test();
  // A stream kept whole because it cannot be read goes back as it came, larger than any
  // other allocation of the save.
  const std::string stored(1 << 20, '\x01');
  load_project(write_project("unreadable.oqf", {{kStream, stored}}));
  win::clear_message_boxes();
  const std::string path = folder_.file("saved.oqf");
  {
    test::FailingAllocation failing(stored.size());
    ASSERT_TRUE(host_.save_project(path));
    EXPECT_TRUE(failing.failed());
  }
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stored);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"The collision test cannot be saved in the project: the viewer could not store it.\n\n"
            u"Nothing of it was written, so the project keeps the test as it was saved before.");
  // The next save that the host takes writes it, and says nothing.
  win::clear_message_boxes();
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stored);
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

// Memory runs out as the plug-in notes which test it holds when the stream cannot be
// read: the open fails as for any stream that cannot be read, and as the plug-in cannot
// tell later whether the test was changed since, a save keeps the project's stream and
// says that the test was not saved in it.
TEST_F(PluginTest, ATestThatCannotBeNotedAtAFailedOpenIsNotSavedOverTheStream) {
  build_test(plugin_.collision, u"Own test", 0.3);
  // Rules of long values make its text larger than anything else a model load allocates.
  for (int i = 0; i < 16; ++i) {
    auto rule = std::make_unique<predicate::Entity>();
    rule->setValue(UnicodeString(std::u16string(library::kMaxTextLength, u'n')));
    plugin_.collision.FirstGroup.Include.insert(0, rule.release());
  }
  const std::string stored = "PK\x03\x04 binary";
  open_running_out_of_memory(stored, stream_text(plugin_.collision).size());
  win::clear_message_boxes();
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stored);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"The collision test cannot be saved in the project: there is not enough memory to write it.\n\n"
            u"Nothing of it was written, so the project keeps the test as it was saved before.");
}

// A model of the given number of objects: reading their records makes allocations as
// large as a long list's.
ostrel::Model model_of(int objects) {
  ostrel::Model model;
  for (int i = 1; i <= objects; ++i) {
    ostrel::ModelObject object;
    object.id = static_cast<viewer::ObjectId>(i);
    object.entity = "IFCWALL";
    object.name = u"Wall";
    model.objects.push_back(object);
  }
  return model;
}

// Memory runs out at each large allocation in turn (64 KiB or more) as a project opens,
// with the main window closed and open: wherever the load stops (the object records, the
// stream, the engine, the main window's refresh), the next save writes nothing over the
// stream, so that the project keeps its test, and one box says that the stored test was
// not read.
TEST_F(PluginTest, AModelLoadThatMemoryStopsAnywhereKeepsTheStoredStream) {
  collision::Config stored;
  build_test(stored, u"Stored test", 0.02);
  stored.SecondGroup.Mode = predicate::Mode::List;
  for (std::uint64_t id = 1; id <= 4000; ++id) stored.SecondGroup.List.ids.insert(id);
  const std::string bytes = stream_text(stored);
  const std::string project = write_project("large.oqf", {{kStream, bytes}}, model_of(1500));
  const std::string saved = folder_.file("saved.oqf");
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "with the main window open" : "without the main window");
    int stopped = 0;
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      plugin_.collision.reset();
      if (window && plugin_.mainWindow == nullptr) plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
      ASSERT_EQ(plugin_.mainWindow != nullptr, window);
      host_.load_project(project);
      win::clear_message_boxes();
      bool failed = false;
      {
        test::FailingAllocation failing(64 << 10, skipped);
        ASSERT_TRUE(host_.report_model_load(false));
        failed = failing.failed();
      }
      const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
      ASSERT_TRUE(host_.save_project(saved));
      if (boxes.empty()) {
        // Nothing failed, or what failed was made otherwise (the store's buffer grows at
        // its first use): the test was read.
        EXPECT_EQ(plugin_.collision.name, u"Stored test");
        if (!failed) break;
        continue;
      }
      ++stopped;
      // Compared whole, not printed: the stream is long.
      EXPECT_TRUE(ostrel::read_archive(saved).entries.at(kStream) == bytes);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, u"The project's collision test cannot be read.");
    }
    // Several places stopped: the 32-bit build, whose records take half the room, makes
    // fewer allocations of that size.
    EXPECT_GE(stopped, 2);
  }
}

// Streams of other versions or from elsewhere that this version cannot read.
struct UnreadableStream {
  const char* name;
  std::string bytes;
};

std::vector<UnreadableStream> unreadable_streams() {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string test = built_test_text();
  std::string deep = "<Collision><FirstGroup><Include>";
  for (int i = 0; i <= predicate::kMaxXmlNesting; ++i) deep += "<Bool>";
  for (int i = 0; i <= predicate::kMaxXmlNesting; ++i) deep += "</Bool>";
  deep += "</Include></FirstGroup></Collision>";
  std::string many = "<Collision><FirstGroup><Include>";
  for (int i = 0; i <= predicate::kMaxXmlPredicates; ++i) many += "<Bool/>";
  many += "</Include></FirstGroup></Collision>";
  // Elements that no reader looks at still make the document: the root and one more
  // than the cap.
  std::string elements = "<Collision>";
  elements.reserve(4 * predicate::kMaxDocumentNodes + 32);
  for (std::size_t i = 0; i < predicate::kMaxDocumentNodes; ++i) elements += "<x/>";
  elements += "</Collision>";
  return {
      {"NaN tolerance", replaced(test, "Epsilon=\"0.020000\"", "Epsilon=\"nan\"")},
      {"binary", std::string("PK\x03\x04\0\xff binary", 13)},
      {"nested too deeply", deep},
      {"more predicates than a selector may hold", many},
      {"more nodes than a document may have", elements},
  };
}

TEST_F(PluginTest, AStreamThatCannotBeReadIsSavedBackUnchangedUntilTheTestChanges) {
  for (const UnreadableStream& row : unreadable_streams()) {
    SCOPED_TRACE(row.name);
    give_plugin_own_test();
    const std::string own = stream_text(plugin_.collision);
    win::clear_message_boxes();
    load_project(write_project("unreadable.oqf", {{kStream, row.bytes}}));
    ASSERT_EQ(win::shown_message_boxes().size(), 1u);
    EXPECT_EQ(win::shown_message_boxes()[0].text, u"The project's collision test cannot be read.");
    EXPECT_EQ(stream_text(plugin_.collision), own);
    // Saved twice: the stream stays the project's own, byte for byte.
    for (const char* name : {"saved.oqf", "saved-again.oqf"}) {
      const std::string path = folder_.file(name);
      ASSERT_TRUE(host_.save_project(path));
      EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), row.bytes);
    }
  }
}

// A test stored by another version or edited by hand is read, not refused: an unknown
// operation is Any, an unknown mode All, an unknown group type Or.
TEST_F(PluginTest, AStreamWithUnknownValuesOfEnumerationsIsRead) {
  std::string text = built_test_text();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Operation=\"Match\"", "Operation=\"Zzz\""},
                                 {"Mode=\"Selected\"", "Mode=\"Bogus\""},
                                 {"Type=\"Or\"", "Type=\"Xor\""}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  give_plugin_own_test();
  load_project(write_project("theirs.oqf", {{kStream, text}}));
  EXPECT_TRUE(win::shown_message_boxes().empty());
  const collision::Config& test = plugin_.collision;
  EXPECT_EQ(test.name, u"Instalacje / konstrukcja");
  ASSERT_EQ(test.FirstGroup.Include.count(), 1u);
  EXPECT_EQ(dynamic_cast<const predicate::Entity&>(*test.FirstGroup.Include.children[0]).Operation,
            predicate::Operation::Any);
  EXPECT_EQ(test.FirstGroup.Include.combination, 0);
  EXPECT_EQ(test.SecondGroup.Mode, predicate::Mode::All);
  // Saved as it was read.
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stream_text(test));
}

TEST_F(PluginTest, AnEditedLoadedOrResetTestIsSavedOverTheStreamThatCannotBeRead) {
  const std::string unreadable = unreadable_streams()[0].bytes;
  struct Change {
    const char* name;
    void (*apply)(collision::Config& test);
  };
  const Change changes[] = {
      {"the name edited", [](collision::Config& test) { test.name = u"Edited"; }},
      {"a rule added", [](collision::Config& test) { test.SecondGroup.Include.insert(0, new predicate::Name()); }},
      {"the tolerance edited", [](collision::Config& test) { test.Epsilon = 0.04; }},
      {"another test loaded",
       [](collision::Config& test) {
         collision::Config other;
         build_test(other, u"From the library", 0.05);
         other.guid = CreateGUID();
         test.copyFrom(other);
       }},
      {"reset", [](collision::Config& test) { test.reset(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    give_plugin_own_test();
    load_project(write_project("unreadable.oqf", {{kStream, unreadable}}));
    const std::string path = folder_.file("saved.oqf");
    ASSERT_TRUE(host_.save_project(path));
    ASSERT_EQ(ostrel::read_archive(path).entries.at(kStream), unreadable);
    change.apply(plugin_.collision);
    ASSERT_TRUE(host_.save_project(path));
    EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stream_text(plugin_.collision));
    // The stream is forgotten: the test is saved from now on, whatever it becomes.
    give_plugin_own_test();
    ASSERT_TRUE(host_.save_project(path));
    EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stream_text(plugin_.collision));
  }
}

TEST_F(PluginTest, AStreamThatWasNotReadWholeIsLeftToTheHost) {
  give_plugin_own_test();
  ShortReader reader(built_test_text(), 16);
  plugin_.loadFromOqf(reader);
  host_.set_streams({{u"collision/collision.xml", "the project's own bytes"}});
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), "the project's own bytes");
}

TEST_F(PluginTest, TheNextModelForgetsTheStreamThatCouldNotBeRead) {
  give_plugin_own_test();
  load_project(write_project("unreadable.oqf", {{kStream, unreadable_streams()[1].bytes}}));
  // A project without the stream keeps the test, which is saved as it is.
  load_project(write_project("empty.oqf", {}));
  const std::string path = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(path));
  EXPECT_EQ(ostrel::read_archive(path).entries.at(kStream), stream_text(plugin_.collision));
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


// ---- Start-up ------------------------------------------------------------------------------------

TEST_F(PluginTest, StartUpMakesTheSettingsTheLibrariesAndTheButton) {
  ASSERT_NE(plugin_.settings, nullptr);
  EXPECT_EQ(plugin_.settings->get_file_name().str(), win::from_utf8(appData_.settingsFile()));
  EXPECT_EQ(vcl_qv::Dialog::windowsConfig, &plugin_.settings->windowsGeometry());
  EXPECT_NE(plugin_.updateDesign, nullptr);
  EXPECT_EQ(objectsInfo.host, host_.handle());
  EXPECT_EQ(plugin_.engine, nullptr);

  // The libraries: the built-in items of the data folder, and user folders made anew.
  ASSERT_NE(plugin_.collisionLibrary, nullptr);
  ASSERT_NE(plugin_.selectorLibrary, nullptr);
  EXPECT_FALSE(plugin_.collisionLibrary->builtIn.empty());
  EXPECT_FALSE(plugin_.selectorLibrary->builtIn.empty());
  EXPECT_TRUE(std::filesystem::is_directory(appData_.userLibrary("CollisionLibrary")));
  EXPECT_TRUE(std::filesystem::is_directory(appData_.userLibrary("SelectorLibrary")));
  EXPECT_EQ(plugin_.collisionLibrary->extension, u"collision");
  EXPECT_EQ(plugin_.selectorLibrary->extension, u"selector");

  const ostrel::Host::Button* button = host_.button(plugin_.mainButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text, u"Collisions");
  EXPECT_EQ(button->image, plugin_.data_folder() + u"icon32.png");
  EXPECT_EQ(button->small_image, plugin_.data_folder() + u"icon16.png");
  EXPECT_TRUE(std::filesystem::is_regular_file(win::to_utf8(button->image)));
  EXPECT_TRUE(std::filesystem::is_regular_file(win::to_utf8(button->small_image)));

  EXPECT_EQ(dxColorDialogText(TdxColorDialogText::Caption), u"Colour");
  EXPECT_EQ(dxColorDialogText(TdxColorDialogText::CustomColors), u"My colours:");
}

TEST_F(PluginTest, ALibraryFolderThatCannotBeEnteredIsReportedAndStartUpGoesOn) {
  plugin_.on_plugin_unload();
  // A file where the user's library folders belong: they cannot be made or entered.
  std::filesystem::remove_all(appData_.roaming());
  std::filesystem::create_directories(appData_.roaming() + "/Ostrel/plugins");
  test::write_file(appData_.roaming() + "/Ostrel/plugins/collisions", "not a folder");
  win::clear_message_boxes();
  plugin_.on_plugin_load(host_.handle(), true, nullptr);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const char* folder : {"CollisionLibrary", "SelectorLibrary"}) {
    const auto mentions = [&](const win::ShownMessageBox& box) {
      return win::to_utf8(box.text).find(appData_.userLibrary(folder)) != std::string::npos;
    };
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), mentions), 1) << folder;
  }
  EXPECT_EQ(boxes[0].caption, u"Meshguard - Error");
  // What the built-in folders held is there, and the button is made.
  EXPECT_FALSE(plugin_.collisionLibrary->builtIn.empty());
  EXPECT_NE(host_.button(plugin_.mainButton), nullptr);
}

TEST_F(PluginTest, TheUsersOwnLibraryItemsAreLoaded) {
  plugin_.on_plugin_unload();
  collision::Config own;
  own.name = u"Pipes through walls";
  std::filesystem::create_directories(appData_.userLibrary("CollisionLibrary"));
  const std::string file = appData_.userLibrary("CollisionLibrary") + "/" + win::to_utf8(GUIDToString(own.guid).str()) + ".collision";
  ASSERT_TRUE(own.saveToFile(UnicodeString(win::from_utf8(file))));
  plugin_.on_plugin_load(host_.handle(), true, nullptr);
  ASSERT_EQ(plugin_.collisionLibrary->user.size(), 1u);
  EXPECT_EQ(plugin_.collisionLibrary->user.begin()->second->name, u"Pipes through walls");
}

// A selector of the user's library with a rule of a value of the length, named by the
// GUID, as old as the seconds say (before the hour before now).
void write_library_selector(const std::string& folder, const char16_t* guid, const char16_t* name,
                            std::size_t length, int age) {
  predicate::Selector item;
  item.guid = StringToGUID(guid);
  item.name = name;
  auto* rule = new predicate::Name();
  rule->setValue(UnicodeString(std::u16string(length, u'v')));
  item.Include.insert(0, rule);
  const std::string file = folder + "/" + win::to_utf8(GUIDToString(item.guid).str()) + ".selector";
  ASSERT_TRUE(item.saveToFile(UnicodeString(win::from_utf8(file))));
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) -
                                             std::chrono::seconds(age));
}

// The items of a folder left out at the start are told in one warning box: the library,
// how many were left out, why, and the folder where their files stay. Here memory runs
// out while an item is read.
TEST_F(PluginTest, ItemsLeftOutOfALibraryAreToldInOneBox) {
  const std::string selectors = appData_.userLibrary("SelectorLibrary");
  std::filesystem::create_directories(selectors);
  write_library_selector(selectors, u"{00000000-0000-0000-0000-000000000001}", u"newest", 10, 0);
  // Its value in UTF-16 takes 128 KiB, more than any allocation of reading the others.
  write_library_selector(selectors, u"{00000000-0000-0000-0000-000000000002}", u"long", library::kMaxTextLength, 1);
  write_library_selector(selectors, u"{00000000-0000-0000-0000-000000000003}", u"oldest", 10, 2);
  {
    test::FailingAllocation failing(std::size_t{128} << 10);
    plugin_.loadSelectorLibraries();
    EXPECT_TRUE(failing.failed());
  }
  ASSERT_EQ(plugin_.selectorLibrary->user.size(), 1u);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Meshguard - Warning");
  EXPECT_EQ(boxes[0].text, u"Library of selectors: 2 of its items could not be loaded: there was not enough memory to read them. "
                           u"The newest items are loaded first; the files of the items left out stay untouched in the "
                           u"folder:\n" + win::from_utf8(selectors));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(selectors), std::filesystem::directory_iterator()), 3);
}

// A save that would take a library's folder past its total is refused with the box of the
// total. At the start, the items past the total are told in one box: here two tests that
// do not fit together, the older left out. Their lists, of some 240,000 ids each, are
// written as compactly as a file may hold them; they take seconds under the sanitizers
// and the emulator, where the library's own tests show the total on smaller folders.
TEST_F(PluginTest, ItemsPastALibrarysTotalAreToldInOneBox) {
  const std::uintmax_t total = library::kLibraryCaps.user;
  utils::showBeyondCaps(nullptr, {library::Beyond::Cap::libraryMemory, total + 1, total});
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"This cannot be saved: the library's items would then take 22020097 bytes of memory, more than the "
            u"22020096 they may take together.\n\nThe plug-in could not read it back, so nothing was written and what "
            u"was saved before is kept.");

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__) || \
    defined(COLLISIONS_TESTS_EMULATED)
  GTEST_SKIP() << "lists of the library's total are read in optimised native builds";
#else
  const std::string tests = appData_.userLibrary("CollisionLibrary");
  const std::size_t ids = library::kLibraryCaps.user / library::detail::kIdMemory / 2 + 1;
  for (const int n : {1, 2}) {
    std::string text = "<Collision><FirstGroup><List>";
    text.reserve(ids * 16);
    for (std::size_t id = 1; id <= ids; ++id) text += "<Id>" + std::to_string(id) + "</Id>";
    test::write_file(tests + "/{00000000-0000-0000-0000-00000000000" + std::to_string(n) + "}.collision",
                     text + "</List></FirstGroup></Collision>");
  }
  win::clear_message_boxes();
  plugin_.loadCollisionLibraries();
  EXPECT_EQ(plugin_.collisionLibrary->user.size(), 1u);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text,
            u"Library of collision tests: 1 of its items could not be loaded: with them, the library's items would take more "
            u"memory than they may take together. The newest items are loaded first; the files of the items left "
            u"out stay untouched in the folder:\n" + win::from_utf8(tests) +
                u"\n\nDelete items you no longer need, or move files out of that folder, to make room for the older "
                u"items at the next start.");

#endif
}

// Items of the plug-in's own folder left out past its total: the box gives the advice
// that a user can follow there (the library dialog deletes only the user's items); the
// user's folder's box also advises deleting items.
TEST_F(PluginTest, TheBoxOfItemsLeftOutAdvisesWhatTheUserCanDoInThatFolder) {
  const std::string ownFolder = folder_.file("CollisionLibrary");
  const std::string userFolder = folder_.file("user");
  std::uintmax_t total = 0;
  for (const std::string& folder : {ownFolder, userFolder}) {
    std::filesystem::create_directories(folder);
    for (const int n : {1, 2}) {
      collision::Config item;
      item.guid = StringToGUID(from_utf8("{00000000-0000-0000-0000-00000000000" + std::to_string(n) + "}"));
      for (std::uint64_t id = 1; id <= 100; ++id) item.FirstGroup.List.ids.insert(id);
      total = library::detail::itemMemory(item);  // room for one of them
      ASSERT_TRUE(item.saveToFile(from_utf8(folder + "/" + to_utf8(GUIDToString(item.guid)) + ".collision")));
    }
  }
  library::CollisionLibrary library(objectsInfo, {total, total});
  library.load(from_utf8(ownFolder), from_utf8(userFolder), u"collision");
  ASSERT_EQ(library.leftOut.size(), 2u);
  win::clear_message_boxes();
  plugin_.showLeftOut(library.leftOut, from_utf8(userFolder), "text.CollisionLibrary");
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  const std::u16string tooMuch = u"Library of collision tests: 1 of its items could not be loaded: with them, the "
                                 u"library's items would take more memory than they may take together. The newest "
                                 u"items are loaded first; the files of the items left out stay untouched in the ";
  EXPECT_EQ(boxes[0].text, tooMuch + u"plug-in's own folder:\n" + win::from_utf8(ownFolder) +
                               u"\n\nMove files out of that folder to make room for the older items at the next start.");
  EXPECT_EQ(boxes[1].text, tooMuch + u"folder:\n" + win::from_utf8(userFolder) +
                               u"\n\nDelete items you no longer need, or move files out of that folder, to make room "
                               u"for the older items at the next start.");
}

TEST(PluginSettings, SurviveARestartInANewFolder) {
  test::AppData appData;
  ostrel::Host host;
  {
    Plugin first(nullptr);
    plugin = &first;
    first.on_plugin_load(host.handle(), true, nullptr);
    EXPECT_FALSE(std::filesystem::exists(appData.settingsFile()));
    first.settings->showCollisions = false;
    first.settings->zoomType = ZoomType::None;
    first.on_plugin_unload();
  }
  // Written, with its folders made, when the plug-in object goes.
  ASSERT_TRUE(std::filesystem::is_regular_file(appData.settingsFile()));
  EXPECT_NE(test::read_file(appData.settingsFile()).find("<Property Name=\"showCollisions\" Type=\"8\">0</Property>"),
            std::string::npos);
  Plugin second(nullptr);
  plugin = &second;
  second.on_plugin_load(host.handle(), true, nullptr);
  EXPECT_FALSE(second.settings->showCollisions);
  EXPECT_EQ(second.settings->zoomType, ZoomType::None);
  EXPECT_TRUE(second.settings->showCollidingObjects);
  second.on_plugin_unload();
  plugin = nullptr;
}

// A settings file with a window's place and showCollisions off before the damage and
// zoomType None after it.
std::string damaged_settings(const std::string& damage) {
  return "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
         "   <Property Name=\"windowsGeometry\" Type=\"14\">\n      <Items>\n         <Item>\n"
         "            <Property Name=\"Id\" Type=\"6\">TformMain</Property>\n"
         "            <Property Name=\"Left\" Type=\"3\">300</Property>\n"
         "            <Property Name=\"Top\" Type=\"3\">200</Property>\n"
         "            <Property Name=\"Width\" Type=\"3\">900</Property>\n"
         "            <Property Name=\"Height\" Type=\"3\">700</Property>\n"
         "         </Item>\n      </Items>\n   </Property>\n"
         "   <Property Name=\"showCollisions\" Type=\"8\">0</Property>\n" +
         damage + "   <Property Name=\"zoomType\" Type=\"7\">None</Property>\n</Object>";
}

// The inode of the file at path (links not followed); 0 when there is none.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// One run of the plug-in over a settings file that cannot be read: loaded and unloaded
// through the stand-in host, and the plug-in object gone (which saves the settings).
// The boxes shown while it loaded are handed back, with what the settings were then.
struct SettingsRun {
  std::vector<win::ShownMessageBox> boxes;
  bool showCollisions = true;
  ZoomType zoomType = ZoomType::Objects;
  int windowPlaces = 0;
};

SettingsRun run_plugin_once() {
  ostrel::Host host;
  SettingsRun run;
  {
    Plugin loaded(nullptr);
    plugin = &loaded;
    win::clear_message_boxes();
    loaded.on_plugin_load(host.handle(), true, nullptr);
    run.boxes = win::shown_message_boxes();
    run.showCollisions = loaded.settings->showCollisions;
    run.zoomType = loaded.settings->zoomType;
    run.windowPlaces = loaded.settings->windowsGeometry().item_count();
    loaded.on_plugin_unload();
  }
  plugin = nullptr;
  win::clear_message_boxes();
  return run;
}

// Nothing is read from such a file, not even what came before the damage: every setting
// is at its default, no window is moved.
TEST(PluginSettings, AFileThatCannotBeReadIsReportedOnceAndKept) {
  std::string deep = "   <Property Name=\"notUsed\" Type=\"6\">";
  for (int i = 0; i < 600; ++i) deep += "<a>";
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t size;  // the file's, with zero bytes after the given ones (sparse)
  } rows[] = {
      {"undefined entity in an element the plug-in does not use",
       damaged_settings("   <Property Name=\"notUsed\" Type=\"6\">caf&eacute;</Property>\n"), 0},
      {"nested more than 512 levels", damaged_settings(deep), 0},
      {"cut short", damaged_settings("").substr(0, 560), 0},
      {"a whole document past the size cap", damaged_settings(""), kSettingsFileMaxSize + 1},
      // Past a 32-bit file offset: the 32-bit build, too, sets it aside with the box.
      {"a sparse file of 3 GiB", damaged_settings(""), std::uint64_t{3} << 30},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::AppData appData;
    const std::string file = appData.settingsFile();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    test::write_file(file, row.bytes);
    std::string bytes = row.bytes;
    if (row.size != 0) std::filesystem::resize_file(file, row.size);
    // The bytes compared whole up to a few MiB; a larger file by its size and its place.
    const bool compare_bytes = row.size <= kSettingsFileMaxSize + 1;
    if (row.size != 0 && compare_bytes) bytes.resize(row.size, '\0');
    const ino_t inode = inode_of(file);

    const SettingsRun first = run_plugin_once();
    ASSERT_EQ(first.boxes.size(), 1u);
    EXPECT_EQ(first.boxes[0].caption, u"Meshguard - Warning");
    const std::string text = win::to_utf8(first.boxes[0].text);
    EXPECT_NE(text.find("The settings cannot be read from the file:\n" + file + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("kept as:\n" + file + ".unreadable"), std::string::npos) << text;
    EXPECT_TRUE(first.showCollisions);
    EXPECT_EQ(first.zoomType, ZoomType::Objects);
    EXPECT_EQ(first.windowPlaces, 0);

    // The old file survives the run beside the file, set aside as it was (the same file,
    // not a copy), and the settings are saved to its name as a file of their own (the
    // next run is tried after the first damage only: it goes the same after each).
    EXPECT_EQ(inode_of(file + ".unreadable"), inode);
    if (compare_bytes)
      EXPECT_EQ(test::read_file(file + ".unreadable"), bytes);
    else
      EXPECT_EQ(std::filesystem::file_size(file + ".unreadable"), row.size);
    EXPECT_NE(inode_of(file), inode);
    if (&row != &rows[0]) continue;
    const SettingsRun second = run_plugin_once();
    EXPECT_TRUE(second.boxes.empty());
    EXPECT_TRUE(second.showCollisions);
    EXPECT_EQ(test::read_file(file + ".unreadable"), bytes);
    EXPECT_FALSE(std::filesystem::exists(file + ".unreadable-2"));
  }
}

TEST(PluginSettings, AFileThatCannotBeReadNorKeptIsLeftAsItIs) {
  test::AppData appData;
  const std::string file = appData.settingsFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // Every name a copy may take is taken.
  test::write_file(file + ".unreadable", "earlier");
  for (int n = 2; n <= 99; ++n) test::write_file(file + ".unreadable-" + std::to_string(n), "earlier");
  const std::string bytes = damaged_settings("").substr(0, 560);
  test::write_file(file, bytes);
  const ino_t inode = inode_of(file);

  const SettingsRun run = run_plugin_once();
  ASSERT_EQ(run.boxes.size(), 1u);
  const std::string text = win::to_utf8(run.boxes[0].text);
  EXPECT_NE(text.find(file), std::string::npos) << text;
  EXPECT_NE(text.find("will not be saved"), std::string::npos) << text;
  EXPECT_EQ(inode_of(file), inode);
  EXPECT_EQ(test::read_file(file), bytes);
  EXPECT_EQ(test::read_file(file + ".unreadable"), "earlier");
}

// Memory runs out at each allocation in turn as the plug-in object goes and saves its
// settings: the settings file is the new one whole or the old one as it was, and no
// temporary file is left beside it.
TEST(PluginSettings, AtUnloadTheFileIsSavedWholeOrKeptAsItWas) {
  test::AppData appData;
  ostrel::Host host;
  const std::string file = appData.settingsFile();
  const std::string folder = std::filesystem::path(file).parent_path().string();
  std::filesystem::create_directories(folder);
  const std::string old = damaged_settings("");
  int kept = 0;
  int saved = 0;
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    test::write_file(file, old);
    auto loaded = std::make_unique<Plugin>(nullptr);
    plugin = loaded.get();
    loaded->on_plugin_load(host.handle(), true, nullptr);
    loaded->settings->zoomType = ZoomType::Collisions;
    loaded->on_plugin_unload();
    bool failed = false;
    {
      test::FailingAllocation failing(1, skipped);
      loaded.reset();
      failed = failing.failed();
    }
    plugin = nullptr;
    const std::string now = test::read_file(file);
    if (now == old) {
      ++kept;
    } else {
      ++saved;
      EXPECT_NE(now.find("<Property Name=\"zoomType\" Type=\"7\">Collisions</Property>"), std::string::npos) << now;
      EXPECT_NE(now.find("</Object>"), std::string::npos) << now;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    if (!failed) break;
  }
  win::clear_message_boxes();
  EXPECT_GT(kept, 0);
  EXPECT_GT(saved, 0);
}

TEST(PluginSkin, TheOwnSkinIsFreedWhileDevExpressStillRuns) {
  test::AppData appData;
  ostrel::Host host;
  const int before = devex::objects_freed_outside_library();
  {
    Plugin own(nullptr);
    plugin = &own;
    own.on_plugin_load(host.handle(), true, nullptr);
    ASSERT_NE(own.updateDesign, nullptr);
    own.on_plugin_unload();
    EXPECT_EQ(own.updateDesign, nullptr);
    EXPECT_EQ(devex::initialize_depth(), 0);
  }
  plugin = nullptr;
  EXPECT_EQ(devex::objects_freed_outside_library(), before);
}

// ---- Host events ------------------------------------------------------------------------------------

TEST_F(PluginTest, OnlyThePluginsOwnButtonOpensTheMainWindow) {
  const unsigned other = host_.add_button(nullptr);
  plugin_.on_button_click(static_cast<int>(other));
  EXPECT_EQ(plugin_.mainWindow, nullptr);
  plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
  ASSERT_NE(plugin_.mainWindow, nullptr);
  EXPECT_TRUE(plugin_.mainWindow->Visible());
}

// Memory runs out as the ribbon button opens the main window: the window goes, one box
// says that nothing was done, the test stays as it was, and the next click opens the
// window.
TEST_F(PluginTest, AMainWindowThatMemoryStopsGoesAndTheNextClickMakesIt) {
  build_test(plugin_.collision, u"Own test", 0.3);
  // A list whose rows the window makes as it shows the test: larger than any other
  // allocation of the window.
  plugin_.collision.SecondGroup.Mode = predicate::Mode::List;
  for (std::uint64_t id = 1; id <= 50000; ++id) plugin_.collision.SecondGroup.List.ids.insert(id);
  const std::string own = stream_text(plugin_.collision);
  const struct {
    const char* name;
    std::size_t size;  // of the allocation that fails
  } rows[] = {
      {"the window cannot be made", sizeof(gui::TformMainWindow)},
      {"the window cannot show the test", 50000 * sizeof(gui::ListRow)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    {
      test::FailingAllocation failing(row.size);
      plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
      EXPECT_TRUE(failing.failed());
    }
    EXPECT_EQ(plugin_.mainWindow, nullptr);
    ASSERT_EQ(win::shown_message_boxes().size(), 1u);
    EXPECT_EQ(win::shown_message_boxes()[0].text,
              u"There is not enough memory for this, so it was stopped. The collision test is kept as it was.");
    EXPECT_TRUE(stream_text(plugin_.collision) == own);
    plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
    ASSERT_NE(plugin_.mainWindow, nullptr);
    EXPECT_TRUE(plugin_.mainWindow->Visible());
    delete plugin_.mainWindow;
    plugin_.mainWindow = nullptr;
  }
}

TEST_F(PluginTest, ACalculationBeforeAnyEngineSaysWhyAndChangesNothing) {
  ASSERT_EQ(plugin_.collisionCalculator, nullptr);
  plugin_.collision.results.insert({101, 102});
  plugin_.DoCalculations(1, {101, 102}, {101, 102});
  EXPECT_EQ(plugin_.collision.results.size(), 1u);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"The model was opened before the plug-in was loaded. Open the model again to calculate collisions.");
  EXPECT_EQ(boxes[0].caption, u"Meshguard - Error");
}

// ---- The model's names ------------------------------------------------------------------------------

ostrel::ModelProperty text_property(const char16_t* set, const char16_t* name, const char16_t* value) {
  return ostrel::ModelProperty{set, name, viewer::PropertyText, value, 0.0};
}

// Two walls and a pipe with properties in several sets, materials and a type style.
ostrel::Model named_model() {
  ostrel::Model model;
  model.files = {u"C:\\projects\\named.ifc", u"second.ifc"};
  ostrel::ModelObject wall;
  wall.id = 11;
  wall.entity = "IFCWALL";
  wall.name = u"Wall north";
  wall.materials = {u"Concrete", u"Plaster"};
  wall.properties = {text_property(u"Pset_WallCommon", u"Reference", u"W1"),
                     text_property(u"Pset_WallCommon", u"IsExternal", u"yes"),
                     text_property(u"Identity", u"Mark", u"A")};
  wall.type_style = 500;
  ostrel::ModelObject south = wall;
  south.id = 12;
  south.name = u"Wall south";
  ostrel::ModelObject pipe;
  pipe.id = 13;
  pipe.entity = "IFCPIPESEGMENT";
  pipe.name = u"Pipe";
  pipe.materials = {u"Steel"};
  pipe.properties = {text_property(u"Pset_PipeSegmentCommon", u"Reference", u"P1"),
                     text_property(u"Identity", u"Mark", u"B")};
  model.objects = {wall, south, pipe};
  ostrel::ModelTypeStyle style;
  style.id = 500;
  style.name = u"Basic wall";
  style.entity = "IFCWALLTYPE";
  style.properties = {text_property(u"Pset_WallType", u"Width", u"0.2"), text_property(u"Analysis", u"Load", u"none")};
  model.types = {style};
  return model;
}

std::vector<std::u16string> texts_of(const TStrings& list) {
  std::vector<std::u16string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].str());
  return out;
}

TEST_F(PluginTest, AModelLoadReadsTheNamesOfTheModel) {
  host_.load_model(named_model());
  host_.set_loaded_path(u"named.ifc");
  ASSERT_TRUE(host_.report_model_load(false));
  EXPECT_EQ(objectsInfo.objectIds, (std::vector<viewer::ObjectId>{11, 12, 13}));
  EXPECT_EQ(objectsInfo.infoById.size(), 3u);

  TStringList sets, styleSets, names, entities, materials, objectNames;
  plugin_.loadPropertySets(&sets);
  plugin_.loadStylePropertySets(&styleSets);
  plugin_.loadPropertyNames(&names, 7, nullptr);
  plugin_.loadEntities(&entities);
  plugin_.loadMaterials(&materials);
  plugin_.loadNames(&objectNames);
  EXPECT_EQ(texts_of(sets), (std::vector<std::u16string>{u"Identity", u"Pset_PipeSegmentCommon", u"Pset_WallCommon"}));
  EXPECT_EQ(texts_of(styleSets), (std::vector<std::u16string>{u"Analysis", u"Pset_WallType"}));
  EXPECT_EQ(texts_of(names), (std::vector<std::u16string>{u"IsExternal", u"Mark", u"Reference"}));
  for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(reinterpret_cast<std::intptr_t>(names.Objects(i)), 7);
  EXPECT_EQ(texts_of(entities), (std::vector<std::u16string>{u"IFCPIPESEGMENT", u"IFCWALL"}));
  EXPECT_EQ(texts_of(materials), (std::vector<std::u16string>{u"Concrete", u"Plaster", u"Steel"}));
  EXPECT_EQ(texts_of(objectNames), (std::vector<std::u16string>{u"Pipe", u"Wall north", u"Wall south"}));

  // Only the names of the sets that the filter accepts.
  predicate::StylePropertySet filter;
  filter.setOperation(predicate::Operation::Match);
  filter.setValue(u"Pset_*");
  TStringList filtered, styleNames;
  plugin_.loadPropertyNames(&filtered, 0, &filter);
  plugin_.loadStylePropertyNames(&styleNames, 3, &filter);
  EXPECT_EQ(texts_of(filtered), (std::vector<std::u16string>{u"IsExternal", u"Reference"}));
  EXPECT_EQ(texts_of(styleNames), (std::vector<std::u16string>{u"Width"}));
}

TEST_F(PluginTest, TheNameListsFollowTheNextModel) {
  host_.load_model(named_model());
  ASSERT_TRUE(host_.report_model_load(false));
  TStringList before;
  plugin_.loadEntities(&before);
  ostrel::Model other = named_model();
  other.objects.resize(1);
  other.objects[0].entity = "IFCSLAB";
  other.objects[0].properties = {text_property(u"Pset_SlabCommon", u"Reference", u"S")};
  host_.load_model(other);
  ASSERT_TRUE(host_.report_model_load(false));
  TStringList after, sets;
  plugin_.loadEntities(&after);
  plugin_.loadPropertySets(&sets);
  EXPECT_EQ(texts_of(after), std::vector<std::u16string>{u"IFCSLAB"});
  EXPECT_EQ(texts_of(sets), std::vector<std::u16string>{u"Pset_SlabCommon"});
}

// ---- Services ---------------------------------------------------------------------------------------

TEST_F(PluginTest, SiblingStatusByStateAndVersion) {
  struct Row {
    const char* name;
    bool known;
    PluginStatus status;
    int answer;
  };
  const Row rows[] = {
      {"unknown to the host", false, {2, 9, 9}, 4},
      {"not installed", true, {0, 9, 9}, 4},
      {"installed, not loaded", true, {1, 9, 9}, 3},
      {"older major", true, {2, 1, 9}, 1},
      {"older minor", true, {2, 2, 5}, 1},
      {"the version asked for", true, {2, 2, 6}, 0},
      {"newer major, smaller minor", true, {2, 3, 0}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_.remove_sibling(u"quillon.dll");
    if (row.known) host_.add_sibling(u"quillon.dll", ostrel::SiblingPlugin{row.status, {}});
    EXPECT_EQ(plugin_.getPluginStatus(u"quillon.dll", 2, 6), row.answer);
  }
}

TEST_F(PluginTest, TheLoadedFileNameIsTheFirstOne) {
  EXPECT_TRUE(plugin_.getLoadedIfcFileName().IsEmpty());
  host_.load_model(named_model());
  EXPECT_EQ(plugin_.getLoadedIfcFileName(), u"C:\\projects\\named.ifc");
}

TEST_F(PluginTest, TheWorkbookDialogProposesTheNameWithoutItsExtension) {
  vcl_script::reset_file_dialogs();
  UnicodeString proposed, filter, extension;
  vcl_script::queue_file_dialog([&](TOpenDialog& dialog) {
    proposed = dialog.FileName;
    filter = dialog.Filter;
    extension = dialog.DefaultExt;
    dialog.FileName = u"/tmp/report.xlsx";
    return true;
  });
  EXPECT_EQ(plugin_.getXlsSaveFileName(u"C:\\projects\\named - Collisions.ifc"), u"/tmp/report.xlsx");
  EXPECT_EQ(proposed, u"named - Collisions");
  EXPECT_EQ(filter, u"Excel workbook (*.xlsx)|*.xlsx");
  EXPECT_EQ(extension, u".xlsx");
  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  EXPECT_TRUE(vcl_script::file_dialog_log()[0].save);
  vcl_script::queue_file_cancel();
  EXPECT_TRUE(plugin_.getXlsSaveFileName(u"named").IsEmpty());
  vcl_script::reset_file_dialogs();
}

TEST_F(PluginTest, FilterTextsAndTheHostExecutable) {
  EXPECT_EQ(plugin_.getFilterText("text.CollisionFiles", "extension.Collision"), u"Collision tests|*.collision");
  // The test executable is no HESPER viewer.
  EXPECT_FALSE(plugin_.isHesper());
}

TEST_F(PluginTest, TheStoreyCheckCountsAndColoursTheAssignedObjects) {
  host_.load_model(named_model());
  ASSERT_TRUE(host_.report_model_load(false));
  win::clear_message_boxes();
  host_.clear_calls();
  storey_calc = false;
  plugin_.DoCheckStorey(host_.handle(), {11, 12, 13}, {11});
  EXPECT_TRUE(storey_calc);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.starts_with(u"Number of correctly assigned objects")) << win::to_utf8(boxes[0].text);
  const std::vector<std::string> colours = host_.details_of("set_object_color");
  EXPECT_EQ(boxes[0].text, u"Number of correctly assigned objects" + win::from_utf8(std::to_string(colours.size())));
  for (const std::string& detail : colours) EXPECT_NE(detail.find("64FFFF00 false"), std::string::npos) << detail;
  EXPECT_EQ(count_calls(host_, "invalidate"), 1);
}

}  // namespace
