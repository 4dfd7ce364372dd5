// Packing through minizip's zip writer.
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "base/ZipArchive.h"

namespace {

constexpr std::size_t kPackBufferSize = 65536;
constexpr int kUtf8NamesFlag = 1 << 11;  // general purpose bit 11: names are UTF-8

// The file's modification time as the entry's date (local time, as zip readers show it).
void SetEntryDate(const std::string& path, zip_fileinfo& info) {
  info = zip_fileinfo{};
  struct stat st;
  std::tm local{};
  if (stat(path.c_str(), &st) != 0 || localtime_r(&st.st_mtime, &local) == nullptr) return;
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

// Adds one file as a deflated entry under its own name; false when it cannot be read completely
// or the writer fails.
bool AddFile(zipFile archive, const CDW_FilePath& path, char* buffer) {
  FILE* source = OpenFile(path, "rb");
  if (source == nullptr) return false;
  const std::string name = path.GetFileNameText(false);
  zip_fileinfo info;
  SetEntryDate(path.GetPathText(kPathStylePOSIX), info);
  struct stat st;
  const bool large = fstat(fileno(source), &st) == 0 && st.st_size >= 0xFFFFFFFFLL;
  bool ok = zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NamesFlag,
                                    large ? 1 : 0) == ZIP_OK;
  if (ok) {
    for (;;) {
      const std::size_t read = std::fread(buffer, 1, kPackBufferSize, source);
      if (read > 0 && zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(read)) != ZIP_OK) {
        ok = false;
        break;
      }
      if (read < kPackBufferSize) {
        ok = !std::ferror(source);  // a folder or an I/O error is no complete file
        break;
      }
    }
    ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
  }
  std::fclose(source);
  return ok;
}

}  // namespace

bool CreateZipArchive(const std::vector<CDW_FilePath*>& files, const CDW_FilePath& archive) {
  const std::string archiveText = archive.GetPathText(kPathStylePOSIX);
  if (archiveText.empty()) return false;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPackBufferSize]);
  if (!buffer) return false;
  zipFile zip = zipOpen64(archiveText.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool allAdded = true;
  for (const CDW_FilePath* file : files) {
    // A file that is missing or unreadable does not stop the others but fails the whole.
    if (file == nullptr || !AddFile(zip, *file, buffer.get())) allAdded = false;
  }
  return zipClose(zip, nullptr) == ZIP_OK && allAdded;
}
