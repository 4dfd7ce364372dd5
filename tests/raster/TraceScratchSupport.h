// Helpers for the tests of the tracers' scratch files: what a folder holds, a private TMPDIR for
// one test, and a file-size limit that makes writes fail the way a full disk does.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PrivateTemporaryFolder.h"
#include "tests/support/TempDir.h"

namespace tracetest {

// The names in a folder (not "." and ".."), sorted; empty for a missing folder.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every regular file or link below a folder, as paths relative to it.
inline std::vector<std::string> FilesBelow(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> out;
  for (const std::string& name : FolderEntries(folder)) {
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      for (std::string& inner : FilesBelow(path, prefix + name + "/")) out.push_back(std::move(inner));
    } else {
      out.push_back(prefix + name);
    }
  }
  return out;
}

// While alive, regular files cannot grow beyond the limit: a write past it fails with EFBIG
// instead of raising SIGXFSZ. Pipes (the test's output) are not affected.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// The temporary-items folder pointed at a folder of the test's own, with the tracers' working
// folder under it.
class PrivateTemporaryFolder : public kolt::test::PrivateTemporaryFolder {
 public:
  std::string WorkFolder() const {
    return Dir().File("koltbeam-" + std::to_string(getuid())) + "/trace-" + std::to_string(getpid());
  }
};

}  // namespace tracetest
