#include "base/QV_config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/QvBuff.h"
#include "base/xml_writer.h"
#include "platform/vcl/DateTime.h"
#include "temp_dir.h"

namespace {

using rtti::Kind;

struct Pen : rtti::Published {
  int Width = 1;
  UnicodeString Label;
  const std::vector<rtti::Property>& published_properties() const override {
    static const std::vector<rtti::Property> p = {rtti::ordinal("Width", Kind::Integer, &Pen::Width, 1),
                                                  rtti::text("Label", &Pen::Label)};
    return p;
  }
};

struct Pens : rtti::Collection {
  std::vector<std::unique_ptr<Pen>> items;
  int item_count() const override { return static_cast<int>(items.size()); }
  rtti::Published* item_at(int i) override { return items.at(static_cast<std::size_t>(i)).get(); }
  rtti::Published* add_item() override { return items.emplace_back(std::make_unique<Pen>()).get(); }
  void clear_items() override { items.clear(); }
};

enum Shape { Round, Square, Star };

// A settings class with one property of every kind that settings files carry.
struct Sample : QV_config {
  explicit Sample(const UnicodeString& path) : QV_config(path) {}
  bool showCollisions = false;
  int count = 7;
  std::int64_t big = 0;
  Shape shape = Round;
  unsigned marks = 0;
  double ratio = 0.5;
  std::int64_t price = 0;  // currency in 1/10000 units
  UnicodeString text;
  std::vector<UnicodeString> recent;
  Pen pen;
  Pens pens;
  int binary = 0;
  int loads = 0;

  void AfterLoadConfig() override { ++loads; }
  const std::vector<rtti::Property>& published_properties() const override {
    static const std::vector<rtti::Property> p = rtti::extend(
        QV_config::published_properties(),
        {rtti::ordinal("showCollisions", Kind::Boolean, &Sample::showCollisions, 0),
         rtti::ordinal("count", Kind::Integer, &Sample::count, 7),
         rtti::ordinal("big", Kind::Int64, &Sample::big, 0),
         rtti::ordinal("shape", Kind::Enumeration, &Sample::shape, 0, {"Round", "Square", "Star"}),
         rtti::ordinal("marks", Kind::Set, &Sample::marks, 0, {"A", "B", "C"}),
         rtti::floating("ratio", Kind::Float, &Sample::ratio),
         rtti::ordinal("price", Kind::Currency, &Sample::price, 0),
         rtti::text("text", &Sample::text),
         rtti::strings("recent", &Sample::recent),
         rtti::object("pen", &Sample::pen),
         rtti::collection("pens", &Sample::pens),
         rtti::ordinal("binary", Kind::Binary, &Sample::binary)});
    return p;
  }
};

const std::string kDeclaration = "<?xml version=\"1.0\"  encoding=\"none\"?>\n";

std::string saved(Sample& s) {
  QvBuff buff;
  s.save_config(&buff);
  return std::string(reinterpret_cast<const char*>(buff.data()), buff.length());
}

// The Property lines of a saved document, between the Object tags.
std::string body_of(Sample& s) {
  const std::string text = saved(s);
  const std::size_t start = text.find(">\n", kDeclaration.size()) + 2;
  return text.substr(start, text.rfind("</Object>") - start);
}

void load(Sample& s, const std::string& document) {
  QvBuff buff;
  buff.add(document.data(), static_cast<int>(document.size()));
  s.load_config(&buff);
}

TEST(QVConfig, EmptyComponentDocument) {
  QV_config s(u"");
  auto text = [&] {
    QvBuff buff;
    s.save_config(&buff);
    return std::string(reinterpret_cast<const char*>(buff.data()), buff.length());
  };
  EXPECT_EQ(text(), kDeclaration + "\n<Object>\n</Object>");
  s.Name = u"settings";
  EXPECT_EQ(text(), kDeclaration + "\n<Object Name=\"settings\">\n</Object>");
}

TEST(QVConfig, ValuesAndTheirCodes) {
  struct Row {
    const char* name;
    std::function<void(Sample&)> set;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"boolean", [](Sample& s) { s.showCollisions = true; }, "   <Property Name=\"showCollisions\" Type=\"9\">1</Property>\n"},
      {"int8", [](Sample& s) { s.count = 100; }, "   <Property Name=\"count\" Type=\"2\">100</Property>\n"},
      {"int16", [](Sample& s) { s.count = 1000; }, "   <Property Name=\"count\" Type=\"3\">1000</Property>\n"},
      {"int32", [](Sample& s) { s.count = INT32_MIN; }, "   <Property Name=\"count\" Type=\"4\">-2147483648</Property>\n"},
      {"int64", [](Sample& s) { s.big = 1LL << 40; }, "   <Property Name=\"big\" Type=\"19\">1099511627776</Property>\n"},
      {"small int64", [](Sample& s) { s.big = -5; }, "   <Property Name=\"big\" Type=\"2\">-5</Property>\n"},
      {"identifier", [](Sample& s) { s.shape = Star; }, "   <Property Name=\"shape\" Type=\"7\">Star</Property>\n"},
      {"set", [](Sample& s) { s.marks = 3; }, "   <Property Name=\"marks\" Type=\"11\">A, B</Property>\n"},
      {"currency", [](Sample& s) { s.price = 15000; }, "   <Property Name=\"price\" Type=\"16\">15000</Property>\n"},
      {"string", [](Sample& s) { s.text = u"a<b&c"; }, "   <Property Name=\"text\" Type=\"6\">a&lt;b&amp;c</Property>\n"},
      {"long string", [](Sample& s) { s.text = UnicodeString(std::u16string(256, u'x')); }, "   <Property Name=\"text\" Type=\"12\">" + std::string(256, 'x') + "</Property>\n"},
      {"wide string", [](Sample& s) { s.text = u"Łódź"; }, "   <Property Name=\"text\" Type=\"18\">\xC5\x81\xC3\xB3\x64\xC5\xBA</Property>\n"},
      {"line ends", [](Sample& s) { s.text = u"a\r\nb"; }, "   <Property Name=\"text\" Type=\"6\">a\nb</Property>\n"},
      {"nested object", [](Sample& s) { s.pen.Width = 3; }, "   <Property Name=\"pen.Width\" Type=\"2\">3</Property>\n"},
      {"string list", [](Sample& s) { s.recent = {u"x", u"y"}; }, "   <Property Name=\"recent.Strings\" Type=\"1\">\n      <Property Type=\"6\">x</Property>\n      <Property Type=\"6\">y</Property>\n   </Property>\n"},
      {"collection", [](Sample& s) { s.pens.add_item(); static_cast<Pen*>(s.pens.add_item())->Label = u"p"; },
       "   <Property Name=\"pens\" Type=\"14\">\n      <Items>\n         <Item>\n         </Item>\n         <Item>\n            <Property Name=\"Label\" Type=\"6\">p</Property>\n         </Item>\n      </Items>\n   </Property>\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sample s(u"");
    s.ratio = 0.25;
    row.set(s);
    std::string body = body_of(s);
    const std::string ratio = "   <Property Name=\"ratio\" Type=\"5\">0.25</Property>\n";
    const std::size_t at = body.find(ratio);
    ASSERT_NE(at, std::string::npos);
    body.erase(at, ratio.size());
    EXPECT_EQ(body, row.line);

    Sample back(u"");
    load(back, saved(s));
    EXPECT_EQ(saved(back), saved(s)) << "reads back to the same document";
  }
}

TEST(QVConfig, ReadingBack) {
  Sample s(u"");
  s.showCollisions = true;
  s.count = -300;
  s.shape = Square;
  s.marks = 5;
  s.ratio = 0.1;
  s.price = 15000;
  s.text = u"  lead\nline";
  s.recent = {u"a", u"Łód"};
  s.pen.Label = u"pen";
  s.pens.add_item();
  s.pens.add_item();
  s.binary = 9;
  Sample back(u"");
  load(back, saved(s));
  EXPECT_EQ(back.loads, 1);
  EXPECT_TRUE(back.showCollisions);
  EXPECT_EQ(back.count, -300);
  EXPECT_EQ(back.shape, Square);
  EXPECT_EQ(back.marks, 5u);
  EXPECT_EQ(back.ratio, 0.1);
  EXPECT_EQ(back.price, 15000);
  // Leading blanks are lost and a lone LF comes back as CR LF.
  EXPECT_EQ(back.text, UnicodeString(u"lead\r\nline"));
  EXPECT_EQ(back.recent, (std::vector<UnicodeString>{u"a", u"Łód"}));
  EXPECT_EQ(back.pen.Label, UnicodeString(u"pen"));
  EXPECT_EQ(back.pens.item_count(), 2);
  EXPECT_EQ(back.binary, 0) << "binary values are left out";
}

TEST(QVConfig, UnknownAndMismatchedPropertiesAreSkipped) {
  Sample s(u"");
  load(s, kDeclaration + "\n<Object>\n   <Property Name=\"nosuch\" Type=\"2\">1</Property>\n"
                          "   <Property Name=\"count\" Type=\"6\">x</Property>\n"
                          "   <Property Name=\"marks\" Type=\"11\">A, Z</Property>\n"
                          "   <Property Name=\"shape\" Type=\"7\">Star</Property>\n</Object>");
  EXPECT_EQ(s.count, 7);
  EXPECT_EQ(s.marks, 0u);
  EXPECT_EQ(s.shape, Star);
}

TEST(QVConfig, NumbersOutsideTheirPropertysRangeAreSkippedNotNarrowed) {
  struct Row {
    const char* name;
    const char* element;
  };
  const Row rows[] = {
      {"int beyond 32 bits", R"(<Property Name="count" Type="4">4294967297</Property>)"},
      {"int beyond 32 bits with the 64-bit code", R"(<Property Name="count" Type="19">-2147483649</Property>)"},
      {"int64 beyond 64 bits", R"(<Property Name="big" Type="19">99999999999999999999</Property>)"},
      {"currency beyond 64 bits", R"(<Property Name="price" Type="16">-99999999999999999999</Property>)"},
      {"not a number", R"(<Property Name="ratio" Type="5">nan</Property>)"},
      {"infinite", R"(<Property Name="ratio" Type="5">-inf</Property>)"},
      {"beyond a double", R"(<Property Name="ratio" Type="21">1e999</Property>)"},
      {"a type code beyond 32 bits", R"(<Property Name="count" Type="4294967298">3</Property>)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sample s(u"");
    s.big = 5;
    s.price = 6;
    load(s, kDeclaration + "\n<Object>\n   " + row.element +
                "\n   <Property Name=\"text\" Type=\"6\">read</Property>\n</Object>");
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.big, 5);
    EXPECT_EQ(s.price, 6);
    EXPECT_EQ(s.ratio, 0.5);
    EXPECT_EQ(s.text.str(), u"read");  // the other properties are still read
  }
  // The limits themselves are read.
  Sample s(u"");
  load(s, kDeclaration + "\n<Object>\n   <Property Name=\"count\" Type=\"4\"> -2147483648</Property>\n"
                          "   <Property Name=\"big\" Type=\"19\">9223372036854775807</Property>\n"
                          "   <Property Name=\"ratio\" Type=\"5\">+1.5e308</Property>\n</Object>");
  EXPECT_EQ(s.count, INT32_MIN);
  EXPECT_EQ(s.big, INT64_MAX);
  EXPECT_EQ(s.ratio, 1.5e308);
}

// A document that cannot be read whole changes no property, not even those that it
// completed before the damage; AfterLoadConfig is still called.
TEST(QVConfig, ADamagedDocumentChangesNoProperty) {
  const std::string before = kDeclaration +
                             "\n<Object>\n   <Property Name=\"count\" Type=\"2\">1</Property>\n"
                             "   <Property Name=\"pen.Width\" Type=\"2\">3</Property>\n"
                             "   <Property Name=\"pens\" Type=\"14\">\n      <Items>\n         <Item>\n"
                             "            <Property Name=\"Width\" Type=\"2\">5</Property>\n         </Item>\n"
                             "      </Items>\n   </Property>\n";
  const std::string after = "   <Property Name=\"shape\" Type=\"7\">Star</Property>\n</Object>";
  std::string deep = "   <Property Name=\"nosuch\" Type=\"6\">";
  for (int i = 0; i < 600; ++i) deep += "<a>";
  struct Row {
    const char* name;
    std::string document;
  };
  const Row rows[] = {
      {"undefined entity in an element no one reads",
       before + "   <Property Name=\"nosuch\" Type=\"6\">caf&eacute;</Property>\n" + after},
      {"nested too deep", before + deep + after},
      {"cut short in a value", before + "   <Property Name=\"big\" Type=\"19\">12"},
      {"cut short in a start tag", before + "   <Property Name=\"ratio\" Type=\"5\""},
      {"cut short in a collection",
       before + "   <Property Name=\"pens\" Type=\"14\">\n      <Items>\n         <Item>\n"
                "            <Property Name=\"Width\" Type=\"2\">5</Property>\n         </Item>\n         <Item>"},
      {"cut short before the end tag of the document", before},
      {"mismatched end tag", before + "</Objekt>"},
      {"cut short in the start tag of the document", kDeclaration + "<Obj"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sample s(u"");
    load(s, row.document);
    EXPECT_EQ(s.get_load_result(), QV_config::LoadResult::Unreadable);
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(s.count, 7) << "completed before the damage, yet not read";
    EXPECT_EQ(s.pen.Width, 1);
    EXPECT_EQ(s.pens.item_count(), 0);
    EXPECT_EQ(s.shape, Round);
    EXPECT_EQ(s.big, 0);
    EXPECT_EQ(s.ratio, 0.5);
  }
  // The same document whole is read.
  Sample s(u"");
  load(s, before + after);
  EXPECT_EQ(s.get_load_result(), QV_config::LoadResult::Read);
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.pens.item_count(), 1);
  EXPECT_EQ(s.shape, Star);
}

// A settings file larger than kSettingsFileMaxSize is one that cannot be read: nothing of
// it is read, and it is kept beside itself before it is saved over. The files are a whole
// document followed by zero bytes (sparse: the reader reads them, the disk holds none).
TEST(QVConfig, AFileOverTheCapIsNotReadAndIsKept) {
  const std::string document = kDeclaration + "\n<Object>\n   <Property Name=\"count\" Type=\"2\">1</Property>\n</Object>";
  struct Row {
    const char* name;
    std::uint64_t size;
    QV_config::LoadResult result;
    int count;
  };
  const Row rows[] = {
      {"a little under the cap", kSettingsFileMaxSize - 100, QV_config::LoadResult::Read, 1},
      {"at the cap", kSettingsFileMaxSize, QV_config::LoadResult::Read, 1},
      {"one byte over the cap", kSettingsFileMaxSize + 1, QV_config::LoadResult::Unreadable, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const UnicodeString path(dir.wide("settings.xml"));
    dir.write("settings.xml", document);
    std::filesystem::resize_file(dir.file("settings.xml"), row.size);
    {
      auto s = make_config<Sample>(path);
      EXPECT_EQ(s->get_load_result(), row.result);
      EXPECT_EQ(s->count, row.count);
      EXPECT_EQ(s->loads, 1);
      if (row.result == QV_config::LoadResult::Read) continue;
      EXPECT_EQ(s->get_kept_file_name().str(), path.str() + u".unreadable");
      s->count = 2;
    }
    const std::string kept = dir.read("settings.xml.unreadable");
    EXPECT_EQ(kept.size(), row.size);
    EXPECT_EQ(kept.substr(0, document.size()), document);
    EXPECT_EQ(kept.find_first_not_of('\0', document.size()), std::string::npos);
    // Saved over with the settings of the run.
    EXPECT_EQ(make_config<Sample>(path)->count, 2);
  }
}

// A file that yields more bytes than the size it reports (here a link to a file of the
// system that reports none) is set aside as it is, never read to its end: the link
// itself is moved, the file it names untouched, and the settings are saved anew.
// (Until damaged files were renamed aside, such a file could not be copied and was
// never saved over.)
TEST(QVConfig, AFileThatYieldsMoreThanItsSizeIsSetAsideAsItIs) {
  TempDir dir;
  const UnicodeString path(dir.wide("settings.xml"));
  std::filesystem::create_symlink("/proc/self/status", dir.file("settings.xml"));
  ASSERT_EQ(std::filesystem::file_size(dir.file("settings.xml")), 0u);
  {
    auto s = make_config<Sample>(path);
    EXPECT_EQ(s->get_load_result(), QV_config::LoadResult::Unreadable);
    EXPECT_EQ(s->get_kept_file_name().str(), path.str() + u".unreadable");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("settings.xml"))));
    ASSERT_TRUE(std::filesystem::is_symlink(dir.file("settings.xml.unreadable")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("settings.xml.unreadable")), "/proc/self/status");
    s->count = 2;
    s->save_config(UnicodeString());
    EXPECT_TRUE(s->get_save_status());
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("settings.xml")));
  EXPECT_EQ(make_config<Sample>(path)->count, 2);
}

// Where a file is and how much of the disk it takes.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  blkcnt_t blocks = 0;  // 512-byte blocks on the disk
};

FileIdentity identity_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino, st.st_size, st.st_blocks};
}

// A settings file that cannot be read is set aside by renaming it: the file at the kept
// name is the same file (same inode, as many blocks on the disk), none of its bytes read
// or copied, whatever size it reports. The name is then free until the settings are
// saved to it, as a fresh file.
TEST(QVConfig, AFileThatCannotBeReadIsRenamedAsideNotCopied) {
  const std::string document = kDeclaration + "\n<Object>\n   <Property Name=\"count\" Type=\"2\">1</Property>\n</Object>";
  struct Row {
    const char* name;
    std::string bytes;
    std::uint64_t size;  // the file's, with zero bytes after the given ones (sparse); 0: as written
  };
  const Row rows[] = {
      {"a damaged document", document.substr(0, document.size() - 3), 0},
      {"one byte over the cap", document, kSettingsFileMaxSize + 1},
      // A file that reports 10 GiB and holds almost nothing on the disk: copying it took
      // some 20 s and 10 GiB of the disk.
      {"a sparse file that reports 10 GiB", document, std::uint64_t{10} << 30},
      // Past a 32-bit file offset, as a negative one: the 32-bit build sets it aside too.
      {"a sparse file that reports 3 GiB", document, std::uint64_t{3} << 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const UnicodeString path(dir.wide("settings.xml"));
    const std::string file = dir.file("settings.xml");
    dir.write("settings.xml", row.bytes);
    if (row.size != 0) {
      ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(row.size)), 0);
    }
    const FileIdentity before = identity_of(file);
    {
      auto s = make_config<Sample>(path);
      EXPECT_EQ(s->get_load_result(), QV_config::LoadResult::Unreadable);
      EXPECT_EQ(s->count, 7) << "nothing is read from it";
      ASSERT_EQ(s->get_kept_file_name().str(), path.str() + u".unreadable");
      const FileIdentity kept = identity_of(file + ".unreadable");
      EXPECT_EQ(kept.device, before.device);
      EXPECT_EQ(kept.inode, before.inode);
      EXPECT_EQ(kept.size, before.size);
      EXPECT_EQ(kept.blocks, before.blocks);
      EXPECT_FALSE(std::filesystem::exists(file)) << "set aside, not copied";
      s->count = 2;
    }
    // Saved to the free name as a file of its own; the one set aside as it was.
    EXPECT_NE(identity_of(file).inode, before.inode);
    EXPECT_EQ(identity_of(file + ".unreadable").inode, before.inode);
    EXPECT_EQ(make_config<Sample>(path)->count, 2);
  }
}

// A settings file that cannot be read is set aside beside itself, byte for byte, before
// anything is saved to its name; a file kept earlier is never replaced.
TEST(QVConfig, AFileThatCannotBeReadIsKeptBeforeItIsSavedOver) {
  TempDir dir;
  const UnicodeString path(dir.wide("settings.xml"));
  const std::string damaged = kDeclaration + "\n<Object>\n   <Property Name=\"count\" Type=\"2\">1</Property>\n"
                              "   <Property Name=\"nosuch\" Type=\"6\">caf&eacute;</Property>\n</Object>";
  dir.write("settings.xml", damaged);
  {
    auto s = make_config<Sample>(path);
    EXPECT_EQ(s->get_load_result(), QV_config::LoadResult::Unreadable);
    EXPECT_EQ(s->get_kept_file_name().str(), path.str() + u".unreadable");
    EXPECT_EQ(dir.read("settings.xml.unreadable"), damaged);
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.xml"))) << "until the settings are saved";
    EXPECT_EQ(s->count, 7) << "nothing is read from it";
    s->count = 2;
  }
  // Saved, whole; the file set aside as it was.
  EXPECT_EQ(dir.read("settings.xml.unreadable"), damaged);
  {
    auto s = make_config<Sample>(path);
    EXPECT_EQ(s->get_load_result(), QV_config::LoadResult::Read);
    EXPECT_EQ(s->get_kept_file_name().str(), u"");
    EXPECT_EQ(s->count, 2);
  }
  // Damaged again: the next free name.
  dir.write("settings.xml", damaged + "x");
  make_config<Sample>(path).reset();
  EXPECT_EQ(dir.read("settings.xml.unreadable"), damaged);
  EXPECT_EQ(dir.read("settings.xml.unreadable-2"), damaged + "x");
  EXPECT_EQ(make_config<Sample>(path)->get_load_result(), QV_config::LoadResult::Read);
}

// The file takes the first free name of the 99; another file at a name is never
// replaced, and when every name is taken the file stays where it is and is never saved
// over (saving elsewhere is not held back).
TEST(QVConfig, AFileThatCannotBeReadTakesTheFirstFreeNameAndNeverReplacesOne) {
  struct Row {
    const char* name;
    int free;  // the one name left free: 1 for ".unreadable", n for ".unreadable-n"; 0: none
  };
  const Row rows[] = {
      {"every name taken", 0},
      {"only the first free", 1},
      {"only the second free", 2},
      {"only the last free", 99},
  };
  const auto kept_name = [](int n) { return "settings.xml.unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n)); };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const UnicodeString path(dir.wide("settings.xml"));
    for (int n = 1; n <= 99; ++n)
      if (n != row.free) dir.write(kept_name(n), "earlier " + std::to_string(n));
    const std::string damaged = kDeclaration + "\n<Object>\n   <Property Name=\"count\" Type=\"2\">1</Property>";
    dir.write("settings.xml", damaged);
    const ino_t inode = identity_of(dir.file("settings.xml")).inode;
    {
      auto s = make_config<Sample>(path);
      EXPECT_EQ(s->get_load_result(), QV_config::LoadResult::Unreadable);
      EXPECT_EQ(s->count, 7);
      const std::string expected = row.free == 0 ? std::string() : dir.file(kept_name(row.free));
      EXPECT_EQ(win::to_utf8(s->get_kept_file_name().str()), expected);
      s->count = 2;
      s->save_config(UnicodeString());
      EXPECT_EQ(s->get_save_status(), row.free != 0);
    }
    for (int n = 1; n <= 99; ++n) {
      if (n != row.free) {
        EXPECT_EQ(dir.read(kept_name(n)), "earlier " + std::to_string(n)) << n;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.xml.unreadable-100")));
    if (row.free == 0) {
      // Left as it is: the same file at its name.
      EXPECT_EQ(identity_of(dir.file("settings.xml")).inode, inode);
      EXPECT_EQ(dir.read("settings.xml"), damaged);
      Sample other(path);
      other.load_config(path);
      other.save_config(UnicodeString(dir.wide("other.xml")));
      EXPECT_TRUE(other.get_save_status());
    } else {
      EXPECT_EQ(identity_of(dir.file(kept_name(row.free))).inode, inode);
      EXPECT_EQ(dir.read(kept_name(row.free)), damaged);
      EXPECT_EQ(make_config<Sample>(path)->count, 2);
    }
  }
}

TEST(QVConfig, LifecycleLoadsAfterConstructionAndSavesBeforeDestruction) {
  TempDir dir;
  const UnicodeString path(dir.wide("a/b/settings.xml"));
  {
    auto s = make_config<Sample>(path);
    EXPECT_EQ(s->loads, 0) << "no file: the defaults stay and the hook is not called";
    s->count = 42;
  }
  ASSERT_NE(dir.read("a/b/settings.xml").find("<Property Name=\"count\" Type=\"2\">42</Property>"), std::string::npos);
  auto again = make_config<Sample>(path);
  EXPECT_EQ(again->loads, 1);
  EXPECT_EQ(again->count, 42);
  EXPECT_TRUE(again->get_save_status());
}

TEST(QVConfig, FailedSaveKeepsTheOldFileAndReportsIt) {
  TempDir dir;
  const UnicodeString path(dir.wide("settings.xml"));
  Sample s(path);
  s.count = 1;
  s.save_config(UnicodeString());
  ASSERT_TRUE(s.get_save_status());
  const std::string before = dir.read("settings.xml");

  // The folder can no longer take the temporary file.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  s.count = 2;
  s.save_config(UnicodeString());
  const bool writable_anyway = ::geteuid() == 0;  // root writes into read-only folders
  ::chmod(dir.path().c_str(), 0700);
  if (!writable_anyway) {
    EXPECT_FALSE(s.get_save_status());
    EXPECT_EQ(dir.read("settings.xml"), before);
  }

  // A folder in the file's place cannot be replaced: the status says so, nothing is left over.
  Sample blocked(UnicodeString(dir.wide("dir.xml")));
  std::filesystem::create_directory(dir.file("dir.xml"));
  std::filesystem::create_directory(dir.file("dir.xml/x"));
  blocked.save_config(UnicodeString());
  EXPECT_FALSE(blocked.get_save_status());
  EXPECT_FALSE(std::filesystem::exists(dir.file("dir.xml.tmp")));
  s.save_config(UnicodeString());
  EXPECT_TRUE(s.get_save_status());
}

// Texts come back from the settings as they were saved: the file is written with the
// encoding "none", whose bytes the writer leaves as they are and the reader keeps. ASCII
// texts travel as code-page bytes, the others as UTF-8.
TEST(QVConfig, TextsComeBackAsTheyWereSaved) {
  struct Row {
    const char* name;
    std::u16string text;
    std::u16string back;
  };
  const std::u16string controls = u"a\x01" u"b\x02" u"c\x08" u"d\x0B" u"e\x0C" u"f\x0E" u"g\x1B" u"h\x1F" u"i\x7F" u"j";
  const Row rows[] = {
      {"controls", controls, controls},
      {"tab", u"a\tb\t", u"a\tb\t"},
      {"CR LF", u"a\r\nb", u"a\r\nb"},
      // Line ends are stored as a line feed and read as CR LF; a lone CR is dropped.
      {"LF comes back as CR LF", u"a\nb", u"a\r\nb"},
      {"lone CR dropped", u"a\rb", u"ab"},
      {"markup", u"<a href=\"x\">&amp;'</a>", u"<a href=\"x\">&amp;'</a>"},
      {"Polish letters", u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105", u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"},
      {"outside the code page", u"\u0414\u043E\u043C \u5BB6 \U0001F600", u"\u0414\u043E\u043C \u5BB6 \U0001F600"},
      {"controls among other letters", u"\u0142\x01\u00F3\x1F\u017A", u"\u0142\x01\u00F3\x1F\u017A"},
      {"U+FFFE and U+FFFF", u"a\uFFFE\uFFFFb", u"a\uFFFE\uFFFFb"},
      // Surprising but intended: a lone surrogate has no UTF-8 form, and the stored text
      // is a C string, which a NUL ends.
      {"lone surrogate", std::u16string{u'a', char16_t(0xD800), u'b', u'\u0142'}, u"a\uFFFDb\u0142"},
      {"NUL", std::u16string{u'a', u'\0', u'b'}, u"a"},
      // The reader drops leading blanks, and the controls that count as blanks with them.
      {"leading blanks", u" \x0B\x0Cx\x0B", u"x\x0B"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sample s(u"");
    s.text = row.text;
    s.recent = {row.text, u"next"};
    Sample back(u"");
    load(back, saved(s));
    EXPECT_EQ(back.text.str(), row.back);
    EXPECT_EQ(back.recent, (std::vector<UnicodeString>{row.back, u"next"}));
  }
  // The bytes of the file hold the controls themselves.
  Sample s(u"");
  s.text = controls;
  EXPECT_NE(saved(s).find(">a\x01" "b\x02" "c\x08" "d\x0B" "e\x0C" "f\x0E" "g\x1B" "h\x1F" "i\x7F" "j</Property>"),
            std::string::npos);

  // Through the file, as the settings live: all of them at once.
  TempDir dir;
  const UnicodeString path(dir.wide("settings.xml"));
  {
    auto saving = make_config<Sample>(path);
    for (const Row& row : rows) saving->recent.push_back(row.text);
  }
  auto loaded = make_config<Sample>(path);
  ASSERT_EQ(loaded->recent.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(loaded->recent[i].str(), rows[i].back);
  }
}

TEST(QVConfig, SaveFollowsALinkKeepsThePermissionsAndRefusesAPipe) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  dir.write("real/settings.xml", "old");
  ASSERT_EQ(::chmod(dir.file("real/settings.xml").c_str(), 0640), 0);
  std::filesystem::create_symlink("real/settings.xml", dir.file("settings.xml"));
  Sample s(UnicodeString(dir.wide("settings.xml")));
  s.count = 3;
  s.save_config(UnicodeString());
  EXPECT_TRUE(s.get_save_status());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("settings.xml")));
  EXPECT_NE(dir.read("real/settings.xml").find("count"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("real/settings.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(::mkfifo(dir.file("pipe.xml").c_str(), 0644), 0);
  Sample piped(u"");  // not loaded from the pipe: only the save is under test
  piped.save_config(UnicodeString(dir.wide("pipe.xml")));
  EXPECT_FALSE(piped.get_save_status());
  EXPECT_EQ(std::filesystem::symlink_status(dir.file("pipe.xml")).type(), std::filesystem::file_type::fifo);
}

TEST(QVConfig, DecimalSeparatorIsRestored) {
  FormatSettings.DecimalSeparator = u',';
  Sample s(u"");
  s.ratio = 1.5;
  EXPECT_NE(saved(s).find(">1.5<"), std::string::npos);
  EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
  FormatSettings.DecimalSeparator = u'.';
}

struct Throwing : QV_config {
  explicit Throwing(const UnicodeString& path) : QV_config(path) {}
  const std::vector<rtti::Property>& published_properties() const override {
    static const std::vector<rtti::Property> p = [] {
      rtti::Property broken = rtti::make("broken", Kind::Float);
      broken.get_float = [](const rtti::Published&) -> double { throw std::runtime_error("unreadable"); };
      return std::vector<rtti::Property>{broken};
    }();
    return p;
  }
};

TEST(QVConfig, FailureWhileWritingRestoresTheSeparatorAndKeepsTheFile) {
  TempDir dir;
  dir.write("settings.xml", "old");
  FormatSettings.DecimalSeparator = u',';
  Throwing s(UnicodeString(dir.wide("settings.xml")));
  s.save_config(UnicodeString());
  EXPECT_FALSE(s.get_save_status());
  EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
  EXPECT_EQ(dir.read("settings.xml"), "old");
  FormatSettings.DecimalSeparator = u'.';

  QvBuff buff;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, nullptr, 0);
  xml_print("x");
  EXPECT_EQ(buff.length(), 40u) << "the failed save closed its document";
  xml_free_buffer_for_save();
}

// A settings object that owns two components, stored with it as nested objects.
struct Owner : QV_config {
  explicit Owner(const UnicodeString& path) : QV_config(path) {}
  Pen first;
  Pen second;
  std::vector<rtti::ChildComponent> child_components() override {
    return {{u"firstPen", &first}, {u"secondPen", &second}};
  }
};

std::string saved(QV_config& s) {
  QvBuff buff;
  s.save_config(&buff);
  return std::string(reinterpret_cast<const char*>(buff.data()), buff.length());
}

TEST(QVConfig, ChildComponentsAreNestedObjectsAndReadBackByName) {
  Owner s(u"");
  s.first.Width = 2;
  s.second.Label = u"thin";
  EXPECT_EQ(saved(s), kDeclaration +
                          "\n<Object>\n"
                          "\n   <Object Name=\"firstPen\">\n      <Property Name=\"Width\" Type=\"2\">2</Property>\n   </Object>"
                          "\n   <Object Name=\"secondPen\">\n      <Property Name=\"Label\" Type=\"6\">thin</Property>\n   </Object>"
                          "</Object>");
  Owner back(u"");
  QvBuff buff;
  const std::string document = saved(s);
  buff.add(document.data(), static_cast<int>(document.size()));
  back.load_config(&buff);
  EXPECT_EQ(back.first.Width, 2);
  EXPECT_EQ(back.second.Label, UnicodeString(u"thin"));

  // Names are compared without letter case; an object of no child's name is skipped.
  Owner other(u"");
  const std::string renamed = kDeclaration +
                              "<Object><Object Name=\"FIRSTPEN\"><Property Name=\"Width\" Type=\"2\">5</Property></Object>"
                              "<Object Name=\"thirdPen\"><Property Name=\"Width\" Type=\"2\">9</Property></Object>"
                              "<Object><Property Name=\"Width\" Type=\"2\">8</Property></Object></Object>";
  QvBuff second;
  second.add(renamed.data(), static_cast<int>(renamed.size()));
  other.load_config(&second);
  EXPECT_EQ(other.first.Width, 5);
  EXPECT_EQ(other.second.Width, 1);
}

TEST(QVConfig, TheConverterWritesAtTheDepthItIsGiven) {
  Pen pen;
  pen.Width = 4;
  QvBuff buff;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, nullptr, 0);
  ObjectBinaryToXml(pen, u"pen", 2);
  xml_free_buffer_for_save();
  const std::string text(reinterpret_cast<const char*>(buff.data()), buff.length());
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "\n      <Object Name=\"pen\">\n         <Property Name=\"Width\" Type=\"2\">4</Property>\n      </Object>");
}

}  // namespace
