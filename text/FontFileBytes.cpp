#include "text/FontFileBytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "base/CDW_FilePath.h"

bool ReadWholeFontFile(const CDW_FilePath& path, std::int64_t maxSize, std::vector<std::uint8_t>& out) {
  out.clear();
  const std::string text = path.GetPathText();
  if (text.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(text.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  // The size comes from the open file itself, so a file swapped after the check is not misread.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size <= 0 || info.st_size > maxSize) return false;
  out.resize(static_cast<std::size_t>(info.st_size));
  if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}
