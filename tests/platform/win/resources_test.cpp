/*
 * Checks the in-process resource table. Resources registered per module with register_resource are
 * found by FindResourceW and read back through LoadResource, LockResource and SizeofResource, and
 * unregister_resource drops them. A fixture gives each test a second module handle. After every
 * test it unregisters every name the tests use under both handles, so that no registration carries
 * over to the next test.
 */
#include "platform/win/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A module handle that is no real module: the address of an int. It differs from the null handle
// the program's own resources live under, so it serves as a second module for as long as the int
// lives.
HMODULE module_at(int& marker) { return reinterpret_cast<HMODULE>(&marker); }

std::string bytes_of(HMODULE module, HRSRC resource) {
  const void* data = LockResource(LoadResource(module, resource));
  // The size comes from SizeofResource, not from a terminator, so bytes with a NUL among them, as
  // in the three bytes of the first test, come back whole.
  return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

class ResourcesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Unregistering what was never registered does nothing, so the same list is dropped after
    // every test, whichever of the names that test registered.
    for (HMODULE module : {static_cast<HMODULE>(nullptr), module_at(marker_)}) {
      win::unregister_resource(module, u"UP", RT_BITMAP);
      win::unregister_resource(module, u"LOGO", u"PNG");
      win::unregister_resource(module, MAKEINTRESOURCEW(101), RT_RCDATA);
    }
  }
  int marker_ = 0;
};

TEST_F(ResourcesTest, ARegisteredResourceIsFoundWithItsBytes) {
  win::register_resource(nullptr, u"UP", RT_BITMAP, std::string("\x01\x00\x02", 3));
  HRSRC found = FindResourceW(nullptr, u"UP", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), 3u);
  EXPECT_EQ(bytes_of(nullptr, found), std::string("\x01\x00\x02", 3));
}

TEST_F(ResourcesTest, NamesAndTypesMatchWithoutRegardToCaseAndNumbersAsNumbers) {
  win::register_resource(nullptr, u"Logo", u"png", "logo");
  win::register_resource(nullptr, MAKEINTRESOURCEW(101), RT_RCDATA, "hundred and one");
  struct Case {
    const char* name;
    const char16_t* resource;
    const char16_t* type;
    bool found;
  };
  const Case cases[] = {
      {"same spelling", u"Logo", u"png", true},
      {"upper case", u"LOGO", u"PNG", true},
      {"other name", u"LOGOS", u"PNG", false},
      {"other type", u"LOGO", RT_RCDATA, false},
      {"number", MAKEINTRESOURCEW(101), RT_RCDATA, true},
      // Windows also takes a number written as "#101".
      {"number as text", u"#101", RT_RCDATA, true},
      {"other number", MAKEINTRESOURCEW(102), RT_RCDATA, false},
      {"null name", nullptr, RT_RCDATA, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindResourceW(nullptr, c.resource, c.type) != nullptr, c.found);
  }
}

TEST_F(ResourcesTest, EachModuleHasItsOwnResources) {
  win::register_resource(module_at(marker_), u"UP", RT_BITMAP, "library's");
  EXPECT_EQ(FindResourceW(nullptr, u"UP", RT_BITMAP), nullptr);
  win::register_resource(nullptr, u"UP", RT_BITMAP, "program's");
  EXPECT_EQ(bytes_of(nullptr, FindResourceW(nullptr, u"UP", RT_BITMAP)), "program's");
  EXPECT_EQ(bytes_of(module_at(marker_), FindResourceW(module_at(marker_), u"UP", RT_BITMAP)), "library's");
}

TEST_F(ResourcesTest, RegisteringAgainReplacesAndUnregisteringDrops) {
  win::register_resource(nullptr, u"UP", RT_BITMAP, "first");
  win::register_resource(nullptr, u"up", RT_BITMAP, "second");
  EXPECT_EQ(bytes_of(nullptr, FindResourceW(nullptr, u"UP", RT_BITMAP)), "second");
  win::unregister_resource(nullptr, u"Up", RT_BITMAP);
  EXPECT_EQ(FindResourceW(nullptr, u"UP", RT_BITMAP), nullptr);
  // Dropping what is not there does nothing.
  win::unregister_resource(nullptr, u"UP", RT_BITMAP);
}

TEST_F(ResourcesTest, ANullResourceHasNoBytes) {
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

}  // namespace
