#include "platform/vcl/DateTime.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>

namespace {

// 25569: days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochDays = 25569.0;

TDateTime from_unix(std::time_t seconds, long nanoseconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  // The local clock reading of that moment, counted as if it were UTC.
  const double local_seconds = static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff);
  const double milliseconds = static_cast<double>(nanoseconds / 1000000);
  return TDateTime(kUnixEpochDays + (local_seconds + milliseconds / 1000.0) / 86400.0);
}

}  // namespace

TDateTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return from_unix(now.tv_sec, now.tv_nsec);
}

bool FileAge(const UnicodeString& path, TDateTime& age) {
  struct stat status {};
  if (::stat(to_utf8(path).c_str(), &status) != 0) return false;
  age = from_unix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  return true;
}
