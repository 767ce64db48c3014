// Memory and string pools: MemoryPool is a bump allocator that takes its memory from
// large chunks and gives it back only all at once; StringPool keeps each distinct wide
// text once, inside a MemoryPool, and hands out the kept copy. The object information
// interns the texts of property values in one such pool.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace QV {

class MemoryPool {
 public:
  // No chunk yet; chunk_size: the bytes of each chunk (an allocation larger than that
  // gets a chunk of its own size).
  explicit MemoryPool(unsigned long long chunk_size);
  // Frees every chunk.
  ~MemoryPool();
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // n bytes, not initialised, starting where the previous allocation ended (no alignment).
  void* alloc(unsigned long long n);
  // Appends a chunk of max(chunk size, n) bytes and moves the current position to its start.
  void allocate_chunk(unsigned long long n);
  // Copies length + 1 characters of text (its terminator included) into the pool;
  // length must be the text's full length, or -1 for "measure it".
  char16_t* strdup(const char16_t* text, int length);
  // Frees every chunk; the pool is empty again and keeps its chunk size.
  void free_it();
  // Forgets the chunks without freeing them: whoever calls it owns them from then on.
  void reset();

  unsigned long long chunk_size() const { return chunk_size_; }
  std::size_t chunk_count() const;
  // Whether the address lies inside the last chunk.
  bool in_last_chunk(const void* address) const;

 private:
  struct Chunk {
    Chunk* next;
    unsigned char* memory;
    unsigned long long size;
  };

  unsigned long long chunk_size_;
  unsigned char* current_ = nullptr;
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
};

class StringPool {
 public:
  // The 64-bit key of a text of that many characters.
  using Hash = unsigned long long (*)(const char16_t* text, std::size_t length);

  explicit StringPool(unsigned long long chunk_size) : StringPool(chunk_size, calc_key) {}
  // A pool keyed by another hash: tests make texts collide with it.
  StringPool(unsigned long long chunk_size, Hash hash) : pool_(chunk_size), hash_(hash) {}

  // The kept copy of the text: the same pointer for texts with the same characters; the
  // one shared empty text for a null or empty text. length: the text's full length, or -1.
  const char16_t* alloc(const char16_t* text, int length);
  // Frees every kept text.
  void clear();

  // The shared empty text.
  static const char16_t* empty() { return kEmpty; }
  std::size_t size() const { return count_; }

 private:
  static constexpr char16_t kEmpty[1] = {0};
  // calc_hash64 of the text: the base library's 64-bit hash of wide text.
  static unsigned long long calc_key(const char16_t* text, std::size_t length);

  MemoryPool pool_;
  Hash hash_;
  // Texts by the 64-bit hash of their characters; texts whose hashes collide share a key.
  std::unordered_map<unsigned long long, std::vector<const char16_t*>> map_;
  std::size_t count_ = 0;
};

}  // namespace QV
