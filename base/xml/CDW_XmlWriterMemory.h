// XML writer that collects its output in memory instead of a file.
#pragma once

#include <cstddef>

#include "base/xml/CDW_XmlWriter.h"

// Calling order: OpenMemory, writes, Close, then GetLength and GetBuffer. Output before
// OpenMemory is dropped. The buffer is wiped with zero bytes before it is freed.
class CDW_XmlWriterMemory : public CDW_XmlWriter {
 public:
  CDW_XmlWriterMemory() = default;
  ~CDW_XmlWriterMemory() override;

  // Memory output starts with OpenMemory; opening a file is refused.
  bool Open(const CDW_FilePath& path, const TDW_XmlFileOptions& options, bool replace) override;
  // Starts a new buffer (wiping the old one) and writes the memory header: <?xml version="1.0" ?>
  // or <xml version="1.0"> and a line feed, as the options ask. False when out of memory.
  bool OpenMemory(const TDW_XmlFileOptions& options);
  // Appends the end text and zero-fills the free rest; the buffer stays readable. False when
  // output was lost (out of memory, a null raw text). True when nothing was opened.
  bool Close() override;
  // Appends the character with this code (its low byte; 0 appends nothing).
  void WriteCharCode(long value) override;

  int GetLength() const { return static_cast<int>(used_); }
  // Valid until the next OpenMemory or the destructor. Not NUL-terminated before Close.
  const char* GetBuffer() const { return buffer_; }
  int GetCapacity() const { return static_cast<int>(capacity_); }

  static constexpr std::size_t kGrowthStep = 1024000;

 protected:
  void Emit(const char* bytes, std::size_t length) override;
  void MarkFailed() override { failed_ = true; }

 private:
  void FreeBuffer();
  bool Grow(std::size_t needed);

  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  bool failed_ = false;
};
