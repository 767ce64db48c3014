/*
 * Tests two allocators. MemoryPool hands out memory from fixed-size chunks and keeps each
 * allocation right after the previous one. It starts a new chunk when a request no longer fits,
 * and it gives a request larger than a chunk a chunk of its own. StringPool interns UTF-16 texts,
 * so equal contents return the same pointer, and a hash function can be passed in. These tests
 * check that texts whose hashes collide stay apart, that null and empty texts share one pointer,
 * and that clear forgets every text.
 */
#include "framework/StringPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MemoryPool, ChunksFillUpToTheirLastByte) {
  // Chunks of 16 bytes, and none are taken before the first alloc.
  QV::MemoryPool pool(16);
  EXPECT_EQ(pool.chunk_count(), 0u);
  auto* a = static_cast<unsigned char*>(pool.alloc(10));
  EXPECT_EQ(pool.chunk_count(), 1u);
  // 10 + 6 reaches the chunk's end: a new chunk.
  auto* b = static_cast<unsigned char*>(pool.alloc(6));
  EXPECT_EQ(pool.chunk_count(), 2u);
  EXPECT_FALSE(pool.in_last_chunk(a));
  EXPECT_TRUE(pool.in_last_chunk(b));
  // 6 + 5 stays inside, and starts where the previous allocation ended.
  auto* c = static_cast<unsigned char*>(pool.alloc(5));
  // No padding is added: the 5 bytes start right after the 6 bytes, in the same chunk.
  EXPECT_EQ(c, b + 6);
  EXPECT_EQ(pool.chunk_count(), 2u);
}

TEST(MemoryPool, LargeAllocationsGetAChunkOfTheirOwn) {
  QV::MemoryPool pool(16);
  pool.alloc(4);
  // 100 bytes exceed the 16-byte chunk, so the request gets a chunk of exactly its own size, and
  // nothing else fits in it.
  auto* big = static_cast<unsigned char*>(pool.alloc(100));
  EXPECT_EQ(pool.chunk_count(), 2u);
  for (int i = 0; i < 100; ++i) big[i] = static_cast<unsigned char>(i);  // all of it is usable
  pool.alloc(1);
  EXPECT_EQ(pool.chunk_count(), 3u);  // the next allocation starts a new chunk
  // free_it drops every chunk but keeps the configured chunk size, as the next two checks show.
  pool.free_it();
  EXPECT_EQ(pool.chunk_count(), 0u);
  EXPECT_EQ(pool.chunk_size(), 16u);
  pool.alloc(100);
  EXPECT_EQ(pool.chunk_count(), 1u);
}

TEST(MemoryPool, StrdupCopiesTheTerminator) {
  QV::MemoryPool pool(64);
  // A length of -1 means the length is found by reading up to the terminator.
  const char16_t* copy = pool.strdup(u"\u0141\u00f3d\u017a", -1);
  EXPECT_EQ(std::u16string(copy), u"\u0141\u00f3d\u017a");
  const char16_t* counted = pool.strdup(u"abc", 3);
  EXPECT_EQ(std::u16string(counted), u"abc");
  // With an explicit count the copy still gets a terminating zero after the last character.
  EXPECT_EQ(counted[3], 0);
}

TEST(StringPool, InternsEqualTextsOnce) {
  QV::StringPool pool(0x200000);
  const std::u16string text = u"IfcWallStandardCase";
  const char16_t* first = pool.alloc(text.c_str(), -1);
  const std::u16string copy = text;
  // An explicit length finds the same entry as the -1 form, and equal contents from another buffer
  // return the first pointer.
  EXPECT_EQ(pool.alloc(copy.c_str(), static_cast<int>(copy.size())), first);
  // The pool keeps its own copy, not the caller's buffer.
  EXPECT_NE(first, text.c_str());
  EXPECT_NE(pool.alloc(u"IfcSlab", -1), first);
  EXPECT_EQ(pool.size(), 2u);
}

TEST(StringPool, EmptyAndNullShareOneText) {
  QV::StringPool pool(64);
  // Null, an empty text read to its terminator and a zero count all return the shared empty text,
  // and none of them is counted in size.
  EXPECT_EQ(pool.alloc(nullptr, -1), QV::StringPool::empty());
  EXPECT_EQ(pool.alloc(u"", -1), QV::StringPool::empty());
  EXPECT_EQ(pool.alloc(u"", 0), QV::StringPool::empty());
  EXPECT_EQ(pool.size(), 0u);
}

// A hash under which every text of the same length collides.
unsigned long long length_only(const char16_t*, std::size_t length) { return length; }

TEST(StringPool, TextsWithEqualHashesStayApart) {
  // Passing a hash function replaces the default one; with length_only, "Wall" and "Slab" share a
  // hash, so lookup must compare contents as well.
  QV::StringPool pool(64, length_only);
  const char16_t* wall = pool.alloc(u"Wall", -1);
  const char16_t* slab = pool.alloc(u"Slab", -1);
  EXPECT_NE(wall, slab);
  EXPECT_EQ(std::u16string(slab), u"Slab");  // not the other text of the same hash
  EXPECT_EQ(pool.alloc(u"Wall", -1), wall);
  EXPECT_EQ(pool.alloc(u"Slab", 4), slab);
  EXPECT_EQ(pool.size(), 2u);
}

TEST(StringPool, ClearForgetsEveryText) {
  QV::StringPool pool(64);
  pool.alloc(u"a", -1);
  // After clear, earlier pointers must not be used; the same text is stored again as a new entry.
  pool.clear();
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(std::u16string(pool.alloc(u"a", -1)), u"a");
  EXPECT_EQ(pool.size(), 1u);
}

}  // namespace
