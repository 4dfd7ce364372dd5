/*
 * Creates a file on opening and streams raw text into it. Errors gather in the state of the one
 * stream until Close reads them.
 */
#include "base/CDW_FileWriter.h"

namespace {

// Packs four letters with the first in the highest byte: "TEXT" becomes 0x54455854.
constexpr OSType FourCharCode(const char (&code)[5]) {
  return (OSType(std::uint8_t(code[0])) << 24) | (OSType(std::uint8_t(code[1])) << 16) |
         (OSType(std::uint8_t(code[2])) << 8) | OSType(std::uint8_t(code[3]));
}

}  // namespace

CDW_FileWriter::~CDW_FileWriter() { Close(); }

bool CDW_FileWriter::Open(const CDW_FilePath& path, const TDW_FileCreateInfo* options,
                          bool replace) {
  TDW_FileCreateInfo textFile;
  if (options == nullptr) {
    InitFileCreateInfo(textFile);
    textFile.fileType = FourCharCode("TEXT");
    textFile.creator = FourCharCode("ttex");
    options = &textFile;
  }
  // The result for a file still open is dropped here; a caller who needs it calls Close before.
  Close();
  CDW_FilePath target(path);
  if (!target.CreateFile(options, replace)) return false;
  stream_.clear();
  return target.OpenStream(stream_, std::ios::out | std::ios::binary | std::ios::trunc);
}

bool CDW_FileWriter::Close() {
  if (!stream_.is_open()) return true;
  // Buffered text goes out here, so a failed write shows in the state read next.
  stream_.flush();
  const bool written = static_cast<bool>(stream_);
  stream_.close();  // a failed close sets the fail state
  return written && !stream_.fail();
}

CDW_FileWriter& CDW_FileWriter::WriteText(const char* text) {
  if (text == nullptr)
    stream_.setstate(std::ios::badbit);
  else
    stream_ << text;
  return *this;
}
