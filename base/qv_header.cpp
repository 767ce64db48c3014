/*
 * Reads, writes and checks the fixed-size header at the start of every QV file. The header holds
 * the magic "QV", the file type, the version, a one-byte open counter and the description lines.
 * mmsm_create_qv_file or mmsm_open_qv_file open a file through the mmsm layer, test its header and
 * leave the handle just past it; close_qv_file ends the use. Writers raise the counter on opening
 * and close_qv_file lowers it. Shared readers and handles with QVFL_ACCESS_KEEP_COUNTER leave it
 * alone. Each step stores its result code in qv_file_error. Helpers read and change single header
 * fields in place, keeping the handle's position.
 */
#include "base/qv_header.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/mmsm.h"
#include "base/path_parts.h"
#include "base/qvfl.h"
#include "base/str_func.h"
#include "base/w1250.h"
#include "platform/win/codepage.h"

// Defaults that init puts into every new header; set_defaults changes them for headers made
// afterwards.
std::int16_t QV_HEADER::m_default_vers = 1;
std::int16_t QV_HEADER::m_default_sub_vers = 1;
char QV_HEADER::m_default_name[QV_HEADER_NAME_SIZE + 1] = "QV_FILE";

// 28 characters of the maker and the four-digit release year.
const char* const QV_MAKER_LINE = "Copyright (c) Tarnvell S.A. 2026";

namespace {

// The maker's company word, as has_tarnvell_word looks for it.
constexpr const char* kMakerWord = "tarnvell";
constexpr int kMakerLineLength = 32;
// Byte offsets of the one-byte open counter and of the 16-bit version inside the header.
constexpr int kCounterOffset = 7;
constexpr int kVersionOffset = 3;
constexpr unsigned kOpenFlagsBinary = QVFL_O_BINARY;
constexpr int kPermissions = 0x180;

// Static text for the pointer form of qvfl_get_qv_header_desc, overwritten by each call.
char g_description[QV_HEADER_DESCRIPTION_SIZE];

// Copies at most size characters of text into a zeroed field; no terminator when it is full.
void copy_field(char* field, std::size_t size, const char* text) {
  std::memcpy(field, text, strnlen(text, size));
}

std::size_t line_length(const char* line) { return strnlen(line, QV_HEADER_LINE_SIZE); }

// Reads the header at offset 0 through the handle, keeping its position; the code of a
// short read is that of a wrong magic.
int read_and_test(int handle, QV_HEADER* header, int test_flags, int version, int type) {
  // Seeks with whence 1 to learn the position and with 0 to restore it.
  const std::uint64_t position = mmsm_lseek(handle, 0, 1);
  const int got = mmsm_lread(handle, 0, header, QV_HEADER_SIZE);
  mmsm_lseek(handle, static_cast<std::int64_t>(position), 0);
  if (got != QV_HEADER_SIZE) return QVFL_ERR_MAGIC;
  return test_qv_header(header, test_flags, version, type);
}

struct AccessMode {
  unsigned flags;
  unsigned share;
};

// Shared writer: read-write, no sharing limits. Exclusive writer: read-write, denies others.
// Reader: read-only, denies writers. Anything else: read-only with no limits.
AccessMode access_mode(int access) {
  switch (access & 3) {
    case QVFL_ACCESS_SHARED_WRITER: return {QVFL_O_RDWR, QVFL_SH_DENYNO};
    case QVFL_ACCESS_EXCLUSIVE_WRITER: return {QVFL_O_RDWR, QVFL_SH_DENYRW};
    case QVFL_ACCESS_READER: return {QVFL_O_RDONLY, QVFL_SH_DENYWR};
    default: return {QVFL_O_RDONLY, QVFL_SH_DENYNO};
  }
}

bool counts_opens(std::uint32_t access) {
  // Only writers and exclusive readers are counted, and none of them when QVFL_ACCESS_KEEP_COUNTER
  // is set.
  return (access & 3) != QVFL_ACCESS_SHARED_READER && (access & QVFL_ACCESS_KEEP_COUNTER) == 0;
}

}  // namespace

QV_HEADER::QV_HEADER(QVFL_type type, std::int16_t version_number, const char* header_name) {
  init();
  file_type = type;
  version = version_number;
  if (header_name != nullptr) {
    // The name field is cleared before copying so no tail of the default name is left behind.
    std::memset(name, 0, sizeof name);
    copy_field(name, QV_HEADER_NAME_SIZE, header_name);
  }
}

void QV_HEADER::init() {
  // Clears all QV_HEADER_SIZE bytes before the defaults are set, so unset fields are zero.
  std::memset(static_cast<void*>(this), 0, QV_HEADER_SIZE);
  magic[0] = 'Q';
  magic[1] = 'V';
  version = m_default_vers;
  sub_version = m_default_sub_vers;
  copy_field(name, QV_HEADER_NAME_SIZE, m_default_name);
  copy_field(maker_line, kMakerLineLength, QV_MAKER_LINE);
  reserved = 0;
}

void QV_HEADER::set_defaults(std::int16_t version_number, std::int16_t sub_version_number, const char* header_name) {
  m_default_vers = version_number;
  m_default_sub_vers = sub_version_number;
  std::memset(m_default_name, 0, sizeof m_default_name);
  if (header_name != nullptr) copy_field(m_default_name, QV_HEADER_NAME_SIZE, header_name);
}

int test_qv_header(const QV_HEADER* header, int test_flags, int version, int type) {
  // Checks in this order: magic, type, version, open count. Each later test runs only when its
  // flag is set. A version mismatch on a file that is still open gives the combined code
  // QVFL_ERR_VERSION_IN_USE.
  if (header->magic[0] != 'Q' || header->magic[1] != 'V') return QVFL_ERR_MAGIC;
  if ((test_flags & QVFL_TEST_TYPE) != 0 && header->file_type != type) return QVFL_ERR_TYPE;
  if ((test_flags & QVFL_TEST_VERSION) != 0 && header->version != version)
    return (test_flags & QVFL_TEST_NOT_OPEN) != 0 && header->open_count != 0 ? QVFL_ERR_VERSION_IN_USE : QVFL_ERR_VERSION;
  if ((test_flags & QVFL_TEST_NOT_OPEN) != 0 && header->open_count != 0) return QVFL_ERR_IN_USE;
  return QVFL_OK;
}

int get_qv_header(const char16_t* name, QV_HEADER* header, int test_flags, int type) {
  // A file the library already has open is read through that handle, with no new open.
  const int open = qvfl_get_handle(name);
  if (open >= 0) return qv_file_error = read_and_test(open, header, test_flags, 0, type);
  // Opened as a shared reader, so the open counter stays unchanged. The result is the code of the
  // second test, kept before the handle is closed.
  const int handle = mmsm_open_qv_file(name, MMSM_DIRECT, QVFL_ACCESS_SHARED_READER, header, test_flags, 0, type);
  if (handle < 0) return -1;
  qv_file_error = read_and_test(handle, header, test_flags, 0, type);
  const int code = qv_file_error;
  close_qv_file(handle);
  return code;
}

int get_qv_header(int handle, QV_HEADER* header, int test_flags, int type) {
  if (handle < 0) return -1;
  return qv_file_error = read_and_test(handle, header, test_flags, 0, type);
}

int set_qv_header_vers(int handle, std::int16_t version) {
  const std::uint64_t position = mmsm_lseek(handle, 0, 1);
  // Writes only the two-byte version field. The result is 2, or -1 on a short write.
  const int written = mmsm_lwrite(handle, kVersionOffset, &version, sizeof version);
  mmsm_lseek(handle, static_cast<std::int64_t>(position), 0);
  return written == static_cast<int>(sizeof version) ? written : -1;
}

bool has_tarnvell_word(const QV_HEADER* header) {
  // The field may fill all 32 bytes without a terminator, so it is copied into a zeroed buffer one
  // byte longer. Lowering it by the Windows-1250 rules lets the maker word match in any case.
  char line[kMakerLineLength + 1] = {};
  std::memcpy(line, header->maker_line, kMakerLineLength);
  w1250_to_lower(line);
  return std::strstr(line, kMakerWord) != nullptr;
}

int get_header_version(const QV_HEADER* header) {
  const char* begin = header->name;
  const char* end = header->name + strnlen(header->name, QV_HEADER_NAME_SIZE);
  const char* digit = begin;
  while (digit < end && !(*digit >= '0' && *digit <= '9')) ++digit;
  if (digit == end) return 0;
  double value = 0;
  std::from_chars(digit, end, value, std::chars_format::fixed);
  return static_cast<int>(value * 100 + 0.5);
}

int mmsm_create_qv_file(const char16_t* name, int mmsm_type, QV_HEADER* header, int version, int type) {
  unsigned flags = kOpenFlagsBinary | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_RDWR;
  // Memory files are also opened as temporary.
  if (mmsm_type == MMSM_MEMORY) flags |= QVFL_O_TEMPORARY;
  const int handle = mmsm_open(name, mmsm_type, flags, kPermissions);
  if (handle < 0) {
    qv_file_error = QVFL_ERR_FAILED;
    return -1;
  }
  // The creator is set up as an exclusive writer and the header is written with count 1.
  // close_qv_file then lowers that count, since exclusive writers are counted.
  qvfl_dsc.slots[handle].access_mode = QVFL_ACCESS_EXCLUSIVE_WRITER;
  qvfl_dsc.slots[handle].status = 0;
  QV_HEADER local;
  QV_HEADER* h = header != nullptr ? header : &local;
  h->file_type = static_cast<QVFL_type>(type);
  h->version = static_cast<std::int16_t>(version);
  h->open_count = 1;
  mmsm_lwrite(handle, 0, h, QV_HEADER_SIZE);
  qv_file_error = QVFL_OK;
  return handle;
}

int mmsm_open_qv_file(const char16_t* name, int mmsm_type, int access, QV_HEADER* header, int test_flags, int version, int type) {
  qv_file_error = QVFL_OK;
  // errno is cleared so the mapping below sees only the failure of this open.
  errno = 0;
  QV_HEADER local;
  QV_HEADER* h = header != nullptr ? header : &local;
  if ((access & 3) <= QVFL_ACCESS_EXCLUSIVE_WRITER) {
    const std::string path = native_path(name);
    // Tested before the open so the error tells a missing file from one that is not readable and
    // writable.
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
      qv_file_error = ::access(path.c_str(), F_OK) != 0 ? QVFL_ERR_FAILED : QVFL_ERR_NOT_READ_WRITE;
      return -1;
    }
  }
  const AccessMode mode = access_mode(access);
  const int handle = mmsm_sopen(name, mmsm_type, mode.flags | kOpenFlagsBinary, mode.share, kPermissions);
  if (handle < 0) {
    switch (errno) {
      case 2:
      case 3:
      case 44: qv_file_error = QVFL_ERR_NOT_FOUND; break;
      case QVFL_EMFILE: qv_file_error = QVFL_ERR_TOO_MANY; break;
      case QVFL_EACCES: qv_file_error = QVFL_ERR_ACCESS; break;
      default: qv_file_error = QVFL_ERR_FAILED; break;
    }
    return -1;
  }
  qvfl_dsc.slots[handle].access_mode = static_cast<std::uint32_t>(access);
  qvfl_dsc.slots[handle].status = static_cast<std::uint32_t>(qv_file_error);
  const int got = mmsm_lread(handle, 0, h, QV_HEADER_SIZE);
  // A short read counts as a wrong magic. Any failing test closes the handle, and qv_file_error
  // keeps the test's code.
  qv_file_error = got == QV_HEADER_SIZE ? test_qv_header(h, test_flags, version, type) : QVFL_ERR_MAGIC;
  if (qv_file_error != QVFL_OK) {
    mmsm_close(handle);
    return -1;
  }
  if (counts_opens(static_cast<std::uint32_t>(access))) {
    // The counter is one byte, so it wraps from 255 to 0. The new value is committed at once.
    const std::uint8_t count = static_cast<std::uint8_t>(h->open_count + 1);
    mmsm_lwrite(handle, kCounterOffset, &count, 1);
    mmsm_commit_file(handle);
  }
  mmsm_lseek(handle, QV_HEADER_SIZE, 0);  // the data begins right after the header
  return handle;
}

int close_qv_file(int handle) {
  if (handle < 0) return 0;
  // Only a valid slot with status 0 and counted access lowers the counter. The counter is read
  // fresh from the file so changes by other openers are included. A negative handle is ignored and
  // the result is always 0.
  if (handle < qvfl_dsc.used && qvfl_dsc.slots[handle].status == 0 && counts_opens(qvfl_dsc.slots[handle].access_mode)) {
    std::uint8_t count = 0;
    if (mmsm_lread(handle, kCounterOffset, &count, 1) == 1) {
      count = static_cast<std::uint8_t>(count - 1);
      mmsm_lwrite(handle, kCounterOffset, &count, 1);
    }
  }
  mmsm_close(handle);
  return 0;
}

int qvfl_check_file(const char16_t* name, int test_flags, int type) {
  QV_HEADER header;
  // Opens as a shared reader, which leaves the open counter as it is. close_qv_file ignores the -1
  // of a failed open. The result is the open's test code.
  const int handle = mmsm_open_qv_file(name, MMSM_DIRECT, QVFL_ACCESS_SHARED_READER, &header, test_flags, 0, type);
  close_qv_file(handle);
  return qv_file_error;
}

int qvfl_compare_version(int major1, int minor1, int major2, int minor2) {
  // 1 means the first version is older, 2 equal, 3 newer: (1, 5, 2, 0) gives 1.
  if (major1 != major2) return major1 < major2 ? 1 : 3;
  if (minor1 != minor2) return minor1 < minor2 ? 1 : 3;
  return 2;
}

void qvfl_pack_header_description(char (*lines)[QV_HEADER_LINE_SIZE], const char* text) {
  // Every line is zeroed first, so unused lines stay empty. Pieces beyond QV_HEADER_LINES are
  // dropped.
  std::memset(lines, 0, QV_HEADER_DESCRIPTION_SIZE);
  int count = 0;
  char** cut = cut_chr_string(text, QV_HEADER_LINE_SIZE - 1, &count, " \n", 0);
  for (int i = 0; i < count && i < QV_HEADER_LINES; ++i) {
    str_n_cpy(lines[i], cut[i], QV_HEADER_LINE_SIZE);
    const std::size_t n = std::strlen(lines[i]);
    // Strips the '\r' left over from CRLF line endings.
    if (n > 0 && lines[i][n - 1] == '\r') lines[i][n - 1] = 0;
  }
  free_cut_string(cut);
}

void qvfl_unpack_header_description(char* out, const char (*lines)[QV_HEADER_LINE_SIZE]) {
  constexpr std::size_t kLimit = QV_HEADER_DESCRIPTION_SIZE - 1;
  // When the first line fills its whole slot, the description is read as one block running across
  // the slots, up to QV_HEADER_DESCRIPTION_SIZE - 1 bytes.
  if (line_length(lines[0]) == QV_HEADER_LINE_SIZE) {  // line 1 has no terminator in its slot
    const char* block = lines[0];
    std::size_t n = strnlen(block, kLimit);
    std::memcpy(out, block, n);
    out[n] = 0;
    return;
  }
  std::string text(lines[0], line_length(lines[0]));
  for (int i = 1; i < QV_HEADER_LINES; ++i) {
    const std::size_t n = line_length(lines[i]);
    // Empty lines are skipped rather than ending the text, and the rest are joined by single
    // spaces.
    if (n == 0) continue;
    if (!text.empty()) text += ' ';
    text.append(lines[i], n);
  }
  if (text.size() > kLimit) text.resize(kLimit);
  std::memcpy(out, text.c_str(), text.size() + 1);
}

char* strdup_full_header_description(const QV_HEADER* header) {
  // Unlike the unpacking above, lines are joined by newlines and the first empty line ends the
  // text. The result is a copy made by str_dup.
  std::string text(header->description[0], line_length(header->description[0]));
  for (int i = 1; i < QV_HEADER_LINES; ++i) {
    const std::size_t n = line_length(header->description[i]);
    if (n == 0) break;
    text += '\n';
    text.append(header->description[i], n);
  }
  return str_dup(text.c_str());
}

void qvfl_put_filename_into_header_dsc(QV_HEADER* header, const char16_t* path) {
  const PathParts parts = split_path(path);
  // Only the file's name, without folder or extension, converted to the ANSI code page.
  qvfl_pack_header_description(header->description, win::wide_to_ansi(parts.name).c_str());
}

bool qvfl_get_qv_header_desc(const char16_t* name, char* out) {
  QV_HEADER header;
  // On failure out becomes empty. out must hold QV_HEADER_DESCRIPTION_SIZE bytes.
  if (get_qv_header(name, &header, 0, 0) != QVFL_OK) {
    out[0] = 0;
    return false;
  }
  qvfl_unpack_header_description(out, header.description);
  return true;
}

const char* qvfl_get_qv_header_desc(const char16_t* name) {
  return qvfl_get_qv_header_desc(name, g_description) ? g_description : nullptr;
}

bool qvfl_set_qv_header_desc(const char16_t* name, const char* text) {
  QV_HEADER packed;
  // Only the description of packed is filled; only that region is written.
  qvfl_pack_header_description(packed.description, text);
  const int open = qvfl_get_handle(name);
  if (open >= 0) return write_qv_header_desc(open, &packed);
  // No tests are requested, so only the magic is checked. A shared writer raises the counter, and
  // close_qv_file lowers it again.
  const int handle = mmsm_open_qv_file(name, MMSM_DIRECT, QVFL_ACCESS_SHARED_WRITER, nullptr, 0, 0, 0);
  if (handle < 0) return false;
  const bool written = write_qv_header_desc(handle, &packed);
  close_qv_file(handle);
  return written;
}

bool read_qv_header_desc(int handle, QV_HEADER* header) {
  const std::uint64_t position = mmsm_lseek(handle, 0, 1);
  // True only when the whole description region was transferred. The handle's position is restored
  // either way.
  const bool ok = mmsm_lread(handle, QV_HEADER_DESCRIPTION_OFFSET, header->description, QV_HEADER_DESCRIPTION_SIZE) == QV_HEADER_DESCRIPTION_SIZE;
  mmsm_lseek(handle, static_cast<std::int64_t>(position), 0);
  return ok;
}

bool write_qv_header_desc(int handle, const QV_HEADER* header) {
  const std::uint64_t position = mmsm_lseek(handle, 0, 1);
  const bool ok = mmsm_lwrite(handle, QV_HEADER_DESCRIPTION_OFFSET, header->description, QV_HEADER_DESCRIPTION_SIZE) == QV_HEADER_DESCRIPTION_SIZE;
  mmsm_lseek(handle, static_cast<std::int64_t>(position), 0);
  return ok;
}
