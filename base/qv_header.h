// The base library file header: a fixed 293-byte record at the start of the library's
// binary files (magic "QV", file type, version, open counter, the packed-container flag,
// name, the maker's line, the size of an extension block and four description lines), its
// tests and status codes, and the header-aware create, open and close.
#pragma once

#include <cstdint>

class UnicodeString;

constexpr int QV_HEADER_SIZE = 293;
constexpr int QV_HEADER_NAME_SIZE = 19;
constexpr int QV_HEADER_MAKER_SIZE = 38;
constexpr int QV_HEADER_LINE_SIZE = 56;
constexpr int QV_HEADER_LINES = 4;
constexpr int QV_HEADER_DESCRIPTION_OFFSET = 69;
constexpr int QV_HEADER_DESCRIPTION_SIZE = QV_HEADER_LINE_SIZE * QV_HEADER_LINES;
// Bit 7 of the flags byte: the file is a packed container.
constexpr std::uint8_t QV_HEADER_PACKED = 0x80;

// Status codes of qv_file_error.
constexpr int QVFL_OK = 0;
constexpr int QVFL_ERR_FAILED = -1;
constexpr int QVFL_ERR_MAGIC = -2;
constexpr int QVFL_ERR_TYPE = -3;
constexpr int QVFL_ERR_VERSION = -4;
constexpr int QVFL_ERR_VERSION_IN_USE = -5;
constexpr int QVFL_ERR_IN_USE = -6;
constexpr int QVFL_ERR_ACCESS = -7;
constexpr int QVFL_ERR_NOT_READ_WRITE = -9;
constexpr int QVFL_ERR_TOO_MANY = -10;
constexpr int QVFL_ERR_NOT_FOUND = -11;

// Test flags: compare the type, compare the version, require the counter 0.
constexpr int QVFL_TEST_TYPE = 1;
constexpr int QVFL_TEST_VERSION = 2;
constexpr int QVFL_TEST_NOT_OPEN = 4;
// Access word: 0 shared writer, 1 exclusive writer, 2 reader keeping writers out, 3 shared
// reader; 8 leaves the open counter untouched.
constexpr int QVFL_ACCESS_SHARED_WRITER = 0;
constexpr int QVFL_ACCESS_EXCLUSIVE_WRITER = 1;
constexpr int QVFL_ACCESS_READER = 2;
constexpr int QVFL_ACCESS_SHARED_READER = 3;
constexpr int QVFL_ACCESS_KEEP_COUNTER = 8;

using QVFL_type = std::uint8_t;
// The description in text form.
using QVFL_HDR_STRING = char[QV_HEADER_DESCRIPTION_SIZE];

#pragma pack(push, 1)
struct QV_HEADER {
  char magic[2];
  QVFL_type file_type;
  std::int16_t version;
  std::int16_t sub_version;
  std::uint8_t open_count;
  std::uint8_t flags;
  char name[QV_HEADER_NAME_SIZE];
  char maker_line[QV_HEADER_MAKER_SIZE];
  std::uint8_t reserved;
  std::uint16_t ext_size;
  char description[QV_HEADER_LINES][QV_HEADER_LINE_SIZE];

  QV_HEADER() { init(); }
  QV_HEADER(QVFL_type type, std::int16_t version_number, const char* header_name);
  // All bytes zero, then the magic, the defaults and the maker's line.
  void init();
  // Where the file's own data begins: the header and its extension.
  int size_of_ex() const { return QV_HEADER_SIZE + ext_size; }
  // Replaces the defaults of headers built afterwards (the name cut at 19 characters).
  static void set_defaults(std::int16_t version_number, std::int16_t sub_version_number, const char* header_name);

  static std::int16_t m_default_vers;
  static std::int16_t m_default_sub_vers;
  static char m_default_name[QV_HEADER_NAME_SIZE + 1];
};
#pragma pack(pop)
static_assert(sizeof(QV_HEADER) == QV_HEADER_SIZE, "the header is 293 bytes without padding");

// The maker's notice line: 28 characters and the four-digit release year.
extern const char* const QV_MAKER_LINE;

// The test of a header; the status code, not stored.
int test_qv_header(const QV_HEADER* header, int test_flags, int version, int type);
int get_qv_header(const char16_t* name, QV_HEADER* header, int test_flags, int type);
int get_qv_header(int handle, QV_HEADER* header, int test_flags, int type);
int set_qv_header_vers(int handle, std::int16_t version);
bool has_tarnvell_word(const QV_HEADER* header);
int get_header_version(const QV_HEADER* header);
int mmsm_create_qv_file(const char16_t* name, int mmsm_type, QV_HEADER* header, int version, int type);
int mmsm_open_qv_file(const char16_t* name, int mmsm_type, int access, QV_HEADER* header, int test_flags, int version, int type);
int close_qv_file(int handle);
int qvfl_check_file(const char16_t* name, int test_flags, int type);
// 1 when the first pair is lower, 2 when equal, 3 when higher.
int qvfl_compare_version(int major1, int minor1, int major2, int minor2);

void qvfl_pack_header_description(char (*lines)[QV_HEADER_LINE_SIZE], const char* text);
void qvfl_unpack_header_description(char* out, const char (*lines)[QV_HEADER_LINE_SIZE]);
char* strdup_full_header_description(const QV_HEADER* header);
void qvfl_put_filename_into_header_dsc(QV_HEADER* header, const char16_t* path);
bool qvfl_get_qv_header_desc(const char16_t* name, char* out);
const char* qvfl_get_qv_header_desc(const char16_t* name);
bool qvfl_set_qv_header_desc(const char16_t* name, const char* text);
bool read_qv_header_desc(int handle, QV_HEADER* header);
bool write_qv_header_desc(int handle, const QV_HEADER* header);
