// Hash values of texts and of composite keys, of the FNV-1 kind: start from 2166136261,
// and for each unit multiply by 16777619 and XOR the unit in. The "hash" forms skip
// spaces, control characters and (narrow) bytes from 0x80 up; the "add" forms use every
// unit. The 64-bit forms start from the same value and multiply by the same prime
// modulo 2^64. Values are compared only within the running process.
#pragma once

#include <cstdint>

// The 32-bit FNV offset basis: the start and the hash of a null or empty text.
constexpr std::uint32_t empty_hash = 2166136261u;

std::uint32_t calc_hash(const char* text);
std::uint32_t calc_hash(const char16_t* text);
std::uint32_t calc_hash__(std::uint32_t h, const char* text);
std::uint32_t calc_hash__(std::uint32_t h, const char16_t* text);
std::uint32_t calc_hash_hash(const char* a, const char* b);
std::uint32_t calc_ihash(const char* text);
std::uint32_t calc_ihash__(std::uint32_t h, const char* text);
std::uint32_t calc_ihash(const char16_t* text);
std::uint32_t calc_ihash__(std::uint32_t h, const char16_t* text);

std::uint32_t calc_add_hash(std::uint32_t h, const char* text);
std::uint32_t calc_add_hash(std::uint32_t h, const char16_t* text);
std::uint32_t calc_add_hash(std::uint32_t h, std::uint32_t v);
std::uint32_t calc_add_ihash(std::uint32_t h, const char* text);
std::uint32_t calc_add_ihash(std::uint32_t h, const char16_t* text);

std::uint64_t calc_hash64(const char* text);
std::uint64_t calc_hash64(const char16_t* text);
std::uint64_t calc_add_hash64(std::uint64_t h, const char* text);
std::uint64_t calc_add_hash64(std::uint64_t h, const char16_t* text);
std::uint64_t calc_hash_hash64(const char* a, const char* b);
std::uint64_t calc_hash_hash64(const char16_t* a, const char16_t* b);
std::uint64_t calc_hash64_lower(const char* text);
std::uint64_t calc_hash64_lower(const char16_t* text);
// One step with the 64 bits of x; +0 and -0 hash alike.
std::uint64_t calc_add_hash64(std::uint64_t h, double x);
std::uint64_t calc_add_hash64(std::uint64_t h, bool b);
