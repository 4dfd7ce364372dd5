/*
 * Keeps a run's files in one scratch folder per process, created by the first call that needs a
 * path, and aborts the process when a checked condition is false.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kolt::fuzz {

namespace {

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const std::string& folder = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kolt-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit(RemoveScratch);
    return pattern;
  }());
  return folder;
}

std::string WriteInputFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {};
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // fclose flushes buffered bytes, so its failure counts as a failed write; calling it first also
  // closes the file after a short write.
  if (std::fclose(file) != 0 || !written) return {};
  return path;
}

std::string FreshFolder(const char* name) {
  const std::string path = ScratchFolder() + "/" + name;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directories(path, ignored);
  return path;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "contract broken: %s\n", what);
  // abort skips the exit handlers, so the scratch folder stays on disk with the input files
  // written to it.
  std::abort();
}

}  // namespace kolt::fuzz
