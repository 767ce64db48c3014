/*
 * Computes FNV-1 style hashes of narrow and UTF-16 texts and of keys built from several parts.
 * Every public function reduces to one step, h * kPrime ^ unit, applied to each unit in order. The
 * "__" and "add" forms take a running h so a caller can chain parts, and the one-argument forms
 * start that chain at empty_hash. The forms differ in which units they feed in (all of them, or
 * only those passing used()) and in how a unit is widened or lowered. The 64-bit forms never skip
 * a unit.
 */
#include "base/str_hash.h"

#include <cstring>

#include "base/str_func.h"
#include "base/w1250.h"
#include "platform/assertions.h"

namespace {

constexpr std::uint32_t kPrime = 16777619u;
// The units that stand for a zero double and for the two truth values.
constexpr std::uint64_t kZeroDouble = 0x58fb2a48b1f65400ull;
constexpr std::uint64_t kTrue = 0x4d26d3a99a4da800ull;
constexpr std::uint64_t kFalse = 0x762f4e5dec5e9c00ull;

// A narrow byte widened by sign extension.
std::uint32_t widen(char c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))); }
// Sign extension reaches all 64 bits: byte 0xA5 enters as 0xFFFFFFFFFFFFFFA5, while widen gives
// 0xFFFFFFA5.
std::uint64_t widen64(char c) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c))); }
// Lowers through the Windows-1250 table and then zero-extends, so byte 0xA5 enters as 0xB9, with
// no sign bits.
std::uint32_t lower(char c) { return static_cast<unsigned char>(w1250_to_l(c)); }

// Bytes from 0x80 up are negative as signed char, so they fail together with space and controls;
// only 0x21-0x7F pass, where sign extension changes nothing.
bool used(char c) { return static_cast<signed char>(c) >= 0x21; }
// Units from 0x80 up are kept here, so a non-ASCII letter skipped by the narrow form is hashed by
// the wide one; the same ASCII text hashes alike in both.
bool used(char16_t c) { return c >= 0x21 && c != 0xB7; }

}  // namespace

// A null text adds nothing, so null and empty texts both leave h unchanged.
std::uint32_t calc_hash__(std::uint32_t h, const char* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text)
    if (used(*text)) h = h * kPrime ^ widen(*text);
  return h;
}

std::uint32_t calc_hash__(std::uint32_t h, const char16_t* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text)
    if (used(*text)) h = h * kPrime ^ *text;
  return h;
}

std::uint32_t calc_hash(const char* text) { return calc_hash__(empty_hash, text); }
std::uint32_t calc_hash(const char16_t* text) { return calc_hash__(empty_hash, text); }
// Chaining equals hashing the concatenation, so ("ab", "c") and ("a", "bc") give one value.
std::uint32_t calc_hash_hash(const char* a, const char* b) { return calc_hash__(calc_hash__(empty_hash, a), b); }

// Only ASCII units survive used(), so lowering affects only A-Z; Polish capitals are skipped, not
// folded.
std::uint32_t calc_ihash__(std::uint32_t h, const char* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text)
    if (used(*text)) h = h * kPrime ^ lower(*text);
  return h;
}

std::uint32_t calc_ihash__(std::uint32_t h, const char16_t* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text)
    if (used(*text)) h = h * kPrime ^ wide_lower(*text);
  return h;
}

std::uint32_t calc_ihash(const char* text) { return calc_ihash__(empty_hash, text); }
std::uint32_t calc_ihash(const char16_t* text) { return calc_ihash__(empty_hash, text); }

std::uint32_t calc_add_hash(std::uint32_t h, const char* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ widen(*text);
  return h;
}

std::uint32_t calc_add_hash(std::uint32_t h, const char16_t* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ *text;
  return h;
}

std::uint32_t calc_add_hash(std::uint32_t h, std::uint32_t v) { return h * kPrime ^ v; }

// Unlike calc_ihash__, bytes from 0x80 up are hashed, lowered and zero-extended.
std::uint32_t calc_add_ihash(std::uint32_t h, const char* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ lower(*text);
  return h;
}

std::uint32_t calc_add_ihash(std::uint32_t h, const char16_t* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ wide_lower(*text);
  return h;
}

std::uint64_t calc_add_hash64(std::uint64_t h, const char* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ widen64(*text);
  return h;
}

std::uint64_t calc_add_hash64(std::uint64_t h, const char16_t* text) {
  if (text == nullptr) return h;
  for (; *text != 0; ++text) h = h * kPrime ^ *text;
  return h;
}

// The 32-bit basis zero-extended starts the chain, and unlike calc_hash no unit is skipped.
std::uint64_t calc_hash64(const char* text) { return calc_add_hash64(std::uint64_t{empty_hash}, text); }
std::uint64_t calc_hash64(const char16_t* text) { return calc_add_hash64(std::uint64_t{empty_hash}, text); }

std::uint64_t calc_hash_hash64(const char* a, const char* b) {
  return calc_add_hash64(calc_add_hash64(std::uint64_t{empty_hash}, a), b);
}

std::uint64_t calc_hash_hash64(const char16_t* a, const char16_t* b) {
  return calc_add_hash64(calc_add_hash64(std::uint64_t{empty_hash}, a), b);
}

// Unlike the other text forms, null is not accepted: COLL_ASSERT checks it and the loop
// dereferences it.
std::uint64_t calc_hash64_lower(const char* text) {
  COLL_ASSERT(text != nullptr);
  std::uint64_t h = empty_hash;
  for (; *text != 0; ++text) h = h * kPrime ^ lower(*text);
  return h;
}

std::uint64_t calc_hash64_lower(const char16_t* text) {
  COLL_ASSERT(text != nullptr);
  std::uint64_t h = empty_hash;
  for (; *text != 0; ++text) h = h * kPrime ^ wide_lower(*text);
  return h;
}

// -0.0 != 0 is false, so both zeros take kZeroDouble; a NaN compares unequal to 0, so its own bits
// go in.
std::uint64_t calc_add_hash64(std::uint64_t h, double x) {
  std::uint64_t bits = kZeroDouble;
  if (x != 0) std::memcpy(&bits, &x, sizeof bits);
  return h * kPrime ^ bits;
}

std::uint64_t calc_add_hash64(std::uint64_t h, bool b) { return h * kPrime ^ (b ? kTrue : kFalse); }
