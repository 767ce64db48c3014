/*
 * Builds 256-entry byte tables at compile time (case maps, Polish sort weights and code-page maps)
 * and implements the public conversions as loops that send each byte through one of them. The
 * tables are constexpr and never written, so every function depends only on its arguments. The
 * Windows-1250 letter arrays feed both the case maps and the weights, so changing one moves a
 * letter in both. UTF-8 input is handled apart: two_byte maps one two-byte sequence, and
 * utf8_w1250_str compacts the text in place around it.
 */
#include "base/w1250.h"

#include <array>
#include <cstring>

namespace {

using Table = std::array<unsigned char, 256>;

// The Polish letters, upper and lower case, in each code page; the order is that of
// the letter columns A, C, E, L, N, O, S, Z-acute, Z-dot.
constexpr unsigned char kW1250Upper[9] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
constexpr unsigned char kW1250Lower[9] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF};
constexpr unsigned char kMazUpper[9] = {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1};
constexpr unsigned char kMazLower[9] = {0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7};

// The base of every table: a byte not listed later maps to itself, NUL included, which the
// NUL-terminated loops below rely on.
constexpr Table identity() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  return t;
}

// Only a-z and the nine Polish small letters change; every other byte from 0x80 up keeps its
// value, so other accented letters get no case mapping.
constexpr Table make_upper() {
  Table t = identity();
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int i = 0; i < 9; ++i) t[kW1250Lower[i]] = kW1250Upper[i];
  return t;
}

constexpr Table make_lower() {
  Table t = identity();
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int i = 0; i < 9; ++i) t[kW1250Upper[i]] = kW1250Lower[i];
  return t;
}

constexpr Table kUpper = make_upper();
constexpr Table kLower = make_lower();

// Sort weights: 0x00-0x40, the 35 capitals in Polish order, 0x5B-0x60, the 35 small
// letters (which then take their capital's weight), then every other byte ascending.
constexpr Table make_weights(const unsigned char* upper, const unsigned char* lower) {
  // Letter order A Ą B C Ć D E Ę F G H I J K L Ł M N Ń O Ó P Q R S Ś T U V W X Y Z Ż Ź:
  // index into the Polish columns, or -1 for a plain ASCII letter.
  const char* kOrder = "A0BC1DE2FGHIJKL3MN4O5PQRS6TUVWXYZ87";
  // Weights are handed out in call order through next: 0x00-0x40 get 0-64 (their own values), the
  // capitals 65-99, 0x5B-0x60 100-105, the small letters use up 106-140 but are then overwritten,
  // and the 115 remaining bytes take 141-255. That exact fit needs the 18 Polish bytes to be
  // distinct and outside the bytes already placed, so each byte is placed once.
  Table weight{};
  std::array<bool, 256> placed{};
  int next = 0;
  auto place = [&](unsigned char byte) {
    weight[byte] = static_cast<unsigned char>(next++);
    placed[byte] = true;
  };
  for (int b = 0; b <= 0x40; ++b) place(static_cast<unsigned char>(b));
  // A digit picks a column of the Polish arrays; any other code is an ASCII capital, and +32 gives
  // its small letter.
  auto letter = [&](char code, bool capital) -> unsigned char {
    if (code >= '0' && code <= '8') return capital ? upper[code - '0'] : lower[code - '0'];
    return static_cast<unsigned char>(capital ? code : code + 32);
  };
  for (const char* p = kOrder; *p != 0; ++p) place(letter(*p, true));
  for (int b = 0x5B; b <= 0x60; ++b) place(static_cast<unsigned char>(b));
  for (const char* p = kOrder; *p != 0; ++p) {
    const unsigned char small = letter(*p, false);
    place(small);
    // Example: 'a' is placed at 106 and then takes the 65 of 'A', so case never changes the order;
    // the Polish capital after A gets 66 and sorts between A (65) and B (67).
    weight[small] = weight[letter(*p, true)];
  }
  for (int b = 0; b < 256; ++b)
    if (!placed[b]) place(static_cast<unsigned char>(b));
  return weight;
}

constexpr Table make_w1250_weights() {
  Table t = make_weights(kW1250Upper, kW1250Lower);
  // Bytes up to 0x40 keep their own values as weights, so 0x20 is the weight of a space.
  t[0xB7] = 0x20;  // the middle dot sorts like a space
  return t;
}

constexpr Table make_maz_weights() {
  Table t = make_weights(kMazUpper, kMazLower);
  // Capitals start at 65 and S-acute is 26th in the order, so its weight is 65 + 25 = 90.
  t[0x9D] = 0x5A;  // sorts like the capital S-acute
  return t;
}

constexpr Table kW1250Weight = make_w1250_weights();
constexpr Table kMazWeight = make_maz_weights();

// A later pair with the same source byte overrides an earlier one.
constexpr Table make_map(std::initializer_list<std::pair<unsigned char, unsigned char>> pairs) {
  Table t = identity();
  for (const auto& [from, to] : pairs) t[from] = to;
  return t;
}

// Bytes not listed, all ASCII among them, pass through w1250_ascii unchanged.
constexpr Table kToAscii = make_map({{0x86, 0x61}, {0x8C, 0x53}, {0x8D, 0x63}, {0x8F, 0x5A}, {0x90, 0x45}, {0x91, 0x65}, {0x92, 0x6C},
                                 {0x95, 0x43}, {0x98, 0x53}, {0x9A, 0x73}, {0x9C, 0x73}, {0x9E, 0x73}, {0x9F, 0x7A}, {0xA0, 0x5A},
                                 {0xA1, 0x5A}, {0xA2, 0x6F}, {0xA3, 0x4C}, {0xA4, 0xF1}, {0xA5, 0x41}, {0xA6, 0x7A}, {0xA7, 0x7A},
                                 {0xAF, 0x5A}, {0xB3, 0x6C}, {0xB4, 0x27}, {0xB9, 0x61}, {0xBF, 0x7A}, {0xC6, 0x43}, {0xCA, 0x45},
                                 {0xD1, 0x4E}, {0xD3, 0x4F}, {0xE6, 0x63}, {0xEA, 0x65}, {0xF1, 0x6E}, {0xF3, 0x6F}, {0xF6, 0x6F},
                                 {0xF8, 0xB0}, {0xFA, 0xB7}});

// Each map undoes the other for its six bytes, but the round trip is the identity only for text
// holding none of the target bytes: a 0xA6 already present survives w1250_iso2 and then becomes
// 0x8C.
constexpr Table kW1250ToIso = make_map({{0x8C, 0xA6}, {0x8F, 0xAC}, {0x9C, 0xB6}, {0x9F, 0xBC}, {0xA5, 0xA1}, {0xB9, 0xB1}});
constexpr Table kIsoToW1250 = make_map({{0xA6, 0x8C}, {0xAC, 0x8F}, {0xB6, 0x9C}, {0xBC, 0x9F}, {0xA1, 0xA5}, {0xB1, 0xB9}});

constexpr Table kMazToW1250 = make_map({{0x86, 0xB9}, {0x8D, 0xE6}, {0x8F, 0xA5}, {0x90, 0xCA}, {0x91, 0xEA}, {0x92, 0xB3},
                                    {0x95, 0xC6}, {0x98, 0x8C}, {0x9C, 0xA3}, {0x9E, 0x9C}, {0xA0, 0x8F}, {0xA1, 0xAF},
                                    {0xA2, 0xF3}, {0xA3, 0xD3}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xA6, 0x9F}, {0xA7, 0xBF},
                                    {0xB3, 0xEE}, {0xBD, 0xA7}, {0xBF, 0xE9}, {0xF2, 0xA0}, {0xF8, 0xB0}, {0xFA, 0xB7}});

constexpr Table kIbm852ToMaz = make_map({{0x86, 0x8D}, {0x88, 0x92}, {0x8D, 0xA0}, {0x8F, 0x95}, {0x97, 0x98}, {0x98, 0x9E},
                                     {0x9D, 0x9C}, {0xA4, 0x8F}, {0xA5, 0x86}, {0xA8, 0x90}, {0xA9, 0x91}, {0xAB, 0xA6},
                                     {0xBD, 0xA1}, {0xBE, 0xA7}, {0xE0, 0xA3}, {0xE3, 0xA5}, {0xE4, 0xA4}});

// A plain char may be signed; indexing with it directly would go below the table for bytes from
// 0x80 up.
unsigned char u8(char c) { return static_cast<unsigned char>(c); }

// The NUL is mapped before the test, which stops in the right place only because no map sends a
// byte to 0 or 0 to anything else.
char* map_in_place(char* text, const Table& table) {
  for (char* p = text;; ++p) {
    *p = static_cast<char>(table[u8(*p)]);
    if (*p == 0) break;
  }
  return text;
}

// Writes the mapped NUL and then stops, so dst needs strlen(src) + 1 bytes.
char* map_copy(char* dst, const char* src, const Table& table) {
  char* out = dst;
  do {
    *out = static_cast<char>(table[u8(*src)]);
  } while (*out++ != 0 && *src++ != 0);
  return dst;
}

// Exactly n bytes, NULs included and none added; dst may be src.
char* map_n(char* dst, const char* src, int n, const Table& table) {
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char>(table[u8(src[i])]);
  return dst;
}

constexpr unsigned char kUnknownSequence = '?';

}  // namespace

// Each entry is a sum of W1250_ bits; 0x20 and 0xB7 alone carry W1250_BLANK, 0xA0 is of the space
// class only, and the other bytes from 0x80 up are marked both upper and lower.
const unsigned char w1250_ctype[256] = {
    // 0x00-0x0F
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x21, 0x21, 0x21, 0x21, 0x21, 0x20, 0x20,
    // 0x10-0x1F
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    // 0x20-0x2F
    0x81, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    // 0x30-0x3F
    0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    // 0x40-0x4F
    0x40, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04,
    // 0x50-0x5F
    0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x40, 0x40, 0x40, 0x40, 0x40,
    // 0x60-0x6F
    0x40, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    // 0x70-0x7F
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x40, 0x40, 0x40, 0x40, 0x20,
    // 0x80-0x9F
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    // 0xA0-0xBF: no-break space and middle dot
    0x01, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x81, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    // 0xC0-0xFF
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
    0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C,
};

char w1250_to_u(char c) { return static_cast<char>(kUpper[u8(c)]); }
char w1250_to_l(char c) { return static_cast<char>(kLower[u8(c)]); }

char* w1250_to_upper(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != 0; ++p) *p = w1250_to_u(*p);
  return text;
}

// Unlike w1250_to_upper there is no null check.
char* w1250_to_lower(char* text) {
  for (char* p = text; *p != 0; ++p) *p = w1250_to_l(*p);
  return text;
}

// Bytes are mapped one by one with no NUL test, so dst may equal src.
void cvtn_w1250_u(void* dst, const void* src, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  const auto* in = static_cast<const unsigned char*>(src);
  for (std::size_t i = 0; i < n; ++i) out[i] = kUpper[in[i]];
}

const char* str_1250_upr_str(const char* text, const char* what) {
  if (what == nullptr || *what == 0) return text;
  if (text == nullptr || *text == 0) return nullptr;
  for (const char* start = text; *start != 0; ++start) {
    const char* t = start;
    const char* w = what;
    while (*w != 0 && *t != 0 && kUpper[u8(*t)] == kUpper[u8(*w)]) {
      ++t;
      ++w;
    }
    if (*w == 0) return start;
    // A match cut short by the end of text means no later start can fit either, so the search
    // stops; text "ab" with what "BC" fails at 'a', then at 'b' reaches the NUL and returns null.
    if (*t == 0) return nullptr;
  }
  return nullptr;
}

char* w1250_ascii(char* text) {
  for (char* p = text; *p != 0; ++p) *p = static_cast<char>(kToAscii[u8(*p)]);
  return text;
}

char* w1250_iso2(char* text) { return map_in_place(text, kW1250ToIso); }
char* iso2_w1250(char* text) { return map_in_place(text, kIsoToW1250); }
char* w1250_iso2_ds(char* dst, const char* src) { return map_copy(dst, src, kW1250ToIso); }
char* iso2_w1250_ds(char* dst, const char* src) { return map_copy(dst, src, kIsoToW1250); }
char* w1250_iso2_dsl(char* dst, const char* src, int n) { return map_n(dst, src, n, kW1250ToIso); }
char* iso2_w1250_dsl(char* dst, const char* src, int n) { return map_n(dst, src, n, kIsoToW1250); }

// dos_maz yields Mazovia bytes that are all keys here, so dos_maz then maz_ibm takes the IBM 852
// Polish letters to Windows-1250.
char* maz_ibm(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != 0; ++p) *p = static_cast<char>(kMazToW1250[u8(*p)]);
  return text;
}

char* dos_maz(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != 0; ++p) *p = static_cast<char>(kIbm852ToMaz[u8(*p)]);
  return text;
}

namespace {

// The Windows-1250 byte of a two-byte UTF-8 sequence lead + next, or -1 when the table
// of the library does not list it.
int two_byte(unsigned char lead, unsigned char next) {
  // Leads 0xC4 and 0xC5 give 0xFF instead of -1 for unlisted trail bytes in a middle range, as
  // does 0xCB 0x99, so such sequences come out as one 0xFF byte rather than '?'.
  switch (lead) {
    case 0xC2:
      if (next == 0xA0) return 0x20;  // a no-break space becomes a plain space
      if (next == 0xB0 || next == 0xB7) return next;
      return -1;
    case 0xC3:
      if (next == 0x93) return 0xD3;
      if (next == 0xB3) return 0xF3;
      return -1;
    case 0xC4:
      switch (next) {
        case 0x84: return 0xA5;
        case 0x85: return 0xB9;
        case 0x86: return 0xC6;
        case 0x87: return 0xE6;
        case 0x98: return 0xCA;
        case 0x99: return 0xEA;
        default: return next >= 0x88 && next <= 0x97 ? 0xFF : -1;
      }
    case 0xC5:
      switch (next) {
        case 0x81: return 0xA3;
        case 0x82: return 0xB3;
        case 0x83: return 0xD1;
        case 0x84: return 0xF1;
        case 0x9A: return 0x8C;
        case 0x9B: return 0x9C;
        case 0xB9: return 0x8F;
        case 0xBA: return 0x9F;
        case 0xBB: return 0xAF;
        case 0xBC: return 0xBF;
        default: return next >= 0x85 && next <= 0x99 ? 0xFF : -1;
      }
    case 0xCB:
      if (next == 0x87) return 0xA1;
      if (next == 0x99) return 0xFF;
      return -1;
    default:
      return -1;
  }
}

}  // namespace

// Each step reads at least as many bytes as it writes, so out never passes in and the text can
// only shrink; example: C2 A0 41 becomes the two bytes 20 41.
char* utf8_w1250_str(char* text) {
  if (text == nullptr) return nullptr;
  const unsigned char* in = reinterpret_cast<unsigned char*>(text);
  unsigned char* out = reinterpret_cast<unsigned char*>(text);
  for (;;) {
    const unsigned char c = *in;
    if (c == 0) break;
    if (c == 0xE2) {
      if (in[1] != 0x80) {  // not a sequence: the byte itself, the next read on its own
        *out++ = c;
        ++in;
        continue;
      }
      if (in[2] == 0) break;  // cut short by the NUL
      *out++ = in[2] == 0x93 ? '-' : in[2] == 0x9D ? '"' : kUnknownSequence;
      in += 3;
      continue;
    }
    // Leads 0xC0-0xC7 and 0xCB are read as two-byte sequences; ASCII and other bytes are copied as
    // they are.
    if ((c >= 0xC0 && c <= 0xC7) || c == 0xCB) {
      if (in[1] == 0) break;  // cut short by the NUL
      const int mapped = two_byte(c, in[1]);
      // Only leads 0xC2 and 0xC6 fall back to copying the lead alone, leaving the next byte to be
      // read on its own; any other lead with an unlisted trail turns both bytes into one '?'.
      if (mapped >= 0) {
        *out++ = static_cast<unsigned char>(mapped);
        in += 2;
      } else if (c == 0xC2 || c == 0xC6) {
        *out++ = c;
        ++in;
      } else {
        *out++ = kUnknownSequence;
        in += 2;
      }
      continue;
    }
    *out++ = c;
    ++in;
  }
  *out = 0;
  return text;
}

unsigned char w1250_sort_weight(unsigned char c) { return kW1250Weight[c]; }

// n limits bytes written, not read; a null src gives an empty key. Example: "Ab c" with n 10 gives
// 65, 67, 68 and a NUL, the space skipped and b taking B's weight. 0xB7 is of the space class, so
// it is skipped here whatever its weight.
char* convert_polish(char* dst, const char* src, int n) {
  int written = 0;
  for (const char* p = src; p != nullptr && *p != 0 && written < n; ++p) {
    if ((w1250_ctype[u8(*p)] & W1250_SPACE) != 0) continue;
    dst[written++] = static_cast<char>(kW1250Weight[u8(*p)]);
  }
  dst[written] = 0;
  return dst;
}

// NUL has weight 0 and no other byte does, so equal weights at a NUL mean both texts ended, and a
// text that is a prefix of the other sorts first. Case is ignored: "abc" and "ABC" compare 0.
int cmp_uascii_uascii(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    const int wx = kMazWeight[*x];
    const int wy = kMazWeight[*y];
    if (wx != wy) return wx - wy;
    if (*x == 0) return 0;
  }
}
