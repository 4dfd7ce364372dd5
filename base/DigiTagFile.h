// The tagged layout shared by every digital file (fonts, designs, patterns, bundles).
//
// Layout (little-endian): a five-byte magic naming the kind of file; uint32 version (1); uint32 tag
// count (at most kMaxDigiTags); per tag uint32 type, uint32 offset, uint32 length, the offset
// counted from the digital file's first byte. Every offset, length and count is checked against the
// bytes before anything is read or allocated. Main thread only; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CDW_String.h"

class CDW_FilePath;

// The key store of protected digital files that the main window holds: the reading context of
// digital files. Unprotected content needs nothing from it.
struct TDW_DigiKeyStore {};

inline constexpr std::uint32_t kDigiFileVersion = 1;
inline constexpr std::uint32_t kMaxDigiTags = 64;
inline constexpr std::uint32_t kMaxDigiText = 64 * 1024;
inline constexpr std::int64_t kMaxDigiFileSize = 256LL * 1024 * 1024;

// A bounds-checked little-endian reader over one byte range; every read answers false instead of
// running past the end.
class CDW_DigiByteCursor {
 public:
  CDW_DigiByteCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U8(std::uint8_t& v);
  bool U32(std::uint32_t& v);
  // uint32 byte length, then UTF-8 bytes (made valid); longer than kMaxDigiText is refused.
  bool Text(CDW_String& out);
  const std::uint8_t* Here() const { return data_ + pos_; }
  std::size_t Left() const { return size_ - pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct TDW_DigiTag {
  std::uint32_t type = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// The tag table of a digital file held in memory.
class CDW_DigiTagTable {
 public:
  // False unless the bytes start with the magic, the version is known, the count is within
  // kMaxDigiTags and every tag lies inside the bytes.
  bool Parse(const std::uint8_t* data, std::size_t size, const char (&magic)[5]);
  const std::vector<TDW_DigiTag>& GetTags() const { return tags_; }

 private:
  std::vector<TDW_DigiTag> tags_;
};

// True when the magic of a digital file starts the bytes.
bool HasDigiMagic(const std::uint8_t* data, std::size_t size, const char (&magic)[5]);

// Reads the regular file at path whole. False (out emptied) for a missing or non-regular file, an
// empty file, one larger than maxSize, or a short read.
bool ReadDigiFileBytes(const CDW_FilePath& path, std::int64_t maxSize, std::vector<std::uint8_t>& out);
// Reads length bytes at offset of the regular file at path; false (out emptied) when the range
// does not lie inside the file or is larger than maxSize.
bool ReadDigiFileRange(const CDW_FilePath& path, std::uint64_t offset, std::uint64_t length, std::int64_t maxSize,
                       std::vector<std::uint8_t>& out);

// Writing the layout (publishing and tests): appends little-endian numbers and texts.
void PutDigiU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void PutDigiText(std::vector<std::uint8_t>& out, const char* text);
// The bytes of a digital file: magic, version, table, then the tag bodies in the given order.
std::vector<std::uint8_t> BuildDigiFile(const char (&magic)[5], const std::vector<std::uint32_t>& types,
                                        const std::vector<std::vector<std::uint8_t>>& bodies);
