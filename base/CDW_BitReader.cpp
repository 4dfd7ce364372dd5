/*
 * Serves bytes, bit fields, numbers and texts out of one growing buffer, filled from given memory
 * or chunk by chunk from a file. The read methods work on the loaded bytes and load more when
 * these run out; loaded bytes stay, so seeking back needs no file access. The position is a byte
 * index plus a count of bits used in that byte, and byte-wise reads align first. SetBuffer,
 * OpenFile and AttachFile release the earlier data before they start.
 */
#include "base/CDW_BitReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

namespace {

// Bytes left in a seekable file from its current position; `fallback` when it cannot be told.
std::uint64_t BytesLeftInFile(FILE* file, std::uint64_t fallback) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return fallback;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  if (end < here) return 0;
  return static_cast<std::uint64_t>(end - here);
}

}  // namespace

CDW_BitReader::~CDW_BitReader() { Release(); }

void CDW_BitReader::Release() {
  CloseFile();
  if (ownsData_) delete[] data_;
  data_ = nullptr;
  ownsData_ = false;
  capacity_ = length_ = position_ = 0;
  bitIndex_ = 0;
  flags_ = 0;
  fileLength_ = fileRemaining_ = 0;
}

// Grows geometrically so that reading a large file chunk by chunk copies each byte a constant
// number of times; the new buffer is always the reader's own.
bool CDW_BitReader::EnsureCapacity(std::uint64_t needed) {
  if (needed > UINT32_MAX) return false;
  // Borrowed memory fails this test even when it is large enough, so it is copied into a buffer of
  // the reader's own before anything is written behind it.
  if (needed <= capacity_ && (ownsData_ || !data_)) return data_ != nullptr || needed == 0;
  const std::uint64_t grown = std::min<std::uint64_t>(UINT32_MAX, std::max<std::uint64_t>(needed, std::uint64_t{capacity_} * 2));
  auto* bigger = new (std::nothrow) unsigned char[grown];
  if (!bigger) return false;
  if (length_ > 0) std::memcpy(bigger, data_, length_);
  if (ownsData_) delete[] data_;
  data_ = bigger;
  ownsData_ = true;
  capacity_ = static_cast<std::uint32_t>(grown);
  return true;
}

// Reads up to count more bytes of the file behind the loaded bytes.
int CDW_BitReader::LoadFromFile(std::uint32_t count) {
  // Loading moves neither the position nor the bit index, but may replace data_, so pointers into
  // the buffer must be fetched again afterwards.
  if (fileLength_ == 0 || !file_) return 0;
  count = std::min(count, fileRemaining_);
  if (count == 0 || !EnsureCapacity(std::uint64_t{length_} + count)) return 0;
  const std::size_t got = std::fread(data_ + length_, 1, count, file_);
  length_ += static_cast<std::uint32_t>(got);
  // A file that ends early (changed since it was measured) gives no more.
  fileRemaining_ = got < count ? 0 : fileRemaining_ - static_cast<std::uint32_t>(got);
  return static_cast<int>(got);
}

int CDW_BitReader::ReadMore() { return LoadFromFile(kChunkSize); }

int CDW_BitReader::ReadMoreBytes(int count) {
  return count > 0 ? LoadFromFile(static_cast<std::uint32_t>(count)) : 0;
}

bool CDW_BitReader::StartFile(FILE* file, std::uint32_t length, int flags, bool borrowed) {
  file_ = file;
  fileBorrowed_ = borrowed;
  flags_ = flags;
  // A length given by the caller (often read from a container file) never exceeds the file.
  length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, BytesLeftInFile(file, length)));
  // Set before the first load, because LoadFromFile takes a zero here as having no file.
  fileLength_ = length;
  fileRemaining_ = length;
  // With everything loaded, the file is dropped and its counters cleared, so the reader then
  // behaves like one over plain memory.
  if (flags & kReadWholeFile) {
    LoadFromFile(length);
    CloseFile();
    fileLength_ = fileRemaining_ = 0;
    return true;
  }
  LoadFromFile(std::min<std::uint32_t>(kChunkSize, length));
  return true;
}

bool CDW_BitReader::OpenFile(const CDW_FilePath& path, int flags) {
  Release();
  FILE* file = ::OpenFile(path, "rb");
  if (!file) return false;
  const std::uint64_t size = BytesLeftInFile(file, 0);
  // Lengths and positions are 32-bit, so a file of 4 GB or more is refused.
  if (size > UINT32_MAX) {
    std::fclose(file);
    return false;
  }
  return StartFile(file, static_cast<std::uint32_t>(size), flags, false);
}

// The handle must stay open while the reader may still load from it, and its file position
// advances with the loads.
bool CDW_BitReader::AttachFile(FILE* file, std::uint32_t length, int flags) {
  Release();
  if (!file) return false;
  return StartFile(file, length, flags, true);
}

void CDW_BitReader::CloseFile() {
  if (file_ && !fileBorrowed_) std::fclose(file_);
  file_ = nullptr;
  fileBorrowed_ = false;
}

// Without kCopyBuffer or kBorrowBuffer the reader takes ownership and later frees the memory with
// delete[], so it must come from new[]. kCopyBuffer wins when both are set. data must not be a
// buffer this reader already owns, since Release deletes that first.
bool CDW_BitReader::SetBuffer(unsigned char* data, int length, int flags) {
  Release();
  flags_ = flags;
  if (!data || length <= 0) return true;
  const auto count = static_cast<std::uint32_t>(length);
  if (flags & kCopyBuffer) {
    if (!EnsureCapacity(count)) return true;
    std::memcpy(data_, data, count);
  } else {
    data_ = data;
    ownsData_ = (flags & kBorrowBuffer) == 0;
    capacity_ = count;
  }
  length_ = count;
  return true;
}

bool CDW_BitReader::AppendBytes(const void* bytes, int length) {
  if (!bytes || length <= 0) return true;
  if (!EnsureCapacity(std::uint64_t{length_} + static_cast<std::uint32_t>(length))) return true;
  std::memcpy(data_ + length_, bytes, static_cast<std::size_t>(length));
  length_ += static_cast<std::uint32_t>(length);
  return true;
}

unsigned char* CDW_BitReader::DetachBuffer(int* length) {
  unsigned char* data = data_;
  if (length) *length = static_cast<int>(length_);
  data_ = nullptr;
  ownsData_ = false;
  capacity_ = length_ = position_ = 0;
  bitIndex_ = 0;
  CloseFile();
  fileLength_ = fileRemaining_ = 0;
  return data;
}

// A target equal to the length is allowed and stands at the end. With 10240 bytes loaded, a target
// of 12000 loads exactly 1760 more, or is refused before reading if fewer remain in the file.
bool CDW_BitReader::Seek(std::uint32_t target) {
  if (target > length_) {
    if (fileLength_ == 0) return false;
    const std::uint32_t missing = target - length_;
    if (missing > fileRemaining_) return false;
    LoadFromFile(missing);
    if (length_ < target) return false;
  }
  // The next read starts at the beginning of the byte sought, not inside it.
  position_ = target;
  bitIndex_ = 0;
  return true;
}

// Counts from the byte in use, even when some of its bits are read: Skip(0) returns to its first
// bit, Skip(1) goes to the next byte. The 64-bit sum keeps a negative result from wrapping.
bool CDW_BitReader::Skip(int count) {
  const std::int64_t target = std::int64_t{position_} + count;
  if (target < 0 || target > UINT32_MAX) return false;
  return Seek(static_cast<std::uint32_t>(target));
}

// A bit index of 8 means the byte is used up but the position has not moved past it yet; ReadBits
// relies on this step to move on.
void CDW_BitReader::AlignToByte() {
  if (bitIndex_ == 0) return;
  if (position_ < length_) ++position_;
  bitIndex_ = 0;
}

// Loads one chunk at most, so for a file width must stay within kChunkSize; the callers here ask
// for 1 to 8 bytes. The pointer holds until the buffer is next replaced or freed.
const unsigned char* CDW_BitReader::TakeBytes(std::uint32_t width) {
  AlignToByte();
  if (std::uint64_t{position_} + width > length_) {
    if (fileLength_ != 0) ReadMore();
    if (std::uint64_t{position_} + width > length_) return nullptr;
  }
  const unsigned char* bytes = data_ + position_;
  position_ += width;
  return bytes;
}

unsigned char CDW_BitReader::ReadUInt8() {
  const unsigned char* byte = TakeBytes(1);
  return byte ? *byte : 0;
}

unsigned char CDW_BitReader::PeekByte() {
  // A partly read byte is passed over, so this is the byte ReadUInt8 would return next, seen
  // without aligning.
  const std::uint64_t index = std::uint64_t{position_} + (bitIndex_ != 0 ? 1 : 0);
  if (index >= length_) {
    if (fileLength_ != 0) ReadMore();
    if (index >= length_) return 0;
  }
  return data_[index];
}

char* CDW_BitReader::ReadBytes(std::uint32_t count, int* gotCount, bool addNul) {
  if (count == 0) return nullptr;
  AlignToByte();
  if (std::uint64_t{position_} + count > length_ && fileLength_ != 0) {
    // Bounded by what the file still holds, so a hostile count allocates nothing extra.
    const std::uint64_t missing = std::uint64_t{position_} + count - length_;
    LoadFromFile(static_cast<std::uint32_t>(std::min<std::uint64_t>(missing, fileRemaining_)));
  }
  // At the end of the data got is 0 and the result is an empty array, not null; null means a zero
  // count or no memory.
  const std::uint32_t got = std::min(count, length_ - position_);
  char* out = new (std::nothrow) char[std::size_t{got} + (addNul ? 1 : 0)];
  if (!out) return nullptr;
  if (got > 0) std::memcpy(out, data_ + position_, got);
  if (addNul) out[got] = '\0';
  position_ += got;
  if (gotCount) *gotCount = static_cast<int>(got);
  return out;
}

std::int32_t CDW_BitReader::ReadBits(unsigned count, bool isSigned) {
  count = std::min(count, 32u);
  if (count == 0) return 0;
  std::uint32_t field = 0;
  // Byte A5 is 10100101: a 3-bit read gives 101 = 5, the following 5-bit read 00101 = 5. Past the
  // end, zeros are shifted in and the position stays.
  for (unsigned i = 0; i < count; ++i) {
    if (bitIndex_ == 8) AlignToByte();
    unsigned bit = 0;
    if (position_ >= length_ && fileLength_ != 0) ReadMore();
    if (position_ < length_) {
      bit = (data_[position_] >> (7 - bitIndex_)) & 1u;
      ++bitIndex_;
    }
    field = (field << 1) | bit;
  }
  std::int64_t value = field;
  // Two's complement: the 4 bits 1110 are 14, and 14 - 16 = -2. A count of 32 needs the 64-bit
  // arithmetic.
  if (isSigned && ((field >> (count - 1)) & 1u)) value -= std::int64_t{1} << count;
  return static_cast<std::int32_t>(value);
}

// The length has the subclass's byte order, through ReadUInt16. A zero length makes ReadBytes
// return null, which becomes an empty text.
int CDW_BitReader::ReadString16(CDW_String& text) {
  const std::uint16_t length = ReadUInt16();
  int got = 0;
  std::unique_ptr<char[]> bytes(ReadBytes(length, &got, true));
  text.SetText(bytes ? bytes.get() : "");
  return length;
}

int CDW_BitReader::ReadString8(CDW_String& text) {
  const unsigned char length = ReadUInt8();
  int got = 0;
  std::unique_ptr<char[]> bytes(ReadBytes(length, &got, true));
  text.SetText(bytes ? bytes.get() : "");
  return length;
}

namespace {

// Starts at the last byte, so 34 12 gives 12, then 1234 hex. Shifting makes the result independent
// of the machine's own byte order.
template <typename T>
T LittleEndian(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = (value << 8) | bytes[i];
  return static_cast<T>(value);
}

}  // namespace

std::uint32_t CDW_BitReaderLittleEndian::ReadUInt32() {
  const unsigned char* bytes = TakeBytes(4);
  return bytes ? LittleEndian<std::uint32_t>(bytes) : 0;
}

std::uint16_t CDW_BitReaderLittleEndian::ReadUInt16() {
  const unsigned char* bytes = TakeBytes(2);
  return bytes ? LittleEndian<std::uint16_t>(bytes) : 0;
}

float CDW_BitReaderLittleEndian::ReadFloat() {
  const unsigned char* bytes = TakeBytes(4);
  if (!bytes) return 0.0f;
  const std::uint32_t bits = LittleEndian<std::uint32_t>(bytes);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double CDW_BitReaderLittleEndian::ReadDouble() {
  const unsigned char* bytes = TakeBytes(8);
  if (!bytes) return 0.0;
  const std::uint64_t bits = LittleEndian<std::uint64_t>(bytes);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
