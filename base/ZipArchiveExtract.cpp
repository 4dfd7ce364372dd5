// Unpacking. Paths inside the destination are always built from the destination's own path;
// the process's current folder is never touched.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/ZipArchive.h"
#include "base/ZipArchiveDetail.h"

namespace {

constexpr std::size_t kExtractBufferSize = 16384;
constexpr std::size_t kMaxComponentLength = 255;  // bytes of one file-system name

enum class NameKind { kUsable, kHostile, kBad };

// Splits an entry name at '/' and '\' into the components to create. Empty and "." components
// are dropped; an absolute name or a ".." component makes the name hostile (skipped whole).
// folderEntry tells whether the name ends in a separator.
NameKind SplitEntryName(const std::string& name, std::vector<std::string>& parts,
                        bool& folderEntry) {
  parts.clear();
  folderEntry = false;
  if (name.find('\0') != std::string::npos) return NameKind::kBad;
  if (name.empty()) return NameKind::kUsable;
  if (name[0] == '/' || name[0] == '\\') return NameKind::kHostile;
  std::string part;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const bool end = i == name.size();
    if (!end && name[i] != '/' && name[i] != '\\') {
      part += name[i];
      continue;
    }
    if (part == "..") return NameKind::kHostile;
    if (part.size() > kMaxComponentLength) return NameKind::kBad;
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end) folderEntry = part.empty() || part == ".";
    part.clear();
  }
  return NameKind::kUsable;
}

// Creates (or enters) each folder of parts[0, count) below folder; current ends at the deepest.
bool MakeFolders(const CDW_FilePath& folder, const std::vector<std::string>& parts,
                 std::size_t count, CDW_FilePath& current) {
  current = folder;
  for (std::size_t i = 0; i < count; ++i) {
    CDW_FilePath next;
    next.SetToFolderItem(parts[i].c_str(), current);
    if (next.CheckExists()) {
      if (!next.IsFolder()) return false;
    } else if (!next.CreateFolder()) {
      return false;
    }
    current = next;
  }
  return true;
}

// Copies the open entry into file; the byte count is checked against both limits as it grows.
int CopyEntryData(unzFile archive, FILE* file, std::uint64_t limit, std::uint64_t& written) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kExtractBufferSize]);
  if (!buffer) return UNZ_INTERNALERROR;
  for (;;) {
    const int read = unzReadCurrentFile(archive, buffer.get(), kExtractBufferSize);
    if (read < 0) return read;
    if (read == 0) return UNZ_OK;
    if (written + static_cast<std::uint64_t>(read) > limit) return kZipEntryTooLarge;
    if (std::fwrite(buffer.get(), 1, static_cast<std::size_t>(read), file) !=
        static_cast<std::size_t>(read))
      return -1;
    written += static_cast<std::uint64_t>(read);
  }
}

// Writes the current entry's data to target; on any failure the partial file is removed.
int WriteEntryFile(unzFile archive, CDW_FilePath& target, std::uint64_t limit,
                   std::uint64_t& written) {
  int result = unzOpenCurrentFile(archive);
  if (result != UNZ_OK) return result;
  FILE* file = nullptr;
  if (target.CreateFile(nullptr, true)) file = OpenFile(target, "wb");
  if (file == nullptr) {
    unzCloseCurrentFile(archive);
    return UNZ_ERRNO;
  }
  result = CopyEntryData(archive, file, limit, written);
  if (std::fclose(file) != 0 && result == UNZ_OK) result = -1;
  const int closed = unzCloseCurrentFile(archive);  // the checksum is verified here
  if (result == UNZ_OK) result = closed;
  if (result != UNZ_OK) target.DeleteFile(true);
  return result;
}

}  // namespace

int ExtractZipEntry(unzFile archive, const CDW_FilePath& folder, bool overwrite,
                    ZipExtractLimits* budget) {
  if (archive == nullptr) return UNZ_PARAMERROR;
  unz_file_info64 info;
  std::string name;
  int result = kolt::zip_detail::ReadCurrentEntry(archive, info, name);
  if (result != UNZ_OK) return result;

  std::vector<std::string> parts;
  bool folderEntry = false;
  switch (SplitEntryName(name, parts, folderEntry)) {
    case NameKind::kHostile: return UNZ_OK;  // skipped: it would land outside the folder
    case NameKind::kBad: return kZipEntryBadName;
    case NameKind::kUsable: break;
  }
  if (parts.empty()) return UNZ_OK;  // the destination folder itself

  CDW_FilePath current;
  if (!MakeFolders(folder, parts, folderEntry ? parts.size() : parts.size() - 1, current))
    return UNZ_ERRNO;
  if (folderEntry) return UNZ_OK;

  CDW_FilePath target;
  target.SetToFolderItem(parts.back().c_str(), current);
  if (target.Exists() && !overwrite) return UNZ_OK;  // the existing file stays

  ZipExtractLimits limits = budget ? *budget : kZipExtractLimits;
  const std::uint64_t limit =
      limits.maxEntryBytes < limits.maxTotalBytes ? limits.maxEntryBytes : limits.maxTotalBytes;
  if (info.uncompressed_size > limit) return kZipEntryTooLarge;  // refused before writing
  std::uint64_t written = 0;
  result = WriteEntryFile(archive, target, limit, written);
  if (budget != nullptr)
    budget->maxTotalBytes -= written < budget->maxTotalBytes ? written : budget->maxTotalBytes;
  return result;
}

bool ExtractZipArchive(const CDW_FilePath& archive, const CDW_FilePath& folder, int flags) {
  return ExtractZipArchive(archive, folder, flags, kZipExtractLimits);
}

bool ExtractZipArchive(const CDW_FilePath& archive, const CDW_FilePath& folder, int flags,
                       const ZipExtractLimits& limits) {
  unzFile file = kolt::zip_detail::OpenArchive(archive);
  if (file == nullptr) return false;
  unz_global_info64 global;
  bool ok = folder.IsFolder() && unzGetGlobalInfo64(file, &global) == UNZ_OK;
  ZipExtractLimits budget = limits;
  int step = UNZ_END_OF_LIST_OF_FILE;
  if (ok && global.number_entry > 0) step = unzGoToFirstFile(file);
  while (ok && step == UNZ_OK) {
    ok = ExtractZipEntry(file, folder, (flags & kZipOverwrite) != 0, &budget) == UNZ_OK;
    if (ok) step = unzGoToNextFile(file);
  }
  if (step != UNZ_OK && step != UNZ_END_OF_LIST_OF_FILE) ok = false;
  return unzClose(file) == UNZ_OK && ok;
}
