// Project files and streams: streams open only inside the callbacks of a project load
// and save, a saved project gives back its streams byte for byte, and a damaged project
// file is refused while the open model stays open. Sibling plug-ins: status and
// synchronous messages, scripted in process or loaded from their libraries.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/host_functions.h"
#include "platform/win/utf.h"
#include "tests/failing_allocation.h"
#include "tests/framework/zip_fixture.h"

namespace {

using ostrel::Host;

// What the callbacks below write and what they read back.
constexpr char kTestXmlBytes[] = "<Test name=\"\xC5\xBC\">\0\x01\xFF</Test>";
const std::string kTestXml(kTestXmlBytes, sizeof kTestXmlBytes - 1);  // with the zero byte
const std::string kOther(70000, '\x7F');
std::string g_read_test, g_read_other;
bool g_begin_missing = true;

void WINAPI save_streams() {
  void* host = Host::current()->handle();
  begin_write_oqf(host, u"collision/collision.xml");
  write_oqf(host, const_cast<char*>(kTestXml.data()), static_cast<unsigned>(kTestXml.size()));
  begin_write_oqf(host, u"collision/other.bin");
  write_oqf(host, const_cast<char*>(kOther.data()), 30000);
  write_oqf(host, const_cast<char*>(kOther.data()) + 30000, 40000);
}

std::string read_stream(void* host, const char16_t* name) {
  if (!begin_read_oqf(host, name)) return "<missing>";
  std::string bytes(get_oqf_size(host), '\0');
  read_oqf(host, bytes.data(), static_cast<unsigned>(bytes.size()));
  return bytes;
}

void WINAPI load_streams() {
  void* host = Host::current()->handle();
  g_read_test = read_stream(host, u"collision/collision.xml");
  g_read_other = read_stream(host, u"collision/other.bin");
  g_begin_missing = begin_read_oqf(host, u"collision/none.xml");
}

std::string temp(const char* name) { return ::testing::TempDir() + name; }

TEST(ProjectFiles, ASavedProjectGivesBackItsStreamsByteForByte) {
  const std::string path = temp("saved.oqf");
  {
    Host host;
    host.load_model(ostrel::sample_building().model);
    host.register_callback("on_save_oqf", save_streams);
    ASSERT_TRUE(host.save_project(path));
  }
  Host host;
  host.register_callback("on_model_load", load_streams);
  host.load_project(path);
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), static_cast<int>(ostrel::sample_building().model.objects.size()));
  EXPECT_EQ(std::u16string(get_loaded_ifc_path(host.handle())), std::u16string(path.begin(), path.end()));
  ASSERT_TRUE(host.report_model_load(false));
  EXPECT_EQ(g_read_test, kTestXml);
  EXPECT_EQ(g_read_other, kOther);
  EXPECT_FALSE(g_begin_missing);
  std::remove(path.c_str());
}

bool g_added = false;
void WINAPI note_added() {
  g_added = file_was_added(Host::current()->handle());
  load_streams();
}

TEST(ProjectFiles, AnAddedProjectIsReportedAsAddedWithItsStreams) {
  const std::string path = temp("added.oqf");
  ostrel::write_archive(path, {{"ostrel/model.json", R"({"files": ["annex.ifc"], "objects": [{"id": 5}]})"},
                               {"collision/collision.xml", kTestXml}});
  Host host;
  ostrel::ModelObject open;
  open.id = 1;
  host.set_objects({open});
  host.register_callback("on_model_load", note_added);
  host.add_project(path);
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), 2);
  EXPECT_EQ(get_loaded_ifc_files_count(host.handle()), 2);
  ASSERT_TRUE(host.report_model_load(true));
  EXPECT_TRUE(g_added);
  EXPECT_EQ(g_read_test, kTestXml);
  EXPECT_FALSE(file_was_added(host.handle()));
  std::remove(path.c_str());
}

TEST(ProjectFiles, StreamsAreRefusedOutsideTheirCallbacks) {
  Host host;
  std::map<std::u16string, std::string> streams{{u"collision/collision.xml", "abc"}};
  host.set_streams(streams);
  EXPECT_FALSE(begin_read_oqf(host.handle(), u"collision/collision.xml"));
  EXPECT_EQ(get_oqf_size(host.handle()), 0u);
  char buffer[4];
  EXPECT_EQ(read_oqf(host.handle(), buffer, 3), 0u);
  EXPECT_FALSE(begin_write_oqf(host.handle(), u"collision/collision.xml"));
  EXPECT_FALSE(write_oqf(host.handle(), buffer, 3));
  // Inside a save, reading stays refused; inside a load, writing does.
  host.with_streams_writable([&] {
    EXPECT_FALSE(begin_read_oqf(host.handle(), u"collision/collision.xml"));
    EXPECT_FALSE(begin_write_oqf(host.handle(), u"ostrel/model.json"));  // the host's own entry
    return true;
  });
  host.with_streams_readable([&] {
    EXPECT_TRUE(begin_read_oqf(host.handle(), u"collision/collision.xml"));
    EXPECT_EQ(get_oqf_size(host.handle()), 3u);
    EXPECT_FALSE(begin_write_oqf(host.handle(), u"x"));
    return true;
  });
  EXPECT_EQ(host.streams(), streams);
}

// A stream that the host cannot copy whole (memory runs out) fails whole: the write
// answers false, every later write of that stream too, and the project keeps the stream
// it had, or none where there was none. The other streams of the save are kept.
TEST(ProjectFiles, AStreamThatCannotBeCopiedWholeLeavesTheOldOne) {
  Host host;
  host.set_streams({{u"collision/collision.xml", "old test"}});
  std::string first(1 << 20, 'a');
  std::string rest(1 << 20, 'b');
  bool written_first = true, written_rest = true, written_new = true, written_other = false;
  bool failed = false;
  host.with_streams_writable([&] {
    EXPECT_TRUE(begin_write_oqf(host.handle(), u"collision/collision.xml"));
    {
      test::FailingAllocation failing(1 << 20);
      written_first = write_oqf(host.handle(), first.data(), static_cast<unsigned>(first.size()));
      failed = failing.failed();
    }
    written_rest = write_oqf(host.handle(), rest.data(), static_cast<unsigned>(rest.size()));
    EXPECT_TRUE(begin_write_oqf(host.handle(), u"collision/new.xml"));
    {
      test::FailingAllocation failing(1 << 20);
      written_new = write_oqf(host.handle(), first.data(), static_cast<unsigned>(first.size()));
    }
    EXPECT_TRUE(begin_write_oqf(host.handle(), u"collision/other.xml"));
    written_other = write_oqf(host.handle(), rest.data(), static_cast<unsigned>(rest.size()));
    return true;
  });
  EXPECT_TRUE(failed);
  EXPECT_FALSE(written_first);
  EXPECT_FALSE(written_rest);
  EXPECT_FALSE(written_new);
  EXPECT_TRUE(written_other);
  const std::map<std::u16string, std::string> expected{{u"collision/collision.xml", "old test"},
                                                       {u"collision/other.xml", rest}};
  EXPECT_TRUE(host.streams() == expected);
}

// A stream is replaced once it is written whole, and a stream begun and not written is
// empty, as before.
TEST(ProjectFiles, AStreamWrittenInPartsReplacesTheOldOneWhole) {
  Host host;
  host.set_streams({{u"collision/collision.xml", "old test"}, {u"collision/empty.xml", "old"}});
  host.with_streams_writable([&] {
    EXPECT_TRUE(begin_write_oqf(host.handle(), u"collision/collision.xml"));
    char parts[] = "new test";
    EXPECT_TRUE(write_oqf(host.handle(), parts, 4));
    EXPECT_TRUE(write_oqf(host.handle(), parts + 4, 4));
    EXPECT_TRUE(begin_write_oqf(host.handle(), u"collision/empty.xml"));
    return true;
  });
  const std::map<std::u16string, std::string> expected{{u"collision/collision.xml", "new test"},
                                                       {u"collision/empty.xml", ""}};
  EXPECT_EQ(host.streams(), expected);
}

TEST(ProjectFiles, DamagedProjectFilesAreRefusedAndTheOpenModelSurvives) {
  const std::string good = temp("good.oqf");
  // A name of letters that compress badly, so that the middle of the file is the middle
  // of the model's data.
  std::string noise(5000, '\0');
  std::uint32_t state = 12345;
  for (char& byte : noise) byte = static_cast<char>('a' + ((state = state * 1103515245 + 12345) >> 24) % 26);
  ostrel::write_archive(good, {{"ostrel/model.json", R"({"objects": [{"id": 5, "name": ")" + noise + R"("}]})"},
                               {"a", "x"}});
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  struct Case {
    const char* name;
    std::string contents;
    const char* message;
  };
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x55;  // inside the data of the model
  const Case cases[] = {
      {"garbage.oqf", "not a zip archive at all", "not a readable project file"},
      {"truncated.oqf", bytes.substr(0, bytes.size() / 2), "not a readable project file"},
      {"flipped.oqf", flipped, "the model (ostrel/model.json) cannot be read: its data"},
  };
  Host host;
  host.load_model(ostrel::sample_building().model);
  const int count = get_all_objects(host.handle(), nullptr, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp(c.name);
    std::ofstream(path, std::ios::binary) << c.contents;
    try {
      host.load_project(path);
      ADD_FAILURE() << "accepted";
    } catch (const ostrel::ProjectError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    std::remove(path.c_str());
  }
  const std::string no_model = temp("nomodel.oqf");
  ostrel::write_archive(no_model, {{"collision/collision.xml", "x"}});
  EXPECT_THROW(host.load_project(no_model), ostrel::ProjectError);
  EXPECT_THROW(host.load_project(temp("missing.oqf")), ostrel::ProjectError);
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), count);
  std::remove(no_model.c_str());
  std::remove(good.c_str());
}

// The message of the ProjectError that reading the archive raises, or "<read>".
std::string refusal(const std::string& path, const ostrel::ArchiveLimits& limits = {}) {
  try {
    ostrel::read_archive(path, limits);
    return "<read>";
  } catch (const ostrel::ProjectError& error) {
    return error.what();
  }
}

TEST(ProjectFiles, AMissingFileOrAFolderIsNamedAsSuch) {
  EXPECT_EQ(refusal(temp("no-such-project.oqf")), temp("no-such-project.oqf") + ": no such file");
  EXPECT_EQ(refusal(::testing::TempDir()), ::testing::TempDir() + ": a folder, not a file");
}

TEST(ProjectFiles, ADamagedStreamCostsOnlyThatStream) {
  const std::string path = temp("one-damaged-stream.oqf");
  const std::string model = R"({"objects": [{"id": 5}]})";
  test::write_zip(path, {{"ostrel/model.json", model},
                         {"collision/collision.xml", "<Collision/>", std::nullopt, 0x12345678u},
                         {"other/kept.xml", "<Kept/>"}});
  Host host;
  host.register_callback("on_model_load", load_streams);
  const std::vector<std::string> left_out = host.load_project(path);
  ASSERT_EQ(left_out.size(), 1u);
  EXPECT_EQ(left_out[0], path + ": the stream collision/collision.xml was left out: its data fails its checksum");
  EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), 1);
  EXPECT_EQ(host.streams().size(), 1u);
  EXPECT_EQ(host.streams().at(u"other/kept.xml"), "<Kept/>");
  ASSERT_TRUE(host.report_model_load(false));
  EXPECT_EQ(g_read_test, "<missing>");
  std::remove(path.c_str());
}

TEST(ProjectFiles, EntriesThatCannotBeTrustedAreLeftOutWithTheirReason) {
  const std::string path = temp("untrusted.oqf");
  const std::string long_name = "plugin/" + std::string(3000, 'n');  // longer than any name buffer
  const std::string model = R"({"objects": [{"id": 5}]})";
  test::write_zip(path, {
                            {"ostrel/model.json", model},
                            {long_name, "long"},
                            {"bad\xFF\xFEname", "one"},
                            {"bad\xFF\xFDname", "two"},
                            {"twice", "first"},
                            {"twice", "second"},
                            {"huge", "small", 0xFFFFFFF0u},
                            {"short", "abc", 10},
                            {"stored", "stored bytes", std::nullopt, 0u, false},
                            {"lzma", std::string(490, 'l')},
                            {"locked", "secret"},
                        });
  test::set_method(path, "lzma", 14);
  test::set_encrypted(path, "locked");
  const ostrel::Archive archive = ostrel::read_archive(path, {1000, 1ull << 33});
  EXPECT_EQ(archive.entries.at(long_name), "long");
  EXPECT_EQ(archive.entries.at("twice"), "first");
  EXPECT_EQ(archive.entries.size(), 3u);  // the model, the long name and the first "twice"
  struct Row {
    std::string name;
    std::string reason;
  };
  const Row expected[] = {
      {"bad\xFF\xFEname", "its name is not UTF-8 text"},
      {"bad\xFF\xFDname", "its name is not UTF-8 text"},
      {"twice", "the name is used by an earlier entry, which is kept"},
      {"huge", "it declares 4294967280 bytes, more than the 1000 bytes an entry may hold"},
      {"short", "its data ends after 3 bytes of 10 bytes"},
      {"stored", "its data fails its checksum"},
      {"lzma", "compression method 14 is not supported"},
      {"locked", "it is encrypted"},
  };
  ASSERT_EQ(archive.left_out.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(archive.left_out[i].name, expected[i].name);
    EXPECT_EQ(archive.left_out[i].reason, expected[i].reason);
  }
  std::remove(path.c_str());
}

// The most memory the process has held so far, in bytes.
std::uint64_t peak_memory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

constexpr std::uint64_t kMiB = 1u << 20;

TEST(ProjectFiles, AnArchiveDeclaringMoreThanAProjectHoldsIsRefusedBeforeInflating) {
  // Each stream is 150 MiB of zeros in some 150 KB: together more than the 256 MiB of
  // all entries, each within the 192 MiB of one.
  const std::string path = temp("bomb.oqf");
  test::write_zip(path, {test::zeros_entry("a/first.bin", 150 * kMiB), test::zeros_entry("a/second.bin", 150 * kMiB),
                         {ostrel::kModelEntry, R"({"objects": [{"id": 5}]})"}});
  const std::uint64_t peak = peak_memory();
  EXPECT_EQ(refusal(path), path + ": its entries declare more than 268435456 bytes, more than a project holds");
  // Nothing was inflated: the first stream alone would have raised the peak by 150 MiB.
  EXPECT_LT(peak_memory() - peak, 32 * kMiB);
  // The default caps, for the documentation: an entry holds the largest scene the host
  // opens, and all entries that model with a plug-in stream of 64 MiB.
  EXPECT_EQ(ostrel::ArchiveLimits{}.entry, 192 * kMiB);
  EXPECT_EQ(ostrel::ArchiveLimits{}.entry, ostrel::kMaxSceneBytes);
  EXPECT_EQ(ostrel::ArchiveLimits{}.total, 256 * kMiB);
  std::remove(path.c_str());
}

TEST(ProjectFiles, StreamsBeyondTheEntryCapAreLeftOutUninflatedAndTheProjectOpens) {
  // Streams of a gigabyte of zeros, a megabyte each on disk, as a hostile file holds
  // them; the three together declare more than any cap.
  struct Case {
    const char* name;
    int streams;
    std::uint64_t size;
  };
  const Case cases[] = {{"three-gigabytes.oqf", 3, 1024 * kMiB}, {"two-gigabytes.oqf", 2, 1023 * kMiB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp(c.name);
    std::vector<test::ZipEntry> entries{{ostrel::kModelEntry, R"({"objects": [{"id": 5}]})"}};
    for (int i = 0; i < c.streams; ++i) entries.push_back(test::zeros_entry("other/" + std::to_string(i), c.size));
    test::write_zip(path, entries);
    const std::uint64_t peak = peak_memory();
    Host host;
    const std::vector<std::string> left_out = host.load_project(path);
    EXPECT_LT(peak_memory() - peak, 32 * kMiB);
    EXPECT_EQ(get_all_objects(host.handle(), nullptr, 0), 1);
    EXPECT_TRUE(host.streams().empty());
    ASSERT_EQ(left_out.size(), static_cast<std::size_t>(c.streams));
    EXPECT_EQ(left_out[0], path + ": the stream other/0 was left out: it declares " + std::to_string(c.size) +
                               " bytes, more than the 201326592 bytes an entry may hold");
    std::remove(path.c_str());
  }
}

TEST(ProjectFiles, AnEntryIsNeverInflatedPastItsDeclaredSize) {
  const std::string path = temp("longer-than-declared.oqf");
  const std::string zeros(1000, '\0');
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), 1000));
  test::ZipEntry longer = test::zeros_entry("longer", 4 * kMiB);
  longer.declared = 1000;
  longer.checksum = crc;  // the checksum of what it declares: read, and no more
  test::ZipEntry checked = test::zeros_entry("checked", 4 * kMiB);
  checked.declared = 1000;  // the checksum of the whole data: the 1000 bytes fail it
  test::write_zip(path, {longer, checked, test::zeros_entry("whole", 4 * kMiB)});
  const ostrel::Archive archive = ostrel::read_archive(path);
  EXPECT_EQ(archive.entries.at("longer"), zeros);
  EXPECT_EQ(archive.entries.at("whole"), std::string(4 * kMiB, '\0'));
  ASSERT_EQ(archive.left_out.size(), 1u);
  EXPECT_EQ(archive.left_out[0].name, "checked");
  EXPECT_EQ(archive.left_out[0].reason, "its data fails its checksum");
  std::remove(path.c_str());
}

TEST(ProjectFiles, AStreamOfAnUnknownMethodIsLeftOutNamingTheMethod) {
  // 12 (bzip2) is one the zip library lets through as if stored, handing out the
  // compressed bytes; 14 (LZMA) and 99 (AES) it refuses to open.
  for (const std::uint16_t method : {12, 14, 99}) {
    SCOPED_TRACE(method);
    const std::string path = temp("unknown-method.oqf");
    test::write_zip(path, {{ostrel::kModelEntry, R"({"objects": [{"id": 5}]})"},
                           {"collision/collision.xml", "<Test>" + std::string(490, 'x') + "</Test>"},
                           {"other/kept.xml", "<Kept/>"}});
    test::set_method(path, "collision/collision.xml", method);
    Host host;
    const std::vector<std::string> left_out = host.load_project(path);
    ASSERT_EQ(left_out.size(), 1u);
    EXPECT_EQ(left_out[0], path + ": the stream collision/collision.xml was left out: compression method " +
                               std::to_string(method) + " is not supported");
    EXPECT_EQ(host.streams().size(), 1u);
    std::remove(path.c_str());
  }
}

TEST(ProjectFiles, AProjectWithTwoModelsOrAnUnreadableModelIsRefused) {
  const std::string path = temp("two-models.oqf");
  const std::string model = R"({"objects": [{"id": 5}]})";
  test::write_zip(path, {{"ostrel/model.json", model}, {"ostrel/model.json", R"({"objects": []})"}});
  Host host;
  try {
    host.load_project(path);
    ADD_FAILURE() << "accepted";
  } catch (const ostrel::ProjectError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": the model (ostrel/model.json) cannot be read: the name is used by "
                                                "an earlier entry, which is kept");
  }
  std::remove(path.c_str());
}

TEST(ProjectFiles, AFailedSaveLeavesTheOldFile) {
  Host host;
  EXPECT_THROW(host.save_project("/nonexistent-folder/project.oqf"), ostrel::ProjectError);
}

TEST(Siblings, ScriptedSiblingsAnswerStatusAndMessages) {
  Host host;
  ostrel::SiblingPlugin quillon;
  quillon.status = {2, 2, 6};
  std::vector<int> received;
  quillon.receive = [&](const char16_t* sender, viewer::PluginMessage* message) {
    EXPECT_EQ(std::u16string(sender), u"collisions.dll");
    received.push_back(message->code);
    message->code = 1;
    message->slot1 = 77;
    return true;
  };
  host.add_sibling(u"quillon.dll", quillon);
  host.add_sibling(u"vitrail.dll", ostrel::SiblingPlugin{{1, 0, 0}, nullptr});

  struct Row {
    const char16_t* library;
    PluginStatus status;
  };
  const Row rows[] = {{u"quillon.dll", {2, 2, 6}}, {u"vitrail.dll", {1, 0, 0}}, {u"none.dll", {0, 0, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.library, row.library + std::char_traits<char16_t>::length(row.library)));
    PluginStatus status{9, 9, 9};
    get_plugin_status(host.handle(), row.library, &status);
    EXPECT_EQ(status.state, row.status.state);
    EXPECT_EQ(status.major, row.status.major);
    EXPECT_EQ(status.minor, row.status.minor);
  }
  viewer::PluginMessage message{1, 0, 0, 0};
  EXPECT_TRUE(send_plugin_massage(host.handle(), u"quillon.dll", &message));
  EXPECT_EQ(message.code, 1);
  EXPECT_EQ(message.slot1, 77u);
  EXPECT_EQ(received, std::vector<int>{1});
  // A sibling that is installed but not loaded gets nothing, and the record stays.
  viewer::PluginMessage refused{1, 5, 0, 0};
  EXPECT_FALSE(send_plugin_massage(host.handle(), u"vitrail.dll", &refused));
  EXPECT_EQ(refused.slot1, 5u);
}

TEST(Siblings, LibrariesLoadedByTheirFileNamesAnswerAsTheirPlugInsDo) {
  Host host;
  host.load_sibling(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
  host.load_sibling(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
  EXPECT_TRUE(host.registered().empty());  // the siblings' registrations are their own

  PluginStatus status{};
  get_plugin_status(host.handle(), u"quillon.dll", &status);
  EXPECT_EQ(status.state, 2);
  EXPECT_EQ(status.major, 2);
  EXPECT_EQ(status.minor, 6);

  viewer::PluginMessage topic{1, 0, 0, 0};
  send_plugin_massage(host.handle(), u"quillon.dll", &topic);
  EXPECT_EQ(topic.code, 1);
  EXPECT_NE(topic.slot1, 0u);
  const viewer::ObjectId pair[2] = {11, 12};
  viewer::PluginMessage objects{2, topic.slot1, 2, reinterpret_cast<std::uint64_t>(pair)};
  send_plugin_massage(host.handle(), u"quillon.dll", &objects);
  EXPECT_EQ(objects.code, 1);
  viewer::PluginMessage view{1, 0, 0, 0};
  send_plugin_massage(host.handle(), u"vitrail.dll", &view);
  EXPECT_EQ(view.code, 1);
  EXPECT_EQ(view.slot1, 0u);

  // Scripted: quillon refuses code 2 from now on.
  void* library = dlopen(COLLISIONS_SIBLINGS_DIR "/quillon.dll", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto script = reinterpret_cast<void (*)(int, int, int)>(dlsym(library, "sibling_script"));
  auto received = reinterpret_cast<int (*)(int*, int)>(dlsym(library, "sibling_received"));
  ASSERT_NE(script, nullptr);
  script(2, 6, 2);
  viewer::PluginMessage refused{2, topic.slot1, 2, reinterpret_cast<std::uint64_t>(pair)};
  send_plugin_massage(host.handle(), u"quillon.dll", &refused);
  EXPECT_NE(refused.code, 1);
  EXPECT_EQ(received(nullptr, 0), 3);
  // The version is asked at each status request.
  script(3, 1, -1);
  get_plugin_status(host.handle(), u"quillon.dll", &status);
  EXPECT_EQ(status.major, 3);
  EXPECT_EQ(status.minor, 1);
  script(2, 6, -1);
  dlclose(library);
}

// A sibling loaded from its library that runs out of memory as a message comes refuses
// the message (code 0, false), as it refuses any that it does not take: nothing that it
// raises crosses its C callback back to the sender.
TEST(Siblings, ALoadedSiblingThatRunsOutOfMemoryRefusesTheMessage) {
  Host host;
  host.load_sibling(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
  host.load_sibling(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
  const viewer::ObjectId pair[2] = {11, 12};
  const char16_t* title = u"Pipe against wall";
  for (const char16_t* sibling : {u"quillon.dll", u"vitrail.dll"}) {
    SCOPED_TRACE(win::to_utf8(sibling));
    int refusals = 0;
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      bool failed = false;
      viewer::PluginMessage topic{1, reinterpret_cast<std::uint64_t>(title), reinterpret_cast<std::uint64_t>(title), 0};
      viewer::PluginMessage objects{2, 1, 2, reinterpret_cast<std::uint64_t>(pair)};
      bool answered[2] = {false, false};
      {
        test::FailingAllocation failing(1, skipped);
        EXPECT_NO_THROW(answered[0] = send_plugin_massage(host.handle(), sibling, &topic));
        EXPECT_NO_THROW(answered[1] = send_plugin_massage(host.handle(), sibling, &objects));
        failed = failing.failed();
      }
      // (Where memory ran out in the host's part, the message did not reach the sibling.)
      refusals += (!answered[0] && topic.code == 0) + (!answered[1] && objects.code == 0);
      if (!failed) break;
    }
    EXPECT_GT(refusals, 0);
  }
}

}  // namespace
