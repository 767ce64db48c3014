// The platform's streams: an abstract byte stream with a position, and the memory
// stream that holds its bytes in a growing buffer.
#pragma once

#include <cstdint>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes into buffer; answers how many were read.
  virtual int Read(void* buffer, int count) = 0;
  // Writes count bytes; answers how many were written.
  virtual int Write(const void* buffer, int count) = 0;
  // Moves the position; answers the new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  std::int64_t Size();
  // Reads or writes exactly count bytes; throws EReadError or EWriteError otherwise.
  void ReadBuffer(void* buffer, int count);
  void WriteBuffer(const void* buffer, int count);
};

class TMemoryStream : public TStream {
 public:
  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  void Clear() {
    bytes_.clear();
    position_ = 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};
