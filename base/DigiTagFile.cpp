/*
 * Reads and builds tagged files: five magic bytes, a version, a count, a table of 12-byte entries
 * and then the bodies, with numbers in little-endian order. The file readers load a whole file or
 * one range into a vector, and the table parser walks such bytes with a cursor that refuses to
 * read past the end. Counts and lengths found in the data are compared with the bytes present
 * before they are used.
 */
#include "base/DigiTagFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"

namespace {

// The caller's handle owns the open file and closes it through its deleter, also when a later
// check here fails.
bool DigiTagOpenRegular(const CDW_FilePath& path, std::unique_ptr<FILE, int (*)(FILE*)>& file, std::uint64_t& size) {
  const std::string text = path.GetPathText();
  if (text.empty()) return false;
  file.reset(std::fopen(text.c_str(), "rb"));
  if (!file) return false;
  // The size comes from the open file itself, so a file swapped after a check is not misread.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

}  // namespace

bool CDW_DigiByteCursor::U8(std::uint8_t& v) {
  if (size_ - pos_ < 1) return false;
  v = data_[pos_++];
  return true;
}

bool CDW_DigiByteCursor::U32(std::uint32_t& v) {
  // Comparing what is left, instead of pos_ + 4 with size_, avoids a sum that could overflow.
  if (size_ - pos_ < 4) return false;
  // The lowest byte comes first: 01 02 00 00 reads as 513.
  v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return true;
}

bool CDW_DigiByteCursor::Text(CDW_String& out) {
  std::uint32_t length = 0;
  if (!U32(length) || length > kMaxDigiText || size_ - pos_ < length) return false;
  out.SetText(MakeValidUtf8(reinterpret_cast<const char*>(data_ + pos_), length).c_str());
  // Advances by the stored byte count, whatever length the converted text has, so the next field
  // is found.
  pos_ += length;
  return true;
}

bool HasDigiMagic(const std::uint8_t* data, std::size_t size, const char (&magic)[5]) {
  // magic is a reference to an array, so sizeof gives 5; a four-letter literal is compared with
  // its terminating NUL.
  return data != nullptr && size >= sizeof magic && std::memcmp(data, magic, sizeof magic) == 0;
}

bool CDW_DigiTagTable::Parse(const std::uint8_t* data, std::size_t size, const char (&magic)[5]) {
  // Cleared first and filled only after every entry has passed, so a failed parse leaves an empty
  // table.
  tags_.clear();
  if (!HasDigiMagic(data, size, magic)) return false;
  CDW_DigiByteCursor table(data + sizeof magic, size - sizeof magic);
  std::uint32_t version = 0, count = 0;
  if (!table.U32(version) || version != kDigiFileVersion || !table.U32(count) || count > kMaxDigiTags) return false;
  // Checked before the vector is allocated, and by division so that nothing overflows: 30 bytes
  // left hold 2 entries, so a count of 3 is refused.
  if (table.Left() / 12 < count) return false;
  std::vector<TDW_DigiTag> tags(count);
  for (TDW_DigiTag& tag : tags) {
    if (!table.U32(tag.type) || !table.U32(tag.offset) || !table.U32(tag.length)) return false;
    // Offsets count from the start of the data, magic included. Testing the offset first keeps the
    // subtraction from wrapping.
    if (tag.offset > size || tag.length > size - tag.offset) return false;
  }
  tags_ = std::move(tags);
  return true;
}

bool ReadDigiFileBytes(const CDW_FilePath& path, std::int64_t maxSize, std::vector<std::uint8_t>& out) {
  out.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(nullptr, &std::fclose);
  std::uint64_t size = 0;
  if (!DigiTagOpenRegular(path, file, size)) return false;
  if (size == 0 || size > static_cast<std::uint64_t>(maxSize)) return false;
  out.resize(static_cast<std::size_t>(size));
  // A file that shrank since its size was taken gives a short read; the partial bytes are dropped.
  if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

bool ReadDigiFileRange(const CDW_FilePath& path, std::uint64_t offset, std::uint64_t length, std::int64_t maxSize,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(nullptr, &std::fclose);
  std::uint64_t size = 0;
  if (!DigiTagOpenRegular(path, file, size)) return false;
  // maxSize limits the range, not the file. In a 100-byte file, offset 90 with length 20 is
  // refused, since only 10 bytes follow.
  if (length == 0 || length > static_cast<std::uint64_t>(maxSize) || offset > size || length > size - offset) {
    return false;
  }
  if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  out.resize(static_cast<std::size_t>(length));
  if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

void PutDigiU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutDigiText(std::vector<std::uint8_t>& out, const char* text) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  PutDigiU32(out, static_cast<std::uint32_t>(length));
  if (length > 0) out.insert(out.end(), text, text + length);
}

std::vector<std::uint8_t> BuildDigiFile(const char (&magic)[5], const std::vector<std::uint32_t>& types,
                                        const std::vector<std::vector<std::uint8_t>>& bodies) {
  std::vector<std::uint8_t> out(magic, magic + sizeof magic);
  const std::size_t count = types.size() < bodies.size() ? types.size() : bodies.size();
  PutDigiU32(out, kDigiFileVersion);
  PutDigiU32(out, static_cast<std::uint32_t>(count));
  // out holds 13 bytes here, so with two entries the first body starts at 13 + 24 = 37.
  std::uint32_t offset = static_cast<std::uint32_t>(out.size() + 12 * count);
  for (std::size_t i = 0; i < count; ++i) {
    PutDigiU32(out, types[i]);
    PutDigiU32(out, offset);
    PutDigiU32(out, static_cast<std::uint32_t>(bodies[i].size()));
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  // Bodies must follow in table order without gaps, as the offsets written above assume.
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), bodies[i].begin(), bodies[i].end());
  return out;
}
