#pragma once

#include <cstddef>
#include <cstdint>

// Reads little-endian fields and byte spans from a range of memory it never
// leaves. A read that would pass the end yields zeros (or a null span), reads
// nothing and marks the cursor as overrun, so a short or lying file can at
// worst decode to nonsense, never reach outside its buffer.
class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(data != nullptr ? size : 0) {}

  size_t Size() const { return size_; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ == size_; }
  bool Overrun() const { return overrun_; }

  // A cursor over count bytes from offset, or an empty, overrun one when that
  // range is not inside this cursor's bytes.
  ByteCursor Range(size_t offset, size_t count) const {
    if (offset > size_ || count > size_ - offset) {
      ByteCursor empty;
      empty.overrun_ = true;
      return empty;
    }
    return ByteCursor(data_ + offset, count);
  }

  bool Seek(size_t position) {
    if (position > size_) return Fail();
    position_ = position;
    return true;
  }

  bool Skip(size_t count) {
    if (count > Remaining()) return Fail();
    position_ += count;
    return true;
  }

  // Points at the next count bytes and moves past them; null when fewer remain.
  const uint8_t* Take(size_t count) {
    if (count > Remaining()) {
      Fail();
      return nullptr;
    }
    const uint8_t* span = data_ + position_;
    position_ += count;
    return span;
  }

  // Like Take, but settles for what is left: *count is cut to the bytes remaining.
  const uint8_t* TakeUpTo(size_t* count) {
    if (*count > Remaining()) {
      *count = Remaining();
      overrun_ = true;
    }
    const uint8_t* span = data_ + position_;
    position_ += *count;
    return span;
  }

  uint8_t U8() {
    if (position_ >= size_) {
      Fail();
      return 0;
    }
    return data_[position_++];
  }

  uint16_t U16() {
    const uint8_t* b = Take(2);
    if (b == nullptr) return 0;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }

  uint32_t U32() {
    const uint8_t* b = Take(4);
    if (b == nullptr) return 0;
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }

  int32_t I32() {
    const uint32_t v = U32();
    // Two's complement reinterpretation without relying on a narrowing cast.
    return v <= 0x7fffffffu ? static_cast<int32_t>(v) : -static_cast<int32_t>(~v) - 1;
  }

  // Field reads at a fixed offset, leaving the position where it was.
  uint8_t U8At(size_t offset) const {
    ByteCursor c = *this;
    return c.Seek(offset) ? c.U8() : 0;
  }
  uint16_t U16At(size_t offset) const {
    ByteCursor c = *this;
    return c.Seek(offset) ? c.U16() : 0;
  }
  uint32_t U32At(size_t offset) const {
    ByteCursor c = *this;
    return c.Seek(offset) ? c.U32() : 0;
  }
  int32_t I32At(size_t offset) const {
    ByteCursor c = *this;
    return c.Seek(offset) ? c.I32() : 0;
  }

 private:
  bool Fail() {
    overrun_ = true;
    return false;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool overrun_ = false;
};
