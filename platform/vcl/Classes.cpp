#include "platform/vcl/Classes.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/SysUtils.h"

std::int64_t TStream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int count) {
  if (count != 0 && Read(buffer, count) != count) throw Exception(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count) {
  if (count != 0 && Write(buffer, count) != count) throw Exception(u"Stream write error");
}

int TMemoryStream::Read(void* buffer, int count) {
  if (count <= 0 || position_ >= static_cast<std::int64_t>(bytes_.size())) return 0;
  const std::int64_t available = static_cast<std::int64_t>(bytes_.size()) - position_;
  const int n = static_cast<int>(std::min<std::int64_t>(count, available));
  std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

int TMemoryStream::Write(const void* buffer, int count) {
  if (count <= 0) return 0;
  const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = static_cast<std::int64_t>(end);
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = position_;
  if (origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(bytes_.size());
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}
