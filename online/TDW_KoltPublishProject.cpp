/*
 * Turns picture files into digital pattern files in a chosen folder. AddImageItem queues a source
 * with its title, SetCategory and SetAuthor stamp the items queued so far, and WriteItems then
 * handles them one by one. For each item the bytes are read, checked by a full decode, wrapped
 * with the header texts and written under a free name. The outcome is left in the item's error and
 * written fields, so one failed item does not stop the others.
 */
#include "online/TDW_KoltPublishProject.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/DigiTagFile.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

constexpr std::int32_t kPublishPictureJpeg = 2;
constexpr std::int32_t kPublishPicturePng = 3;
// Numbered names tried before a folder counts as not taking the file.
constexpr int kPublishMaxNameTries = 1000;

// A write may take only part of the bytes, so the loop resumes at the first unwritten one. An
// interrupted call is retried, while a result of zero counts as failure because it would otherwise
// loop forever.
bool PublishWriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new file "<stem>.koltpat" (or "<stem> <n>.koltpat") in the folder and writes the
// bytes; an existing file is never opened. A short write removes what it made.
bool PublishWriteNewFile(const CDW_FilePath& folder, const std::string& stem, const std::vector<std::uint8_t>& bytes,
                         CDW_FilePath& written) {
  for (int n = 1; n <= kPublishMaxNameTries; ++n) {
    // For the stem "Rose" the names tried are "Rose.koltpat", "Rose 2.koltpat", and so on up to
    // "Rose 1000.koltpat".
    const std::string name = (n == 1 ? stem : stem + " " + std::to_string(n)) + ".koltpat";
    CDW_FilePath target;
    if (!target.SetToFolderItem(name.c_str(), folder)) return false;
    const std::string text = target.GetPathText();
    // O_EXCL makes the existence test and the creation a single step, so a file that appears in
    // between is not overwritten.
    const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool ok = PublishWriteAll(fd, bytes);
    // The close stands first in the condition so that it also runs after a failed write; it can
    // itself report a late write error.
    if (::close(fd) != 0 || !ok) {
      ::unlink(text.c_str());
      return false;
    }
    written = target;
    return true;
  }
  return false;
}

}  // namespace

void TDW_KoltPublishProject::AddImageItem(const CDW_FilePath& picture) {
  TDW_KoltPublishProjectItem item;
  item.source = picture;
  item.title.SetText(picture.GetFileNameText(true).c_str());
  items_.push_back(std::move(item));
}

// Only items already in the list are touched, so this belongs after the AddImageItem calls.
void TDW_KoltPublishProject::SetCategory(const char* text) {
  for (TDW_KoltPublishProjectItem& item : items_) item.category.SetText(text != nullptr ? text : "");
}

void TDW_KoltPublishProject::SetAuthor(const char* text) {
  for (TDW_KoltPublishProjectItem& item : items_) item.author.SetText(text != nullptr ? text : "");
}

std::int32_t TDW_KoltPublishProject::CheckPicture(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) {
    CDW_ImagePng png;
    return png.DecodePng(bytes.data(), bytes.size(), 0) ? kPublishPicturePng : 0;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    CDW_ImageJpg jpeg;
    return jpeg.DecodeFromMemory(bytes.data(), bytes.size()) ? kPublishPictureJpeg : 0;
  }
  return 0;
}

bool TDW_KoltPublishProject::WritePatternItem(TDW_KoltPublishProjectItem& item, const CDW_FilePath& folder) {
  std::vector<std::uint8_t> picture;
  if (!ReadDigiFileBytes(item.source, kMaxPictureBytes, picture)) {
    item.error = kPublishErrorUnreadable;
    return false;
  }
  const std::int32_t kind = CheckPicture(picture);
  if (kind == 0) {
    item.error = kPublishErrorNotPicture;
    return false;
  }
  CDW_KoltDigiPattern patternKind;
  CDW_KoltDigiFileWriter writer;
  // The writer keeps a pointer to patternKind, so that local must live until Build has run.
  writer.kind = &patternKind;
  writer.header.title = item.title;
  writer.header.artist = item.author;
  writer.header.category = item.category;
  writer.patternKind = kind;
  writer.pattern = std::move(picture);
  std::string stem = item.title.GetText() != nullptr ? item.title.GetText() : "";
  // A leading dot would make the file hidden: ".rose" becomes "Pattern.rose" and an empty title
  // "Pattern". The title in the header stays as it is.
  if (stem.empty() || stem[0] == '.') stem = "Pattern" + stem;
  if (!PublishWriteNewFile(folder, stem, writer.Build(), item.written)) {
    item.error = kPublishErrorWrite;
    return false;
  }
  return true;
}

int TDW_KoltPublishProject::WriteItems(const CDW_FilePath& folder, std::uint32_t outputFlags) {
  int written = 0;
  for (TDW_KoltPublishProjectItem& item : items_) {
    // Results of an earlier run are reset first, so both fields describe this run only.
    item.written = CDW_FilePath();
    item.error = kPublishErrorNone;
    if ((outputFlags & kOutputPatternFiles) == 0) {
      item.error = kPublishErrorNotWritten;
      continue;
    }
    if (WritePatternItem(item, folder)) ++written;
  }
  return written;
}
