// The files of the undo history: written whole from memory, gzip-compressed once they are big
// enough for it to pay, read back whichever way they were written.
//
// A full disk is told apart from other failures, so that the history can make room and try again.
//
// Any thread; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolt_step_file {

// Below this many bytes a file is written as it is: compressing it would save next to nothing.
constexpr std::size_t kCompressFrom = 64 * 1024;
// The most bytes a file is read back as (inflated or not).
constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

struct WriteResult {
  bool written = false;
  int error = 0;               // errno of the failed step
  std::uint64_t fileBytes = 0;  // the file's size on disk
};

// Replaces the file at path (mode 0600, never through a link) with the bytes, compressed from
// kCompressFrom on. A failed write leaves no file behind.
WriteResult WriteBytes(const std::string& path, const char* data, std::size_t length);
// The file's bytes, inflated when it is compressed. False when it is missing, larger than
// kMaxBytes, or damaged.
bool ReadBytes(const std::string& path, std::string& out);
// True for the errors of a disk (or the user's quota) that is full.
bool IsDiskFull(int error);

}  // namespace kolt_step_file
