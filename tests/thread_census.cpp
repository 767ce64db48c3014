// The thread census of a test run: where the environment variable COLLISIONS_THREAD_CENSUS
// names a file, every test during which the process starts a thread appends the line
// "EXECUTABLE SUITE.TEST" to it. CI's thread-sanitizer stage runs exactly the tests of
// that list, so a new test that starts a thread is checked there without being named
// anywhere. Linked into the test executables of builds without sanitizers only: the
// sanitizers' runtimes stand in for pthread_create themselves.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

std::atomic<unsigned> threads_started{0};

// The file name of the running executable (its CMake target's name).
std::string executable_name() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "unknown";
  const std::string full(path, static_cast<std::size_t>(n));
  return full.substr(full.find_last_of('/') + 1);
}

class ThreadCensus final : public testing::EmptyTestEventListener {
 public:
  explicit ThreadCensus(std::string path) : path_(std::move(path)), executable_(executable_name()) {}

  void OnTestStart(const testing::TestInfo&) override { threads_started = 0; }

  void OnTestEnd(const testing::TestInfo& test) override {
    if (threads_started == 0) return;
    // One short line per write in append mode: lines of test processes that run side by
    // side do not mix.
    const std::string line = executable_ + ' ' + test.test_suite_name() + '.' + test.name() + '\n';
    if (std::FILE* file = std::fopen(path_.c_str(), "a")) {
      std::fputs(line.c_str(), file);
      std::fclose(file);
    }
  }

 private:
  std::string path_;
  std::string executable_;
};

const bool census_registered = [] {
  const char* path = std::getenv("COLLISIONS_THREAD_CENSUS");
  if (path != nullptr && *path != '\0')
    testing::UnitTest::GetInstance()->listeners().Append(new ThreadCensus(path));
  return true;
}();

}  // namespace

// Every thread of the process starts here: the executable exports this definition, which
// comes before the C library's, and calls that one.
extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  ++threads_started;
  return next(thread, attributes, start, argument);
}
