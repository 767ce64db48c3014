/*
 * Tests the OQF stream layer. PluginOQFReader and PluginOQFWriter pass named streams through the
 * host's handle and put a prefix before each name. FileOQFReader and FileOQFWriter keep the
 * streams in a zip archive. The free functions read_oqf_stream and write_oqf_stream drive any
 * OQFReader or OQFWriter through begin, size and read or write calls. read_oqf_stream answers
 * Read, Missing or Unreadable and replaces the caller's bytes only on Read. The host records the
 * calls it receives, and it accepts writes only inside with_streams_writable or a project save.
 * ScriptedStreams drives the free functions without any host.
 */
#include "framework/OQFStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "tests/failing_allocation.h"
#include "tests/framework/test_files.h"
#if COLLISIONS_FILE_CONTAINERS
#include "tests/framework/zip_fixture.h"
#endif

namespace {

using test::TempFolder;

// Checks the host's recorded call names, so a test can tell whether a call reached the host at
// all.
bool called(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(PluginOQFStreams, ANullNameAnswersFalseWithoutAskingTheHost) {
  ostrel::Host host;
  PluginOQFReader reader(host.handle(), u"collision/");
  PluginOQFWriter writer(host.handle(), u"collision/");
  // A null name is refused by the plug-in streams themselves, before any call to the host, as the
  // two checks below show.
  EXPECT_FALSE(reader.begin_read_oqf(nullptr));
  EXPECT_FALSE(writer.begin_write_oqf(nullptr));
  EXPECT_FALSE(called(host, "begin_read_oqf"));
  EXPECT_FALSE(called(host, "begin_write_oqf"));
}

TEST(PluginOQFStreams, TheTestRoundTripsThroughTheHostsProjectStreams) {
  ostrel::Host host;
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Collision Name=\"walls\"/>\n";
  bool written = false;
  // Writes are accepted only while this lambda runs; outside such a window the host refuses
  // begin_write_oqf, as NothingIsWrittenOutsideTheProjectSave shows.
  host.with_streams_writable([&] {
    PluginOQFWriter writer(host.handle(), u"collision/");
    written = write_oqf_stream(writer, u"collision.xml", xml);
    return true;
  });
  EXPECT_TRUE(written);
  // The stream's name is the prefix followed by the name.
  ASSERT_EQ(host.streams().count(u"collision/collision.xml"), 1u);
  EXPECT_EQ(host.streams().at(u"collision/collision.xml"), xml);

  std::string bytes;
  // Starts at Missing, so the Read expected below proves that the call set it.
  OQFReadResult result = OQFReadResult::Missing;
  host.with_streams_readable([&] {
    PluginOQFReader reader(host.handle(), u"collision/");
    result = read_oqf_stream(reader, u"collision.xml", bytes);
    return true;
  });
  EXPECT_EQ(result, OQFReadResult::Read);
  EXPECT_EQ(bytes, xml);

  host.with_streams_readable([&] {
    PluginOQFReader reader(host.handle(), u"collision/");
    // A name under the prefix that was never written answers Missing, not Unreadable.
    result = read_oqf_stream(reader, u"other.xml", bytes);
    return true;
  });
  EXPECT_EQ(result, OQFReadResult::Missing);
}

// What the project-save callback writes and the model-load callback reads back.
std::string g_saved_xml;
// The callbacks are plain WINAPI functions without a context argument, so the text to save and
// what was loaded pass through these namespace variables.
std::string g_loaded_xml;
OQFReadResult g_load_result = OQFReadResult::Missing;

void WINAPI save_test_stream() {
  // The callback is given no handle, so it takes the live host from ostrel::Host::current(); it
  // may run only while a host exists.
  PluginOQFWriter writer(ostrel::Host::current()->handle(), u"collision/");
  write_oqf_stream(writer, u"collision.xml", g_saved_xml);
}

void WINAPI load_test_stream() {
  PluginOQFReader reader(ostrel::Host::current()->handle(), u"collision/");
  g_load_result = read_oqf_stream(reader, u"collision.xml", g_loaded_xml);
}

TEST(PluginOQFStreams, TheTestSurvivesASavedAndReloadedProject) {
  TempFolder folder;
  const std::string project = folder.file("walls.oqf");
  // The attribute holds multi-byte UTF-8, so the round trip checks that bytes outside ASCII
  // survive the save and the load unchanged.
  g_saved_xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Collision Name=\"\xc5\x81\xc3\xb3\x64\xc5\xba\"/>\n";
  {
    // The saving host lives in its own scope, so it is gone before a second host loads the project
    // from disk.
    ostrel::Host host;
    host.load_model(ostrel::Model{});
    host.register_callback("on_save_oqf", save_test_stream);
    // Saving fires the registered on_save_oqf callback, and the host takes the stream it writes
    // then.
    ASSERT_TRUE(host.save_project(project));
  }
#if COLLISIONS_FILE_CONTAINERS
  // The project file is a zip archive: the file-based reader finds the same stream.
  {
    FileOQFReader file(UnicodeString(folder.wfile("walls.oqf")), u"collision/");
    std::string bytes;
    ASSERT_EQ(read_oqf_stream(file, u"collision.xml", bytes), OQFReadResult::Read);
    EXPECT_EQ(bytes, g_saved_xml);
  }
#endif
  ostrel::Host host;
  host.register_callback("on_model_load", load_test_stream);
  host.load_project(project);
  // Cleared so that the comparison below proves the load callback filled it, rather than a value
  // left over.
  g_loaded_xml.clear();
  // The reader works only while streams are readable, so the load callback is fired inside that
  // window.
  host.with_streams_readable([&] { return host.fire("on_model_load"); });
  EXPECT_EQ(g_load_result, OQFReadResult::Read);
  EXPECT_EQ(g_loaded_xml, g_saved_xml);
}

TEST(PluginOQFStreams, NothingIsWrittenOutsideTheProjectSave) {
  ostrel::Host host;
  // Drops earlier calls, so the checks below see only this writer's calls.
  host.clear_calls();
  PluginOQFWriter writer(host.handle(), u"collision/");
  EXPECT_FALSE(write_oqf_stream(writer, u"collision.xml", "<Collision/>"));
  EXPECT_TRUE(called(host, "begin_write_oqf"));
  EXPECT_FALSE(called(host, "write_oqf"));  // the refused stream is not written
  EXPECT_TRUE(host.streams().empty());
}

// A reader and a writer that answer as told and record what they were asked.
class ScriptedStreams : public OQFReader, public OQFWriter {
 public:
  // Records the name it was asked for and answers with exists, so a test can make a stream
  // missing.
  bool begin_read_oqf(const char16_t* name) override {
    opened = name;
    return exists;
  }
  // Copies no more than the scripted content, whatever declared_size says, so content shorter than
  // declared_size gives a short read.
  unsigned read_oqf(void* buffer, unsigned size) override {
    const unsigned n = std::min<unsigned>(size, static_cast<unsigned>(content.size()));
    std::memcpy(buffer, content.data(), n);
    return n;
  }
  // Set apart from content, so a test can make the declared size and the delivered bytes disagree.
  unsigned get_oqf_size() override { return declared_size; }
  bool begin_write_oqf(const char16_t* name) override {
    opened = name;
    return accept;
  }
  // Appends each chunk and counts the calls, so a test sees both the bytes and how many writes
  // carried them.
  bool write_oqf(void* buffer, unsigned size) override {
    written.append(static_cast<const char*>(buffer), size);
    ++writes;
    return true;
  }

  bool exists = true;
  bool accept = true;
  std::string content;
  unsigned declared_size = 0;
  std::u16string opened;
  std::string written;
  int writes = 0;
};

TEST(read_oqf_stream, TellsAMissingStreamFromAShortOne) {
  struct Case {
    const char* name;
    bool exists;
    std::string content;
    unsigned declared_size;
    OQFReadResult expected;
    std::string bytes;  // what the caller's bytes hold afterwards
  };
  // The last column is "old" wherever the call must leave the caller's string alone.
  const Case cases[] = {
      {"whole stream", true, "<Collision/>", 12, OQFReadResult::Read, "<Collision/>"},
      {"empty stream", true, "", 0, OQFReadResult::Read, ""},
      {"no such stream", false, "<Collision/>", 12, OQFReadResult::Missing, "old"},
      // The host delivers fewer bytes than it declared: the stream is unreadable, not
      // a shorter test.
      {"short read", true, "<Collision", 12, OQFReadResult::Unreadable, "old"},
      {"nothing read", true, "", 12, OQFReadResult::Unreadable, "old"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ScriptedStreams streams;
    streams.exists = row.exists;
    streams.content = row.content;
    streams.declared_size = row.declared_size;
    std::string bytes = "old";
    EXPECT_EQ(read_oqf_stream(streams, u"collision.xml", bytes), row.expected);
    EXPECT_EQ(bytes, row.bytes);
    EXPECT_EQ(streams.opened, u"collision.xml");
  }
}

// Memory runs out as the stream's buffer is made: the stream is one that cannot be read,
// nothing of it is asked for, and the caller's bytes stay.
TEST(read_oqf_stream, AStreamWhoseBufferCannotBeMadeIsUnreadable) {
  ScriptedStreams streams;
  // A full MiB is both declared and present, so the only thing that can make the read fail is the
  // refused allocation.
  streams.content = std::string(1 << 20, 'x');
  streams.declared_size = 1 << 20;
  std::string bytes = "old";
  test::FailingAllocation failing(1 << 20);
  EXPECT_EQ(read_oqf_stream(streams, u"collision.xml", bytes), OQFReadResult::Unreadable);
  // failed() confirms that an allocation was refused, so the Unreadable result comes from it and
  // not from the script.
  EXPECT_TRUE(failing.failed());
  EXPECT_EQ(bytes, "old");
}

#if COLLISIONS_FILE_CONTAINERS
TEST(FileOQFStreams, AStreamThatFailsItsChecksumOrDeclaresGigabytesIsUnreadable) {
  TempFolder folder;
  const std::string path = folder.file("hostile.oqf");
  // A few hundred bytes on disk; one stream declares 4 GiB, which is never reserved.
  test::write_zip(path, {{"collision/bad-checksum.xml", "<Collision/>", std::nullopt, 0xDEADBEEFu},
                         {"collision/huge.xml", "<Collision/>", 0xFFFFFFF0u},
                         {"collision/short.xml", "<Collision/>", 100},
                         {"collision/good.xml", "<Collision/>"}});
  // One reader serves all four rows, so a stream that fails must not spoil a later read of the
  // good one.
  FileOQFReader reader(UnicodeString(folder.wfile("hostile.oqf")), u"collision/");
  struct Row {
    const char16_t* name;
    OQFReadResult expected;
  };
  // short.xml declares 100 bytes while holding 12, and huge.xml declares 0xFFFFFFF0; each is
  // reported Unreadable.
  const Row rows[] = {{u"bad-checksum.xml", OQFReadResult::Unreadable},
                      {u"huge.xml", OQFReadResult::Unreadable},
                      {u"short.xml", OQFReadResult::Unreadable},
                      {u"good.xml", OQFReadResult::Read}};
  for (const Row& row : rows) {
    SCOPED_TRACE(to_utf8(UnicodeString(row.name)));
    std::string bytes = "old";
    EXPECT_EQ(read_oqf_stream(reader, row.name, bytes), row.expected);
    // Only a Read replaces the caller's bytes; every other row leaves "old".
    EXPECT_EQ(bytes, row.expected == OQFReadResult::Read ? "<Collision/>" : "old");
  }
}
#endif  // COLLISIONS_FILE_CONTAINERS

TEST(write_oqf_stream, WritesNothingWhenTheStreamIsRefused) {
  ScriptedStreams refused;
  refused.accept = false;
  // A refused begin_write_oqf means write_oqf is never called, so writes stays 0.
  EXPECT_FALSE(write_oqf_stream(refused, u"collision.xml", "<Collision/>"));
  EXPECT_EQ(refused.writes, 0);

  ScriptedStreams accepted;
  EXPECT_TRUE(write_oqf_stream(accepted, u"collision.xml", "<Collision/>"));
  EXPECT_EQ(accepted.opened, u"collision.xml");
  EXPECT_EQ(accepted.written, "<Collision/>");
  // The whole content goes out in a single write_oqf call.
  EXPECT_EQ(accepted.writes, 1);
}

#if COLLISIONS_FILE_CONTAINERS
// The file-based streams, which only the 64-bit library carries.
TEST(FileOQFStreams, RoundTripUnderThePrefix) {
  TempFolder folder;
  const UnicodeString archive(folder.wfile("project.oqf"));
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Collision Name=\"\xc5\x81\xc3\xb3\x64\xc5\xba\"/>\n";
  {
    // The third argument true makes a new archive; false adds to an existing one, as
    // AddingKeepsTheOtherStreams and the "adding to a missing archive" case show. The writer's
    // scope ends before the reader opens the file.
    FileOQFWriter writer(archive, u"collision/", true);
    EXPECT_TRUE(write_oqf_stream(writer, u"collision.xml", xml));
    EXPECT_TRUE(write_oqf_stream(writer, u"\u0142\u0105ka.bin", "x"));
  }
  FileOQFReader reader(archive, u"collision/");
  // Starts with a stale entry, so the check below shows that get_file_list replaces the vector's
  // contents rather than appending to them.
  std::vector<UnicodeString> names{u"stale"};
  reader.get_file_list(names);
  // The full stream name is the prefix followed by the name, with nothing between.
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"collision/collision.xml", u"collision/\u0142\u0105ka.bin"}));
  std::string bytes;
  ASSERT_EQ(read_oqf_stream(reader, u"collision.xml", bytes), OQFReadResult::Read);
  EXPECT_EQ(bytes, xml);
  // get_oqf_size reports the size of the stream opened last, here collision.xml.
  EXPECT_EQ(reader.get_oqf_size(), xml.size());
  EXPECT_EQ(read_oqf_stream(reader, u"other.xml", bytes), OQFReadResult::Missing);

  FileOQFReader unprefixed(archive, u"");
  // With an empty prefix the name must be given in full, prefix included.
  EXPECT_FALSE(unprefixed.begin_read_oqf(u"collision.xml"));
  EXPECT_TRUE(unprefixed.begin_read_oqf(u"collision/collision.xml"));
}

TEST(FileOQFStreams, AddingKeepsTheOtherStreams) {
  TempFolder folder;
  const UnicodeString archive(folder.wfile("project.oqf"));
  {
    FileOQFWriter writer(archive, u"a/", true);
    EXPECT_TRUE(write_oqf_stream(writer, u"1", "one"));
  }
  {
    // false opens the archive made above and adds to it, so a/1 is still there after b/2 is added.
    FileOQFWriter writer(archive, u"b/", false);
    EXPECT_TRUE(write_oqf_stream(writer, u"2", "two"));
  }
  FileOQFReader reader(archive, u"");
  std::vector<UnicodeString> names;
  reader.get_file_list(names);
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"a/1", u"b/2"}));
  // The archive is an ordinary zip file.
  EXPECT_EQ(test::run({"unzip", "-tq", "project.oqf"}, folder.path()), 0);
}

TEST(FileOQFStreams, WithoutAnArchiveEverythingAnswersFalseOrZero) {
  TempFolder folder;
  struct Case {
    const char* name;
    UnicodeString file;
    bool create;
  };
  // Three ways of having no archive: no file name, a folder that cannot hold the file, and adding
  // (create false) to a file that does not exist.
  const Case cases[] = {
      {"empty file name", u"", true},
      {"folder that does not exist", UnicodeString(folder.wfile("no/such/folder/p.oqf")), true},
      {"adding to a missing archive", UnicodeString(folder.wfile("missing.oqf")), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Building the writer does not fail on a bad path; instead every later call answers false or
    // zero.
    FileOQFWriter writer(row.file, u"collision/", row.create);
    char byte = 'x';
    EXPECT_FALSE(writer.begin_write_oqf(u"collision.xml"));
    EXPECT_FALSE(writer.write_oqf(&byte, 1));

    FileOQFReader reader(row.file, u"collision/");
    EXPECT_FALSE(reader.begin_read_oqf(u"collision.xml"));
    EXPECT_EQ(reader.read_oqf(&byte, 1), 0u);
    EXPECT_EQ(reader.get_oqf_size(), 0u);
    // The stale entry must be cleared even when there is no archive to list.
    std::vector<UnicodeString> names{u"stale"};
    reader.get_file_list(names);
    EXPECT_TRUE(names.empty());
  }
}

TEST(FileOQFStreams, NullNamesAndEmptyBuffersAnswerFalseOrZero) {
  TempFolder folder;
  const UnicodeString archive(folder.wfile("project.oqf"));
  FileOQFWriter writer(archive, u"p/", true);
  char byte = 'x';
  EXPECT_FALSE(writer.begin_write_oqf(nullptr));
  EXPECT_TRUE(writer.begin_write_oqf(u"s"));
  // Even with a stream open, a null buffer or a zero size is refused; only a real byte is written.
  EXPECT_FALSE(writer.write_oqf(nullptr, 1));
  EXPECT_FALSE(writer.write_oqf(&byte, 0));
  EXPECT_TRUE(writer.write_oqf(&byte, 1));
}
#endif  // COLLISIONS_FILE_CONTAINERS

}  // namespace
