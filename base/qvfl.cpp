/*
 * Keeps the process-wide slot table behind the library's file handles: open_file turns the
 * runtime-style flags into an access, a disposition and a share mode, refuses folders and any open
 * that clashes with an earlier slot on the same device and inode, opens the file under POSIX and
 * fills the first free slot. Every later call goes through slot(), which accepts an index only
 * while its name is set. Closed slots stay counted in used and are reused before the table grows.
 * Creation times set by the caller live beside the table, keyed by device and inode.
 */
#include "base/qvfl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "base/error_boxes.h"
#include "base/path_parts.h"
#include "base/str_func.h"
#include "platform/assertions.h"
#include "platform/win/regular_file.h"

QVFL_DSC qvfl_dsc = {nullptr, 0, 0, 1};
int qv_file_error = 0;

namespace {

// The table's memory goes with the library: when a plug-in library that holds it is
// unloaded, after its last use at detach, nothing of it is left behind in the process.
struct TableRelease {
  // Runs at static destruction; the table is reset to its starting values, so a use after this
  // starts a fresh, empty table.
  ~TableRelease() {
    for (int i = 0; i < qvfl_dsc.used; ++i) std::free(qvfl_dsc.slots[i].file_name);
    std::free(qvfl_dsc.slots);
    qvfl_dsc = {nullptr, 0, 0, 1};
  }
} table_release;

// The largest chunk of a whole-file copy.
constexpr unsigned kCopyChunk = 65536;
// Seconds between 1 January 1970 and 30 December 1899, the date-time epoch.
constexpr double kEpochDays = 25569.0;

// A function-local map, so it exists before the first set however the statics are ordered.
std::map<std::pair<std::uint64_t, std::uint64_t>, double>& creation_times() {
  static std::map<std::pair<std::uint64_t, std::uint64_t>, double> times;  // set by qvfl_set_creation_time
  return times;
}

// Null for an out-of-range index and for a closed slot, so every caller treats both as a bad
// handle.
QVFL_SLOT* slot(int h) {
  if (h < 0 || h >= qvfl_dsc.used) return nullptr;
  QVFL_SLOT* s = &qvfl_dsc.slots[h];
  return s->file_name != nullptr ? s : nullptr;
}

// A freed slot is reused first and cleared, with handle -1 and delete_on_close false.
int get_first_empty_slot() {
  for (int i = 0; i < qvfl_dsc.used; ++i)
    if (qvfl_dsc.slots[i].file_name == nullptr) {
      std::memset(&qvfl_dsc.slots[i], 0, sizeof(QVFL_SLOT));
      qvfl_dsc.slots[i].handle = -1;
      return i;
    }
  if (qvfl_dsc.used >= qvfl_dsc.capacity) {
    // Growth: with first_step 1 the capacity goes 0, 1, 3 (used 1, step 2), 9 (used 3, step 6),
    // roughly tripling each time.
    const int step = qvfl_dsc.used == 0 ? qvfl_dsc.first_step : 2 * qvfl_dsc.used;
    const int capacity = qvfl_dsc.capacity + step;
    auto* grown = static_cast<QVFL_SLOT*>(std::realloc(qvfl_dsc.slots, sizeof(QVFL_SLOT) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) dispaly_out_of_memory_and_exit();
    // Only the new tail is zeroed; the slots already used keep their contents across realloc.
    std::memset(grown + qvfl_dsc.capacity, 0, sizeof(QVFL_SLOT) * static_cast<std::size_t>(step));
    qvfl_dsc.slots = grown;
    qvfl_dsc.capacity = capacity;
  }
  QVFL_SLOT& s = qvfl_dsc.slots[qvfl_dsc.used];
  std::memset(&s, 0, sizeof s);
  s.handle = -1;
  return qvfl_dsc.used++;
}

// FILE_READ_DATA (flags 3) counts as reading, just as GENERIC_READ does.
bool reads(std::uint32_t access) { return (access & (GENERIC_READ | FILE_READ_DATA)) != 0; }
bool writes(std::uint32_t access) { return (access & GENERIC_WRITE) != 0; }

// Whether a new open of the file with this access and sharing agrees with every open
// of the same file in the table, as Windows decides it.
bool sharing_allows(dev_t device, ino_t inode, std::uint32_t access, std::uint32_t share) {
  for (int i = 0; i < qvfl_dsc.used; ++i) {
    const QVFL_SLOT& other = qvfl_dsc.slots[i];
    if (other.file_name == nullptr || other.device != device || other.inode != inode) continue;
    // The first two checks test whether the earlier opens admit the new access; the last two test
    // whether the new share admits what the earlier opens already do. For example, an earlier slot
    // with share 0 refuses every new reader or writer.
    if (reads(access) && (other.share_mode & FILE_SHARE_READ) == 0) return false;
    if (writes(access) && (other.share_mode & FILE_SHARE_WRITE) == 0) return false;
    if (reads(other.desired_access) && (share & FILE_SHARE_READ) == 0) return false;
    if (writes(other.desired_access) && (share & FILE_SHARE_WRITE) == 0) return false;
  }
  return true;
}

// Anything not listed, EBUSY from a sharing clash included, is reported as not found.
int error_number_of(int system_error) {
  switch (system_error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return QVFL_EACCES;
    case EMFILE:
    case ENFILE:
      return QVFL_EMFILE;
    default:
      return QVFL_ENOENT;
  }
}

// Opens as CreateFileW would; the slot, or -1 with the system's cause in *cause.
int open_file(const char16_t* name, unsigned flags, std::uint32_t share, int* cause) {
  *cause = ENOENT;
  if (name == nullptr || *name == 0) return -1;
  const std::string path = native_path(name);
  const std::uint32_t access = get_desired_access(flags);
  const std::uint32_t disposition = get_creation_disposition(flags);
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    *cause = EACCES;  // a folder is not opened as a file
    return -1;
  }
  // Checked only for an existing file: a file not there yet has no slot to clash with.
  if (exists && !sharing_allows(info.st_dev, info.st_ino, access, share)) {
    *cause = EBUSY;  // a sharing violation
    return -1;
  }
  // Flags 0x102 (read and write, create) give GENERIC_READ|GENERIC_WRITE and OPEN_ALWAYS, so
  // O_RDWR|O_CREAT.
  int mode = writes(access) ? (reads(access) ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: mode |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!writes(access)) {
        *cause = EINVAL;  // truncating needs the right to write
        return -1;
      }
      mode |= O_TRUNC;
      break;
    default: break;
  }
  // What is no regular file (a pipe, a device, a socket) is refused without waiting.
  const int fd = win::open_regular_file(path, mode, nullptr, 0666);
  if (fd < 0) {
    *cause = errno;
    return -1;
  }
  // Identity is taken from the open descriptor, since the file may have been created just now and
  // the earlier stat found nothing.
  struct stat opened {};
  ::fstat(fd, &opened);
  const int h = get_first_empty_slot();
  QVFL_SLOT& s = qvfl_dsc.slots[h];
  s.file_name = wcs_dup(name);
  s.handle = fd;
  s.device = opened.st_dev;
  s.inode = opened.st_ino;
  s.desired_access = access;
  s.share_mode = share;
  s.delete_on_close = (get_flags_and_attributes(flags) & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  return h;
}

// Names compared as Windows compares them: letters of either case, either separator.
bool same_name(const char16_t* a, const char16_t* b) {
  // Both strings end together or differ there: "C:\\A.TXT" and "c:/a.txt" compare equal.
  for (;; ++a, ++b) {
    char16_t x = wide_lower(*a);
    char16_t y = wide_lower(*b);
    if (x == u'\\') x = u'/';
    if (y == u'\\') y = u'/';
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace

std::uint32_t get_desired_access(unsigned flags) {
  // The two low bits choose the access; the other flag bits are ignored here.
  switch (flags & 3) {
    case 0: return GENERIC_READ;
    case 1: return GENERIC_WRITE;
    case 2: return GENERIC_READ | GENERIC_WRITE;
    default: return FILE_READ_DATA;
  }
}

std::uint32_t get_creation_disposition(unsigned flags) {
  // The create, truncate and exclusive bits together: 0x500 (create and exclusive) gives
  // CREATE_NEW, 0x600 (truncate and exclusive) TRUNCATE_EXISTING, and 0x400 alone falls to
  // OPEN_EXISTING.
  switch (flags & 0x700) {
    case 0x100: return OPEN_ALWAYS;
    case 0x200: return TRUNCATE_EXISTING;
    case 0x300: return CREATE_ALWAYS;
    case 0x500: return CREATE_NEW;
    case 0x600: return TRUNCATE_EXISTING;
    case 0x700: return CREATE_NEW;
    default: return OPEN_EXISTING;  // 0 and the exclusive bit alone
  }
}

std::uint32_t get_flags_and_attributes(unsigned flags) {
  return (flags & QVFL_O_TEMPORARY) != 0 ? FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
}

std::uint32_t get_share_mode(unsigned share) {
  // 0, QVFL_SH_DENYNO and any other value share both reading and writing.
  switch (share & 0x70) {
    case QVFL_SH_DENYRW: return 0;
    case QVFL_SH_DENYWR: return FILE_SHARE_READ;
    case QVFL_SH_DENYRD: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

int qvfl_open(const char16_t* name, unsigned flags, int) {
  int cause = 0;
  // Share 0: while this slot is open no other open in the table may read or write the file, and
  // errno is set to QVFL_EMFILE whatever the cause.
  const int h = open_file(name, flags, 0, &cause);
  if (h < 0) errno = QVFL_EMFILE;
  return h;
}

int qvfl_sopen(const char16_t* name, unsigned flags, unsigned share, int) {
  int cause = 0;
  const int h = open_file(name, flags, get_share_mode(share), &cause);
  if (h < 0) errno = error_number_of(cause);
  return h;
}

// Adopts a descriptor opened elsewhere; with full access and full sharing it blocks no later open.
// Device and inode stay 0 when fstat fails.
int register_file(int handle, const char16_t* name) {
  const int h = get_first_empty_slot();
  QVFL_SLOT& s = qvfl_dsc.slots[h];
  s.file_name = wcs_dup(name != nullptr ? name : u"");
  s.handle = handle;
  struct stat info {};
  if (::fstat(handle, &info) == 0) {
    s.device = info.st_dev;
    s.inode = info.st_ino;
  }
  s.desired_access = GENERIC_READ | GENERIC_WRITE;
  s.share_mode = FILE_SHARE_READ | FILE_SHARE_WRITE;
  return h;
}

bool qvfl_close(int h) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return false;
  ::close(s->handle);
  // The temporary file is removed by its stored name after its descriptor is closed.
  if (s->delete_on_close) ::unlink(native_path(s->file_name).c_str());
  std::free(s->file_name);
  s->file_name = nullptr;
  s->handle = -1;
  s->device = s->inode = 0;
  return true;
}

int qvfl_read(int h, void* buffer, unsigned n) {
  QVFL_SLOT* s = slot(h);
  // A bad handle reads as 0 bytes, the same as end of file; only a system failure gives -1.
  if (s == nullptr) return 0;
  const ssize_t got = ::read(s->handle, buffer, n);
  return got < 0 ? -1 : static_cast<int>(got);
}

int qvfl_write(int h, const void* buffer, unsigned n) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0;
  const ssize_t put = ::write(s->handle, buffer, n);
  return put < 0 ? -1 : static_cast<int>(put);
}

int qvfl_lread(int h, std::uint32_t offset, void* buffer, unsigned n) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0;
  // The read starts at offset and leaves the position just past the bytes read.
  if (::lseek(s->handle, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
  return qvfl_read(h, buffer, n);
}

int qvfl_lwrite(int h, std::uint32_t offset, const void* buffer, unsigned n) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0;
  if (::lseek(s->handle, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
  return qvfl_write(h, buffer, n);
}

std::uint32_t qvfl_lseek(int h, std::int32_t distance, int origin) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0xFFFFFFFFu;
  // Origin 1 is the current position, 2 the end, anything else the start.
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  const off_t position = ::lseek(s->handle, static_cast<off_t>(distance), whence);
  return position < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(position);
}

std::uint32_t qvfl_tell(int h) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0xFFFFFFFFu;
  const off_t position = ::lseek(s->handle, 0, SEEK_CUR);
  return position < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(position);
}

std::uint32_t qvfl_filelength(int h) {
  QVFL_SLOT* s = slot(h);
  struct stat info {};
  if (s == nullptr || ::fstat(s->handle, &info) != 0) return 0;
  return static_cast<std::uint32_t>(info.st_size);
}

int qvfl_chsize(int h, std::uint32_t size) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return -1;
  // The position is left at the new size, then the file is cut or extended there.
  if (::lseek(s->handle, static_cast<off_t>(size), SEEK_SET) < 0) return -1;
  return ::ftruncate(s->handle, static_cast<off_t>(size)) == 0 ? 0 : -1;
}

void qvfl_commit_file(int h) {
  QVFL_SLOT* s = slot(h);
  // Nothing is synced when bit 1 of the access word is set, the reader words 2 and 3.
  if (s == nullptr || (s->access_mode & 2) != 0) return;
  ::fsync(s->handle);
}

int qvfl_get_access(int h) {
  // An out-of-range handle reads as 3, the shared reader.
  if (h < 0 || h >= qvfl_dsc.used) return 3;
  return static_cast<int>(qvfl_dsc.slots[h].access_mode & 3);
}

const char16_t* qvfl_get_file_name(int h) { return h >= 0 && h < qvfl_dsc.used ? qvfl_dsc.slots[h].file_name : nullptr; }

bool qvfl_is_opened(const char16_t* name) { return qvfl_get_handle(name) >= 0; }

int qvfl_get_handle(const char16_t* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < qvfl_dsc.used; ++i)
    if (qvfl_dsc.slots[i].file_name != nullptr && same_name(qvfl_dsc.slots[i].file_name, name)) return i;
  return -1;
}

bool qvfl_is_file_in_use(const char16_t* name) {
  struct stat info {};
  if (name == nullptr || ::stat(native_path(name).c_str(), &info) != 0) return false;
  for (int i = 0; i < qvfl_dsc.used; ++i) {
    const QVFL_SLOT& s = qvfl_dsc.slots[i];
    if (s.file_name != nullptr && s.device == info.st_dev && s.inode == info.st_ino) return true;
  }
  return false;
}

double qvfl_get_creation_time(int h) {
  QVFL_SLOT* s = slot(h);
  if (s == nullptr) return 0;
  // A time set with qvfl_set_creation_time for the same device and inode wins over the system's.
  const auto set = creation_times().find({s->device, s->inode});
  if (set != creation_times().end()) return set->second;
  struct statx info {};
  if (::statx(s->handle, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0) return 0;
  const bool born = (info.stx_mask & STATX_BTIME) != 0;
  // Without a birth time the change time stands in.
  const double seconds = born ? info.stx_btime.tv_sec + info.stx_btime.tv_nsec / 1e9 : info.stx_ctime.tv_sec + info.stx_ctime.tv_nsec / 1e9;
  // Seconds are turned into days: 43200 seconds after 1970 gives 25569.5.
  return kEpochDays + seconds / 86400.0;
}

void qvfl_set_creation_time(int h, double date_time) {
  // The system keeps a file's birth time itself; this process remembers the one set.
  QVFL_SLOT* s = slot(h);
  if (s != nullptr) creation_times()[{s->device, s->inode}] = date_time;
}

bool has_write_access(const char16_t* name) {
  const int h = qvfl_get_handle(name);
  // A file held in the table is judged by its access word, without touching the disk.
  if (h >= 0) return (qvfl_dsc.slots[h].access_mode & 2) == 0;
  const std::string path = native_path(name);
  // Whether the file exists at all: a hidden file must not be taken for a missing one and
  // deleted after the probe.
  struct stat info {};
  const bool existed = ::stat(path.c_str(), &info) == 0;
  const int fd = win::open_regular_file(path, O_WRONLY | O_APPEND | O_CREAT, nullptr, 0666);
  if (fd < 0) return false;
  ::close(fd);
  if (!existed) ::unlink(path.c_str());
  return true;
}

int qvfl_copy_file_h_h(int dst, int src) {
  // Both files are copied from their starts, whatever their positions were.
  qvfl_lseek(src, 0, 0);
  qvfl_lseek(dst, 0, 0);
  auto* buffer = static_cast<char*>(std::malloc(kCopyChunk));
  if (buffer == nullptr) dispaly_out_of_memory_and_exit();
  unsigned request = kCopyChunk;
  int result = 0;
  for (;;) {
    const int got = qvfl_read(src, buffer, request);
    if (got < 0) {
      result = 1;  // a failed read is a failed copy
      break;
    }
    if (got == 0) break;
    if (qvfl_write(dst, buffer, static_cast<unsigned>(got)) != got) {
      result = 1;
      break;
    }
    request = static_cast<unsigned>(got);
  }
  std::free(buffer);
  // The target is synced only after a full copy.
  if (result == 0) qvfl_commit_file(dst);
  return result;
}

int qvfl_copy_file_n_h(const char16_t* name, int src) {
  // The target is created or truncated, write only, sharing both ways.
  const int dst = qvfl_sopen(name, QVFL_O_BINARY | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_WRONLY, QVFL_SH_DENYNO, 0x180);
  if (dst < 0) return 3;
  const int result = qvfl_copy_file_h_h(dst, src);
  qvfl_close(dst);
  return result;
}
