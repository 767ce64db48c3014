// Plug-in libraries as the host opens them (--plugin, --sibling): a path that names no
// library file is refused with its name and what it is, without waiting on a pipe; a
// name without a folder is the file of the current folder, looked for nowhere else.
#include "platform/host/PluginLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/host/Host.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

// What opening the library at path raised; empty when it opened.
template <class Open>
std::string refusal(Open open) {
  try {
    open();
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

TEST(PluginLibrary, WhatIsNoRegularFileIsRefusedAtOnceWithItsName) {
  TempDir dir;
  const std::string path = dir.file("plugin.so");
  test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase& row) {
    const std::string expected = "cannot load the plug-in " + path + ": " + row.why;
    EXPECT_EQ(refusal([&] { ostrel::PluginLibrary library(path); }), expected);
    EXPECT_EQ(refusal([&] { dlclose(ostrel::open_plugin_library(path)); }), expected);
    ostrel::Host host;
    EXPECT_EQ(refusal([&] { host.load_sibling(path); }), expected);
  });
}

TEST(PluginLibrary, AMissingFileIsNamedAndAFileThatIsNoLibraryGetsTheLoadersWords) {
  TempDir dir;
  EXPECT_EQ(refusal([&] { ostrel::PluginLibrary library(dir.file("missing.so")); }),
            "cannot load the plug-in " + dir.file("missing.so") + ": no such file");
  dir.write("text.so", "not a library");
  const std::string text = refusal([&] { ostrel::PluginLibrary library(dir.file("text.so")); });
  EXPECT_EQ(text.rfind("cannot load the plug-in " + dir.file("text.so") + ": ", 0), 0u) << text;
}

// A name without a folder never reaches the loader's search of its library path (where a
// pipe of that name would hold it for ever): it is the file of the current folder, and
// one not there is refused at once, saying to give a path.
TEST(PluginLibrary, ANameWithoutAFolderIsTheFileOfTheCurrentFolderOnly) {
  // libc.so.6: a library that the loader's search would find.
  for (const std::string name : {"libc.so.6", "plugin-library-test-missing.so"}) {
    SCOPED_TRACE(name);
    const std::string expected = "cannot load the plug-in " + name +
                                 ": no such file in the current folder (a name without a folder is looked for "
                                 "nowhere else); give the library's path";
    EXPECT_EQ(refusal([&] { dlclose(ostrel::open_plugin_library(name)); }), expected);
    EXPECT_EQ(refusal([&] { ostrel::PluginLibrary library(name); }), expected);
    ostrel::Host host;
    EXPECT_EQ(refusal([&] { host.load_sibling(name); }), expected);
  }
  // A pipe of that name in the current folder is refused as one, without waiting.
  const std::string pipe = "plugin-library-test-pipe.so";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(refusal([&] { dlclose(ostrel::open_plugin_library(pipe)); }),
            "cannot load the plug-in " + pipe + ": a pipe (FIFO), not a file");
  std::remove(pipe.c_str());
}

}  // namespace
