// The ostrel executable as a user starts it: the fonts are set up at its start, before
// the plug-in is loaded, so that no window of the plug-in is the first to read the font
// configuration.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Finished {
  int status = -1;
  std::string output;  // the standard output and error output together
};

// Runs the command line in the shell.
Finished run(const std::string& command) {
  Finished result;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char piece[4096];
  for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, pipe)) > 0;) result.output.append(piece, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(Ostrel, SetsUpTheFontsBeforeItLoadsThePlugIn) {
#ifdef COLLISIONS_TESTS_EMULATED
  GTEST_SKIP() << "the executable runs under the emulator only as a test";
#endif
  // The font configuration's reader says which files it reads (FC_DEBUG=1024, its
  // "config" topic). The sample building is served without a window: no text is measured.
  const std::string binary = COLLISIONS_BINARY_DIR;
  const Finished started = run("FC_DEBUG=1024 '" + binary + "/ostrel' --plugin '" + binary + "/collisions.so' --scene '" +
                          COLLISIONS_TEST_SOURCE_DIR + "/../../../samples/sample-office.json'");
  EXPECT_EQ(started.status, 0) << started.output;
  const std::size_t read = started.output.find("Loading config file");
  ASSERT_NE(read, std::string::npos) << started.output;
  EXPECT_LT(read, started.output.find("loaded ")) << started.output;
}

}  // namespace
