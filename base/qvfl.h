// The library's file table: every open file occupies one slot of a process-wide table,
// and the slot's index is the file handle callers keep. Open flags come in the style of
// the C runtime's open and are translated as the Windows CreateFileW would take them;
// the files lie under POSIX calls, and the Windows share modes are kept between the
// files this process opens. Positions and lengths are 32-bit at this interface.
#pragma once

#include <cstdint>

// Open flags (flags AND 3: 0 read, 1 write, 2 read and write, 3 read data only).
constexpr unsigned QVFL_O_RDONLY = 0x0;
constexpr unsigned QVFL_O_WRONLY = 0x1;
constexpr unsigned QVFL_O_RDWR = 0x2;
constexpr unsigned QVFL_O_READ_DATA = 0x3;
constexpr unsigned QVFL_O_CREAT = 0x100;
constexpr unsigned QVFL_O_TRUNC = 0x200;
constexpr unsigned QVFL_O_EXCL = 0x400;
constexpr unsigned QVFL_O_TEXT = 0x4000;
constexpr unsigned QVFL_O_BINARY = 0x8000;
constexpr unsigned QVFL_O_TEMPORARY = 0x10000000;
// Share modes of qvfl_sopen (share AND 0x70).
constexpr unsigned QVFL_SH_DENYRW = 0x10;
constexpr unsigned QVFL_SH_DENYWR = 0x20;
constexpr unsigned QVFL_SH_DENYRD = 0x30;
constexpr unsigned QVFL_SH_DENYNO = 0x40;

// The values of the system call that the flags stand for.
constexpr std::uint32_t GENERIC_READ = 0x80000000u;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000u;
constexpr std::uint32_t FILE_READ_DATA = 0x1u;
constexpr std::uint32_t CREATE_NEW = 1;
constexpr std::uint32_t CREATE_ALWAYS = 2;
constexpr std::uint32_t OPEN_EXISTING = 3;
constexpr std::uint32_t OPEN_ALWAYS = 4;
constexpr std::uint32_t TRUNCATE_EXISTING = 5;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80u;
constexpr std::uint32_t FILE_ATTRIBUTE_TEMPORARY = 0x100u;
constexpr std::uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
constexpr std::uint32_t FILE_SHARE_READ = 0x1u;
constexpr std::uint32_t FILE_SHARE_WRITE = 0x2u;

// The error numbers of a failed open, left in errno.
constexpr int QVFL_ENOENT = 2;   // not found, and every other cause
constexpr int QVFL_EMFILE = 4;   // too many open files
constexpr int QVFL_EACCES = 5;   // access denied

// One slot of the table.
struct QVFL_SLOT {
  char16_t* file_name;        // null marks a free slot
  std::uint32_t access_mode;  // the header layer's access word at its open
  std::uint32_t status;       // the header layer's status at its open
  int handle;                 // the system handle; -1 after close
  // Kept for the share modes between this process's files:
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t desired_access;
  std::uint32_t share_mode;
  bool delete_on_close;
};

// The table: slots, slots in use (freed ones included), capacity, first growth step.
struct QVFL_DSC {
  QVFL_SLOT* slots;
  int used;
  int capacity;
  int first_step;
};
extern QVFL_DSC qvfl_dsc;

// The status of the last operation of the header layer.
extern int qv_file_error;

std::uint32_t get_desired_access(unsigned flags);
std::uint32_t get_creation_disposition(unsigned flags);
std::uint32_t get_flags_and_attributes(unsigned flags);
std::uint32_t get_share_mode(unsigned share);

// The opens take regular files only: a folder, a pipe (FIFO), a device or a socket is
// refused at once, never waited on.
// The slot index, or -1 with errno 4 on any failure.
int qvfl_open(const char16_t* name, unsigned flags, int permissions);
// The slot index, or -1 with errno 5 (access denied), 4 (too many files) or 2.
int qvfl_sopen(const char16_t* name, unsigned flags, unsigned share, int permissions);
int register_file(int handle, const char16_t* name);
bool qvfl_close(int h);
int qvfl_read(int h, void* buffer, unsigned n);
int qvfl_write(int h, const void* buffer, unsigned n);
int qvfl_lread(int h, std::uint32_t offset, void* buffer, unsigned n);
int qvfl_lwrite(int h, std::uint32_t offset, const void* buffer, unsigned n);
// The new position; all bits set on failure (and for a negative handle).
std::uint32_t qvfl_lseek(int h, std::int32_t distance, int origin);
std::uint32_t qvfl_tell(int h);
std::uint32_t qvfl_filelength(int h);
int qvfl_chsize(int h, std::uint32_t size);
void qvfl_commit_file(int h);
int qvfl_get_access(int h);
const char16_t* qvfl_get_file_name(int h);
bool qvfl_is_opened(const char16_t* name);
int qvfl_get_handle(const char16_t* name);
// Days since 30 December 1899 with the time as fraction; 0 when unknown.
double qvfl_get_creation_time(int h);
void qvfl_set_creation_time(int h, double date_time);
// Whether the file can be written: opened to append (made and removed again when it was
// not there); false for what is no regular file.
bool has_write_access(const char16_t* name);
// 0 copied, 1 a read or write failed.
int qvfl_copy_file_h_h(int dst, int src);
// As qvfl_copy_file_h_h into a created file; 3 when it cannot be created.
int qvfl_copy_file_n_h(const char16_t* name, int src);

// Whether some slot holds this very file open (by its identity, whatever its name).
bool qvfl_is_file_in_use(const char16_t* name);
