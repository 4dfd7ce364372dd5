// Readers of bytes, little-endian numbers, bit fields and length-prefixed texts from memory or
// from a file read in chunks.
//
// Nothing throws and no read reports an error: an exhausted reader yields zero, an empty text or a
// short ReadBytes result, and its position stays. Buffers handed out are allocated with new[] and
// freed by the receiver with delete[].
#pragma once

#include <cstdint>
#include <cstdio>

class CDW_FilePath;
class CDW_String;

class CDW_BitReader {
 public:
  // SetBuffer, OpenFile and AttachFile flags.
  enum : int {
    kCopyBuffer = 1,     // copy the given memory
    kReadWholeFile = 2,  // read the whole file at once
    kBorrowBuffer = 4,   // the given memory stays the caller's
  };
  static constexpr int kChunkSize = 10240;

  CDW_BitReader() = default;
  CDW_BitReader(const CDW_BitReader&) = delete;
  CDW_BitReader& operator=(const CDW_BitReader&) = delete;
  virtual ~CDW_BitReader();

  virtual void Prepare() {}
  // Moves to the start of byte `position`. Fails beyond the data (after loading what a file can
  // still give), the position then unchanged.
  virtual bool Seek(std::uint32_t position);
  virtual bool Skip(int count);
  // A new[] copy of the next count bytes, fewer when the data ends first (gotCount tells how
  // many), plus a NUL when addNul is set; null with gotCount untouched when count is 0.
  virtual char* ReadBytes(std::uint32_t count, int* gotCount, bool addNul);
  // Hands the data to the caller (who deletes it when the reader owned it) and empties the reader.
  virtual unsigned char* DetachBuffer(int* length);
  virtual void AlignToByte();
  // A bit field of 1 to 32 bits, most significant bit first; bits beyond the loaded data are 0.
  virtual std::int32_t ReadBits(unsigned count, bool isSigned);
  virtual unsigned char PeekByte();
  virtual unsigned char ReadUInt8();
  virtual std::uint32_t ReadUInt32() = 0;
  virtual std::uint16_t ReadUInt16() = 0;
  virtual float ReadFloat() = 0;
  virtual double ReadDouble() = 0;
  // 16-bit (or 8-bit) length, then that many bytes stored as a NUL-terminated text. Returns the
  // length read from the data, also when fewer bytes were left.
  virtual int ReadString16(CDW_String& text);
  virtual int ReadString8(CDW_String& text);
  virtual void CloseFile();
  virtual bool OpenFile(const CDW_FilePath& path, int flags);
  // Reads from the caller's handle at its current position; the handle stays the caller's.
  virtual bool AttachFile(FILE* file, std::uint32_t length, int flags);
  virtual bool SetBuffer(unsigned char* data, int length, int flags);
  virtual bool AppendBytes(const void* bytes, int length);
  virtual int ReadMore();
  virtual int ReadMoreBytes(int count);

  std::uint32_t GetLength() const { return length_; }
  std::uint32_t GetRemaining() const { return length_ - position_; }
  std::uint32_t GetPosition() const { return position_; }

 protected:
  // The next `width` bytes at the position after aligning (loading one more chunk when needed),
  // or null when fewer are left.
  const unsigned char* TakeBytes(std::uint32_t width);

 private:
  void Release();
  bool EnsureCapacity(std::uint64_t needed);
  int LoadFromFile(std::uint32_t count);
  bool StartFile(FILE* file, std::uint32_t length, int flags, bool borrowed);

  unsigned char* data_ = nullptr;
  bool ownsData_ = false;
  bool fileBorrowed_ = false;
  FILE* file_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t length_ = 0;
  std::uint32_t position_ = 0;
  std::uint8_t bitIndex_ = 0;
  int flags_ = 0;
  std::uint32_t fileLength_ = 0;
  std::uint32_t fileRemaining_ = 0;  // bytes of the file not loaded yet
};

class CDW_BitReaderLittleEndian : public CDW_BitReader {
 public:
  std::uint32_t ReadUInt32() override;
  std::uint16_t ReadUInt16() override;
  float ReadFloat() override;
  double ReadDouble() override;
};
