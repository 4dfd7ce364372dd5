/*
 * Collects bits and numbers in a byte buffer. Single bits gather from the top down in a pending
 * byte, while whole numbers and byte runs first store that byte, its unused low bits 0, so that
 * they start on a byte boundary. GetData shows the buffer alone, so the pending byte has to be
 * flushed before read-out. The subclasses override the 16-bit, 32-bit and floating-point writers
 * to set the byte order, and the signed, raw and text writers reach them through virtual calls.
 */
#include "base/CDW_BitStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/CDW_String.h"

namespace {

std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::uint64_t DoubleBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

// Geometric growth: repeated small writes never copy the buffer more than a constant number of
// times per byte.
void CDW_BitStream::Reserve(std::size_t needed) {
  if (needed <= buffer_.capacity()) return;
  buffer_.reserve(std::max(needed, buffer_.capacity() * 2));
}

void CDW_BitStream::AppendByte(unsigned char value) {
  Reserve(buffer_.size() + 1);
  buffer_.push_back(value);
}

// WriteBits(5, 3) leaves 101 in the top bits; stored here, it becomes the byte A0. With nothing
// pending the call changes nothing.
void CDW_BitStream::StoreStartedByte() {
  if (pendingBitCount_ == 0) return;
  AppendByte(pendingByte_);
  pendingByte_ = 0;
  pendingBitCount_ = 0;
}

void CDW_BitStream::AppendOrdered(std::uint64_t value, int bytes, bool mostSignificantFirst) {
  StoreStartedByte();
  Reserve(buffer_.size() + static_cast<std::size_t>(bytes));
  for (int i = 0; i < bytes; ++i) {
    // For 1234 hex in 2 bytes, the shifts 8, 0 give 12 34 and the shifts 0, 8 give 34 12.
    const int shift = 8 * (mostSignificantFirst ? bytes - 1 - i : i);
    buffer_.push_back(static_cast<unsigned char>(value >> shift));
  }
}

void CDW_BitStream::AppendBit(unsigned bit) {
  // A full byte is stored only when the next bit or a flush arrives, so the count runs from 0 to 8
  // and the last eight bits written may not be in the buffer yet.
  if (pendingBitCount_ == 8) {
    AppendByte(pendingByte_);
    pendingByte_ = 0;
    pendingBitCount_ = 0;
  }
  if (bit) pendingByte_ |= static_cast<unsigned char>(0x80u >> pendingBitCount_);
  ++pendingBitCount_;
}

void CDW_BitStream::PadRandom(unsigned modulus) {
  StoreStartedByte();
  if (modulus == 0) return;
  // Taken once, before the bytes added here make the buffer longer. A remainder of 7 is written as
  // 4, 2 and 1 bytes.
  unsigned remaining = static_cast<unsigned>(buffer_.size()) % modulus;
  while (remaining > 4) {
    WriteRawUInt32(static_cast<unsigned>(std::rand()));
    remaining -= 4;
  }
  while (remaining > 2) {
    WriteRawUInt16(static_cast<unsigned short>(std::rand() & 0xFFFF));
    remaining -= 2;
  }
  for (; remaining > 0; --remaining) WriteRawUInt8(static_cast<unsigned char>(std::rand() & 0xFF));
}

void CDW_BitStream::WriteInt8(signed char value) { WriteUInt8(static_cast<unsigned char>(value)); }

void CDW_BitStream::WriteUInt8(unsigned char value) {
  StoreStartedByte();
  AppendByte(value);
}

void CDW_BitStream::WriteChar(char value) { WriteUInt8(static_cast<unsigned char>(value)); }

// Signed writers go through the unsigned virtual ones, so a subclass sets the byte order of both
// with one override.
void CDW_BitStream::WriteInt16(short value) { WriteUInt16(static_cast<unsigned short>(value)); }

void CDW_BitStream::WriteUInt16(unsigned short value) { AppendOrdered(value, 2, false); }

void CDW_BitStream::WriteInt32(int value) { WriteUInt32(static_cast<unsigned>(value)); }

void CDW_BitStream::WriteUInt32(unsigned value) { AppendOrdered(value, 4, false); }

void CDW_BitStream::WriteBits(unsigned value, int count) {
  count = std::min(count, 32);
  // Bits above count are ignored: WriteBits(13, 3) takes 101 from 1101. A count of 0 or less
  // writes nothing.
  for (int bit = count - 1; bit >= 0; --bit) AppendBit((value >> bit) & 1u);
}

// 1.0f is 3F800000 hex and is stored as 3F 80 00 00, the reverse of this class's integer order.
void CDW_BitStream::WriteFloat(float value) { AppendOrdered(FloatBits(value), 4, true); }

void CDW_BitStream::WriteDouble(double value) { AppendOrdered(DoubleBits(value), 8, true); }

void CDW_BitStream::AppendStream(const CDW_BitStream& other) {
  // Copy first: other may be this stream.
  const std::vector<unsigned char> bytes = other.buffer_;
  const unsigned pendingCount = other.pendingBitCount_;
  const unsigned char pending = other.pendingByte_;
  for (unsigned char byte : bytes) WriteBits(byte, 8);
  // The pending bits sit at the top of their byte but WriteBits takes the low ones, hence the
  // shift: A0 with 3 bits becomes 5.
  if (pendingCount > 0) WriteBits(static_cast<unsigned>(pending >> (8 - pendingCount)), static_cast<int>(pendingCount));
}

void CDW_BitStream::AppendStreamBits(const CDW_BitStream& other, unsigned count) {
  const std::vector<unsigned char> bytes = other.buffer_;
  const unsigned char pending = other.pendingByte_;
  const std::size_t wholeBytes = std::min<std::size_t>(count / 8, bytes.size());
  for (std::size_t i = 0; i < wholeBytes; ++i) WriteBits(bytes[i], 8);
  const unsigned rest = count % 8;
  if (rest > 0) WriteBits(static_cast<unsigned>(pending >> (8 - rest)), static_cast<int>(rest));
}

void CDW_BitStream::WriteBitsOfByte(unsigned char value, int count) {
  WriteBits(value, std::min(count, 8));
}

void CDW_BitStream::WriteRawUInt8(unsigned char value) { WriteUInt8(value); }

void CDW_BitStream::WriteRawUInt16(unsigned short value) { WriteUInt16(value); }

void CDW_BitStream::WriteRawUInt32(unsigned value) { WriteUInt32(value); }

void CDW_BitStream::WriteRawDouble(double value) { WriteDouble(value); }

void CDW_BitStream::WriteRawFloat(float value) { WriteFloat(value); }

void CDW_BitStream::Clear() {
  buffer_.clear();
  pendingBitCount_ = 0;
  pendingByte_ = 0;
}

// The size the buffer will have after a flush; until then it may hold one byte less.
std::uint32_t CDW_BitStream::GetSize() const {
  return static_cast<std::uint32_t>(buffer_.size()) + (pendingBitCount_ > 0 ? 1u : 0u);
}

std::uint64_t CDW_BitStream::GetBitCount() const {
  return static_cast<std::uint64_t>(buffer_.size()) * 8 + pendingBitCount_;
}

const std::vector<unsigned char>& CDW_BitStream::FlushBits(bool store, unsigned char* pendingOut) {
  if (store) StoreStartedByte();
  // Read after the store, so with store set this reports 0.
  if (pendingOut) *pendingOut = pendingByte_;
  return buffer_;
}

// Aligns even when there is nothing to copy. bytes must not point into this stream's own buffer,
// which Reserve may move.
void CDW_BitStream::WriteBytes(const void* bytes, int length) {
  StoreStartedByte();
  if (!bytes || length <= 0) return;
  const auto* begin = static_cast<const unsigned char*>(bytes);
  Reserve(buffer_.size() + static_cast<std::size_t>(length));
  buffer_.insert(buffer_.end(), begin, begin + length);
}

void CDW_BitStream::WriteString8(const CDW_String& text) {
  StoreStartedByte();
  std::unique_ptr<char[]> valid(MakeValidUtf8(text));
  if (!valid) return;
  const std::size_t length = std::min<std::size_t>(std::strlen(valid.get()), 255);
  // A length of 200 passes through as -56, and WriteInt8 turns it back into the byte C8.
  WriteInt8(static_cast<signed char>(static_cast<unsigned char>(length)));
  WriteBytes(valid.get(), static_cast<int>(length));
}

void CDW_BitStream::WriteString16(const CDW_String& text) {
  StoreStartedByte();
  std::unique_ptr<char[]> valid(MakeValidUtf8(text));
  if (!valid) return;
  const std::size_t length = std::min<std::size_t>(std::strlen(valid.get()), 65535);
  WriteInt16(static_cast<short>(static_cast<unsigned short>(length)));
  WriteBytes(valid.get(), static_cast<int>(length));
}

void CDW_BitStreamLittleEndian::WriteUInt16(unsigned short value) { AppendOrdered(value, 2, false); }

void CDW_BitStreamLittleEndian::WriteUInt32(unsigned value) { AppendOrdered(value, 4, false); }

void CDW_BitStreamLittleEndian::WriteFloat(float value) { AppendOrdered(FloatBits(value), 4, false); }

void CDW_BitStreamLittleEndian::WriteDouble(double value) { AppendOrdered(DoubleBits(value), 8, false); }

void CDW_BitStreamLittleEndian::AppendStream(const CDW_BitStream& other) {
  unsigned char pending = 0;
  // The cast only serves to call the non-const FlushBits, which without store changes nothing in
  // other. Copying the bytes lets other be this stream.
  const std::vector<unsigned char> bytes = const_cast<CDW_BitStream&>(other).FlushBits(false, &pending);
  const std::uint64_t bits = other.GetBitCount();
  // Bits in the pending byte, 0 to 8. Two stored bytes and a full pending one make 24 bits: rest
  // is 8, and the pending byte follows the block copy as a whole byte.
  const unsigned rest = static_cast<unsigned>(bits - bytes.size() * 8);
  if (bits % 8 == 0 && pendingBitCount_ == 0) {
    WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    if (rest == 8) WriteRawUInt8(pending);
    return;
  }
  for (unsigned char byte : bytes) WriteBitsOfByte(byte, 8);
  if (rest > 0) WriteBitsOfByte(static_cast<unsigned char>(pending >> (8 - rest)), static_cast<int>(rest));
}

// Only the integer writers give a different result from the base class: 1234 hex becomes 12 34.
void CDW_BitStreamBigEndian::WriteUInt16(unsigned short value) { AppendOrdered(value, 2, true); }

void CDW_BitStreamBigEndian::WriteUInt32(unsigned value) { AppendOrdered(value, 4, true); }

void CDW_BitStreamBigEndian::WriteFloat(float value) { AppendOrdered(FloatBits(value), 4, true); }

void CDW_BitStreamBigEndian::WriteDouble(double value) { AppendOrdered(DoubleBits(value), 8, true); }
