/*
 * Tests the file-backed TRegistry. Keys and binary values written through one instance are read
 * back through fresh instances from a single store file, whose location comes from the fixture's
 * RegistryFolder. The store and fetch helpers each open a new TRegistry, so every check goes
 * through the file rather than through state held in an object. The tests cover name handling
 * (case, relative paths, separators and length limits) and read failures that throw
 * ERegistryException. They also cover damaged or non-regular store files, which read as empty, and
 * how writes handle unwritable folders, symlinks and permissions. Tests that point the store
 * elsewhere through environment variables set them back to the fixture's file before the end.
 */
#include "platform/vcl/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "fixture.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class RegistryTest : public ::testing::Test {
 protected:
  RegistryFolder registry_;

  Bytes file_bytes() const {
    // Reads the whole store file as raw bytes. A missing file gives an empty vector, because the
    // stream fails at once.
    std::ifstream in(registry_.file(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write_file(const Bytes& bytes) const {
    // The parent folder is created first, so a damaged store can be planted before any TRegistry
    // write has made the folder.
    std::filesystem::create_directories(std::filesystem::path(registry_.file()).parent_path());
    // trunc drops any earlier contents, so each damage case starts from exactly the given bytes.
    std::ofstream out(registry_.file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void store(const UnicodeString& key, const UnicodeString& name, const Bytes& bytes) {
    TRegistry r;
    // ASSERT in a void helper returns only from the helper, so the calling test carries on after a
    // failure here.
    ASSERT_TRUE(r.OpenKey(key, true));
    r.WriteBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
  }
  // The value, or nothing when the key or value is missing.
  static std::optional<Bytes> fetch(const UnicodeString& key, const UnicodeString& name) {
    TRegistry r;
    if (!r.OpenKey(key, false) || !r.ValueExists(name)) return std::nullopt;
    // GetDataSize gives the value's byte count, which sizes the buffer exactly.
    Bytes out(static_cast<std::size_t>(r.GetDataSize(name)));
    r.ReadBinaryData(name, out.data(), static_cast<int>(out.size()));
    return out;
  }
};

TEST_F(RegistryTest, RawBytesRoundTripThroughTheFile) {
  // Zero bytes and bytes above 0x7F check that the value is kept as raw bytes and is not cut at a
  // zero or re-encoded.
  const Bytes value{0, 1, 2, 0xFF, 0x80, 0};
  store(u"Software\\Tarnvell\\Common", u"layout", value);
  EXPECT_TRUE(std::filesystem::exists(registry_.file()));
  EXPECT_EQ(fetch(u"Software\\Tarnvell\\Common", u"layout"), value);
  // Key and value names ignore case, as the system's registry does.
  EXPECT_EQ(fetch(u"SOFTWARE\\tarnvell\\common", u"LAYOUT"), value);

  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\Tarnvell\\Common", false));
  EXPECT_EQ(r.GetDataSize(u"layout"), 6);
  // A missing value reports -1, which is distinct from 0 for an empty value.
  EXPECT_EQ(r.GetDataSize(u"other"), -1);
  EXPECT_FALSE(r.ValueExists(u"other"));
}

TEST_F(RegistryTest, EmptyValueAndOverwrite) {
  store(u"K", u"v", Bytes{});
  EXPECT_EQ(fetch(u"K", u"v"), Bytes{});
  store(u"K", u"v", Bytes{7, 8});
  EXPECT_EQ(fetch(u"K", u"v"), (Bytes{7, 8}));
}

TEST_F(RegistryTest, OpenWithoutCreateNeedsTheKey) {
  TRegistry r;
  EXPECT_FALSE(r.OpenKey(u"Software\\Missing", false));
  EXPECT_FALSE(r.ValueExists(u"x"));
  EXPECT_EQ(r.GetDataSize(u"x"), -1);
  EXPECT_FALSE(std::filesystem::exists(registry_.file()));  // a failed open writes nothing
  EXPECT_TRUE(r.OpenKey(u"Software\\Missing", true));
  EXPECT_EQ(r.CurrentPath(), UnicodeString(u"Software\\Missing"));
  r.CloseKey();
  // The created key and the keys above it exist from now on.
  EXPECT_TRUE(r.KeyExists(u"Software\\Missing"));
  EXPECT_TRUE(r.KeyExists(u"Software"));
  // Leading and trailing separators are ignored when opening, so this names the same key that was
  // just created.
  EXPECT_TRUE(r.OpenKey(u"\\Software\\Missing\\", false));
}

TEST_F(RegistryTest, RelativeNamesCountFromTheOpenKey) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"Software", true));
  ASSERT_TRUE(r.OpenKey(u"Tarnvell", true));
  EXPECT_EQ(r.CurrentPath(), UnicodeString(u"Software\\Tarnvell"));
  ASSERT_TRUE(r.OpenKey(u"\\Other", true));  // a leading separator counts from the root
  EXPECT_EQ(r.CurrentPath(), UnicodeString(u"Other"));
}

TEST_F(RegistryTest, ReadingFailuresThrow) {
  store(u"K", u"v", Bytes{1, 2, 3});
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K", false));
  std::uint8_t small[2];
  // The 2-byte buffer is smaller than the 3 stored bytes, so the read throws instead of
  // truncating.
  EXPECT_THROW(r.ReadBinaryData(u"v", small, 2), ERegistryException);
  EXPECT_THROW(r.ReadBinaryData(u"missing", small, 2), ERegistryException);
  r.CloseKey();
  // After CloseKey no key is open, so both reading and writing throw.
  EXPECT_THROW(r.ReadBinaryData(u"v", small, 2), ERegistryException);
  EXPECT_THROW(r.WriteBinaryData(u"v", small, 2), ERegistryException);
}

TEST_F(RegistryTest, MalformedNamesAndOtherRootsOpenNothing) {
  TRegistry r;
  EXPECT_FALSE(r.OpenKey(u"A\\\\B", true));  // an empty inner component
  EXPECT_FALSE(r.OpenKey(u"", true));
  // 256 characters is one past the longest name that opens, and 255 characters still opens.
  EXPECT_FALSE(r.OpenKey(UnicodeString(std::u16string(256, u'x')), true));
  EXPECT_TRUE(r.OpenKey(UnicodeString(std::u16string(255, u'x')), true));
  // After switching from the default root, this open fails even with create set.
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.OpenKey(u"Software", true));
}

// Key and value names that would be dangerous as paths stay names inside the one file.
TEST_F(RegistryTest, NamesNeverBecomePaths) {
  const UnicodeString names[] = {u"..\\..\\..\\etc", u"../../escape", u"/tmp/abs", u"a/b\\c", u"x\\..\\..\\y"};
  for (const UnicodeString& name : names) {
    SCOPED_TRACE(to_utf8(name));
    // The value name is also path-like, so both key names and value names are tested.
    store(name, u"../value", Bytes{1});
    EXPECT_EQ(fetch(name, u"../value"), Bytes{1});
  }
  // The store's folder holds the store alone (no temporary files are left either), and
  // the folder above it only that folder.
  std::vector<std::string> files;
  // Walks every entry under the folder, so a stray temporary file or a path that escaped into a
  // subfolder would show up in the list.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(registry_.folder()))
    files.push_back(entry.path().lexically_relative(registry_.folder()).string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"store", "store/registry.dat"}));
}

TEST_F(RegistryTest, DamagedFilesReadAsEmpty) {
  // Two keys make a store with more than one record, so the truncation cases also cut inside the
  // second one.
  store(u"Software\\Tarnvell\\Common", u"layout", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  store(u"Second", u"v", Bytes{9});
  const Bytes good = file_bytes();
  // The made-up cases below overwrite bytes at offsets 8 to 11, which needs a store longer than
  // that.
  ASSERT_GT(good.size(), 16u);

  // Every cut of a valid store, and a few made-up contents.
  std::vector<std::pair<std::string, Bytes>> cases;
  // n runs from 0 (an empty file) to size - 1, so every truncation short of the full store is
  // tried.
  for (std::size_t n = 0; n < good.size(); ++n) cases.emplace_back("first " + std::to_string(n) + " bytes", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
  Bytes trailing = good;
  trailing.push_back(0);
  cases.emplace_back("a byte too many", trailing);
  // Four 0xFF bytes follow the first 8 bytes of a valid store, giving the case named a huge key
  // count.
  Bytes huge_count(good.begin(), good.begin() + 8);
  huge_count.insert(huge_count.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  cases.emplace_back("a huge key count", huge_count);
  Bytes huge_name = huge_count;
  // Bytes 8 to 11 become 1, 0, 0, 0, and four more bytes follow, which read as 0x7FFFFFFF in
  // little-endian order: the case named a huge name length.
  huge_name[8] = 1;
  huge_name[9] = huge_name[10] = huge_name[11] = 0;
  huge_name.insert(huge_name.end(), {0xFF, 0xFF, 0xFF, 0x7F});
  cases.emplace_back("a huge name length", huge_name);
  cases.emplace_back("text", Bytes{'[', 'H', 'K', 'C', 'U', ']'});
  Bytes flipped = good;
  // Flipping every bit of the first byte spoils the start of the file.
  flipped[0] ^= 0xFF;
  cases.emplace_back("wrong magic", flipped);

  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    write_file(bytes);
    EXPECT_EQ(fetch(u"Software\\Tarnvell\\Common", u"layout"), std::nullopt);
    TRegistry r;
    // A damaged store must hide every key, so the second key is checked as well as the first.
    EXPECT_FALSE(r.KeyExists(u"Second"));
  }
  // A damaged store is replaced by the next write.
  store(u"K", u"v", Bytes{5});
  EXPECT_EQ(fetch(u"K", u"v"), Bytes{5});
}

TEST_F(RegistryTest, AStoreThatIsNoRegularFileReadsAsEmptyAtOnce) {
  std::filesystem::create_directories(std::filesystem::path(registry_.file()).parent_path());
  // The callback runs once per case the helper sets up at the store's path, and each read must
  // come back empty without waiting.
  test::for_each_non_regular_file(registry_.file(), [&](const test::NonRegularFileCase&) {
    EXPECT_EQ(fetch(u"Software\\Tarnvell\\Common", u"layout"), std::nullopt);
    TRegistry r;
    EXPECT_FALSE(r.KeyExists(u"Software"));
  });
}

TEST_F(RegistryTest, UnwritableStoreFailsAndKeepsTheOldFile) {
  store(u"K", u"v", Bytes{1});
  const Bytes before = file_bytes();
  // The store's folder is a plain file: neither the folder nor a temporary file can be made.
  const std::string blocker = registry_.folder() + "/blocker";
  // A plain file stands where the store's folder would have to be, so neither that folder nor any
  // file inside it can be created.
  std::ofstream(blocker) << "x";
  setenv("OSTREL_REGISTRY_FILE", (blocker + "/registry.dat").c_str(), 1);
  TRegistry r;
  // Creating a new key fails because the key cannot be written to the store.
  EXPECT_FALSE(r.OpenKey(u"New", true));
  setenv("OSTREL_REGISTRY_FILE", registry_.file().c_str(), 1);
  // The key is opened against the real store. The path is then switched to the blocked one, so
  // that only the write itself fails.
  ASSERT_TRUE(r.OpenKey(u"K", false));
  setenv("OSTREL_REGISTRY_FILE", (blocker + "/registry.dat").c_str(), 1);
  EXPECT_THROW(r.WriteBinaryData(u"v", "\2", 1), ERegistryException);
  setenv("OSTREL_REGISTRY_FILE", registry_.file().c_str(), 1);
  // The failed write leaves the real store unchanged, byte for byte.
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(RegistryTest, AWriteFollowsALinkAndKeepsThePermissions) {
  store(u"K", u"v", Bytes{1});
  const std::string real = registry_.folder() + "/elsewhere.dat";
  std::filesystem::rename(registry_.file(), real);
  // The store path becomes a symlink to the renamed file.
  std::filesystem::create_symlink(real, registry_.file());
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  // The write must go through the link: the link stays a link, its target gets the new bytes, and
  // the target keeps its 0640 mode.
  store(u"K", u"v", Bytes{2});
  EXPECT_TRUE(std::filesystem::is_symlink(registry_.file()));
  EXPECT_EQ(fetch(u"K", u"v"), Bytes{2});
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RegistryTest, StoreLivesInTheUsersConfigurationFolder) {
  unsetenv("OSTREL_REGISTRY_FILE");
  setenv("OSTREL_ROAMING_APPDATA", registry_.folder().c_str(), 1);
  // With no explicit file set, the store sits in a subfolder of the folder named by the
  // roaming-data variable.
  EXPECT_EQ(TRegistry::store_path(), registry_.folder() + "/ostrel/registry.dat");
  store(u"K", u"v", Bytes{3});
  EXPECT_TRUE(std::filesystem::exists(registry_.folder() + "/ostrel/registry.dat"));
  unsetenv("OSTREL_ROAMING_APPDATA");
  // The fixture's store file is set again for the tests that follow.
  setenv("OSTREL_REGISTRY_FILE", registry_.file().c_str(), 1);
}

}  // namespace
