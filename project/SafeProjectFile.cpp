#include "project/SafeProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

TDW_SafeProjectFile::~TDW_SafeProjectFile() {
  if (!committed_ && !temporary_.empty()) {
    writer_.Close();
    ::unlink(temporary_.c_str());
  }
}

bool TDW_SafeProjectFile::Begin(const CDW_FilePath& target) {
  target_ = target;
  const std::string& text = target.GetPosixText();
  if (text.empty() || text.back() == '/') return false;
  const std::string folder = target.GetParentPathText(true);
  std::string pattern = folder + "." + target.GetFileNameText(false) + ".saving-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  // The new file gets the target's permissions, or those of a new file under the umask.
  struct stat info {};
  mode_t mode;
  if (::stat(text.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  temporary_ = name.data();
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  if (!writer_.Open(CDW_FilePath(temporary_.c_str()), options, true)) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  return true;
}

bool TDW_SafeProjectFile::Commit() {
  if (temporary_.empty()) return false;
  if (!writer_.Close()) return false;
  const int fd = ::open(temporary_.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return false;
  if (std::rename(temporary_.c_str(), target_.GetPosixText().c_str()) != 0) return false;
  committed_ = true;
  return true;
}
