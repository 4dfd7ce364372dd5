#include "base/xml/CDW_XmlWriterMemory.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Clears a buffer that may have held private data before it goes back to the heap.
void Wipe(char* buffer, std::size_t size) {
  if (buffer && size > 0) explicit_bzero(buffer, size);
}

}  // namespace

CDW_XmlWriterMemory::~CDW_XmlWriterMemory() { FreeBuffer(); }

void CDW_XmlWriterMemory::FreeBuffer() {
  Wipe(buffer_, capacity_);
  delete[] buffer_;
  buffer_ = nullptr;
  capacity_ = 0;
  used_ = 0;
}

bool CDW_XmlWriterMemory::Open(const CDW_FilePath&, const TDW_XmlFileOptions&, bool) { return false; }

bool CDW_XmlWriterMemory::OpenMemory(const TDW_XmlFileOptions& options) {
  FreeBuffer();
  failed_ = false;
  buffer_ = new (std::nothrow) char[kGrowthStep];
  if (!buffer_) {
    failed_ = true;
    return false;
  }
  capacity_ = kGrowthStep;
  CopyOptions(options);
  if (header_) WriteRaw(xmlDeclaration_ ? "<?xml version=\"1.0\" ?>\n" : "<xml version=\"1.0\">\n");
  return true;
}

bool CDW_XmlWriterMemory::Close() {
  if (!buffer_) return !failed_;  // nothing opened, or OpenMemory ran out of memory
  WriteRaw(header_ && !xmlDeclaration_ ? "\n</xml>\n" : "\n");
  std::memset(buffer_ + used_, 0, capacity_ - used_);
  return !failed_;
}

void CDW_XmlWriterMemory::WriteCharCode(long value) {
  const auto code = static_cast<unsigned char>(value & 0xFF);
  if (code == 0) return;
  if (code < 0x80) {
    const char c = static_cast<char>(code);
    Emit(&c, 1);
    return;
  }
  // The character U+0080..U+00FF in UTF-8, so that the output stays valid UTF-8.
  const char encoded[2] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
  Emit(encoded, 2);
}

// Geometric growth (at least doubling) keeps large outputs linear in time; the step of the
// needed size plus kGrowthStep keeps small ones to one or two allocations.
bool CDW_XmlWriterMemory::Grow(std::size_t needed) {
  std::size_t capacity = capacity_ + needed + kGrowthStep;
  if (capacity < 2 * capacity_) capacity = 2 * capacity_;
  if (capacity > static_cast<std::size_t>(INT_MAX)) capacity = static_cast<std::size_t>(INT_MAX);
  if (capacity < used_ + needed) return false;
  char* grown = new (std::nothrow) char[capacity];
  if (!grown) return false;
  std::memcpy(grown, buffer_, used_);
  Wipe(buffer_, capacity_);
  delete[] buffer_;
  buffer_ = grown;
  capacity_ = capacity;
  return true;
}

void CDW_XmlWriterMemory::Emit(const char* bytes, std::size_t length) {
  if (!buffer_ || failed_ || length == 0) return;
  if (capacity_ - used_ < length && !Grow(length)) {
    failed_ = true;
    return;
  }
  std::memcpy(buffer_ + used_, bytes, length);
  used_ += length;
}
