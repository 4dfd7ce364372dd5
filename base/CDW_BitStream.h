// Writers of bit fields and byte-order specific numbers into a growable byte buffer.
//
// Nothing throws. A stream owns its buffer; copying a stream copies the buffer and its counters.
// The usual read-out is StorePartialByte (or FlushBits(true, ...)) followed by GetData and GetSize.
#pragma once

#include <cstdint>
#include <vector>

class CDW_String;

class CDW_BitStream {
 public:
  CDW_BitStream() = default;
  CDW_BitStream(const CDW_BitStream&) = default;
  CDW_BitStream& operator=(const CDW_BitStream&) = default;
  virtual ~CDW_BitStream() = default;

  // Appends (bytes in the buffer modulo modulus) bytes of rand() output; modulus 0 does nothing.
  virtual void PadRandom(unsigned modulus);

  virtual void WriteInt8(signed char value);
  virtual void WriteUInt8(unsigned char value);
  virtual void WriteChar(char value);
  virtual void WriteInt16(short value);
  virtual void WriteUInt16(unsigned short value);  // this class: least significant byte first
  virtual void WriteInt32(int value);
  virtual void WriteUInt32(unsigned value);        // this class: least significant byte first
  // Up to 32 bits of value, bit count-1 first; the first bit of a byte is its most significant.
  virtual void WriteBits(unsigned value, int count);
  virtual void WriteFloat(float value);     // this class: most significant byte first
  virtual void WriteDouble(double value);   // this class: most significant byte first
  // Appends every bit written to other, in order; other is not changed.
  virtual void AppendStream(const CDW_BitStream& other);
  // Appends the first count bits of other (count at most other's bit count).
  virtual void AppendStreamBits(const CDW_BitStream& other, unsigned count);
  virtual void WriteBitsOfByte(unsigned char value, int count);
  virtual void WriteRawUInt8(unsigned char value);
  virtual void WriteRawUInt16(unsigned short value);
  virtual void WriteRawUInt32(unsigned value);
  virtual void WriteRawDouble(double value);
  virtual void WriteRawFloat(float value);

  // Empties the buffer (keeping its allocation) and all counters.
  void Clear();
  // Bytes in the buffer plus one when a pending byte (started or full) exists.
  std::uint32_t GetSize() const;
  std::uint64_t GetBitCount() const;
  // First byte of the buffer; null before anything was ever stored. A pending byte is not in it.
  const unsigned char* GetData() const { return buffer_.data(); }
  // Stores the pending byte when store is set; reports the pending byte through pendingOut.
  const std::vector<unsigned char>& FlushBits(bool store, unsigned char* pendingOut);
  void StorePartialByte() { FlushBits(true, nullptr); }
  void WriteBytes(const void* bytes, int length);
  // Length-prefixed UTF-8 text: 8-bit length (at most 255) or 16-bit length (at most 65535).
  void WriteString8(const CDW_String& text);
  void WriteString16(const CDW_String& text);

 protected:
  // Appends the low `bytes` bytes of value in the given order, after storing a started byte.
  void AppendOrdered(std::uint64_t value, int bytes, bool mostSignificantFirst);
  void AppendByte(unsigned char value);
  void StoreStartedByte();
  void Reserve(std::size_t needed);
  void AppendBit(unsigned bit);

  std::uint32_t pendingBitCount_ = 0;
  std::vector<unsigned char> buffer_;
  unsigned char pendingByte_ = 0;
};

// Every number least significant byte first; the writer that matches CDW_BitReaderLittleEndian.
class CDW_BitStreamLittleEndian : public CDW_BitStream {
 public:
  void WriteUInt16(unsigned short value) override;
  void WriteUInt32(unsigned value) override;
  void WriteFloat(float value) override;
  void WriteDouble(double value) override;
  // Same result as the base; copies whole bytes when both streams are byte-aligned.
  void AppendStream(const CDW_BitStream& other) override;
};

// Every number most significant byte first.
class CDW_BitStreamBigEndian : public CDW_BitStream {
 public:
  void WriteUInt16(unsigned short value) override;
  void WriteUInt32(unsigned value) override;
  void WriteFloat(float value) override;
  void WriteDouble(double value) override;
};
