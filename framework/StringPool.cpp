#include "framework/StringPool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "base/str_hash.h"
#include "platform/assertions.h"

namespace QV {

namespace {

std::size_t text_length(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

}  // namespace

MemoryPool::MemoryPool(unsigned long long chunk_size) : chunk_size_(chunk_size) { COLL_ASSERT(chunk_size > 0); }

MemoryPool::~MemoryPool() { free_it(); }

void MemoryPool::allocate_chunk(unsigned long long n) {
  const unsigned long long size = std::max(chunk_size_, n);
  auto* chunk = new Chunk{nullptr, new unsigned char[static_cast<std::size_t>(size)], size};
  if (last_ != nullptr)
    last_->next = chunk;
  else
    first_ = chunk;
  last_ = chunk;
  current_ = chunk->memory;
}

void* MemoryPool::alloc(unsigned long long n) {
  // An allocation must end before the last byte of a chunk's first chunk-size bytes: one
  // that reaches it starts a new chunk, so an allocation of at least the chunk size
  // always has a chunk of its own.
  if (last_ == nullptr || static_cast<unsigned long long>(current_ - last_->memory) + n >= chunk_size_)
    allocate_chunk(n);
  void* result = current_;
  current_ += n;
  return result;
}

char16_t* MemoryPool::strdup(const char16_t* text, int length) {
  COLL_ASSERT(text != nullptr);
  const std::size_t characters = length < 0 ? text_length(text) : static_cast<std::size_t>(length);
  COLL_ASSERT(characters == text_length(text));
  auto* copy = static_cast<char16_t*>(alloc((characters + 1) * sizeof(char16_t)));
  std::memcpy(copy, text, (characters + 1) * sizeof(char16_t));
  return copy;
}

void MemoryPool::free_it() {
  for (Chunk* chunk = first_; chunk != nullptr;) {
    Chunk* next = chunk->next;
    delete[] chunk->memory;
    delete chunk;
    chunk = next;
  }
  reset();
}

void MemoryPool::reset() {
  current_ = nullptr;
  first_ = nullptr;
  last_ = nullptr;
}

std::size_t MemoryPool::chunk_count() const {
  std::size_t count = 0;
  for (const Chunk* chunk = first_; chunk != nullptr; chunk = chunk->next) ++count;
  return count;
}

bool MemoryPool::in_last_chunk(const void* address) const {
  if (last_ == nullptr) return false;
  const auto* byte = static_cast<const unsigned char*>(address);
  return byte >= last_->memory && byte < last_->memory + last_->size;
}

unsigned long long StringPool::calc_key(const char16_t* text, std::size_t) {
  // The text is the caller's whole zero-terminated text.
  return calc_hash64(text);
}

const char16_t* StringPool::alloc(const char16_t* text, int length) {
  if (text == nullptr || text[0] == 0) return kEmpty;
  const std::u16string_view view(text, length < 0 ? text_length(text) : static_cast<std::size_t>(length));
  std::vector<const char16_t*>& kept = map_[hash_(view.data(), view.size())];
  // Equal hashes do not make equal texts: the characters decide.
  for (const char16_t* candidate : kept)
    if (view == candidate) return candidate;
  const char16_t* copy = pool_.strdup(text, length);
  kept.push_back(copy);
  ++count_;
  return copy;
}

void StringPool::clear() {
  pool_.free_it();
  map_.clear();
  count_ = 0;
}

}  // namespace QV
