#include "formats/pdf/PdfReaderModule.h"

#include <dlfcn.h>

#include <cstdio>

#include "formats/pdf/TDW_PdfReaderCalls.h"
#include "platform/SpecialFolders.h"

// Programs that link the reader in define the entry point; the program itself does not, and
// loads it from its module.
#pragma weak KoltPdfReaderCalls

std::vector<std::string> PdfReaderModulePlaces(const std::string& executable) {
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string folder = executable.substr(0, slash);
  return {folder + "/../lib/koltbeam/" + kPdfReaderModuleName, folder + "/" + kPdfReaderModuleName};
}

const TDW_PdfReaderCalls* LoadPdfReaderModule(const std::string& path, std::string& error) {
  // RTLD_NOW: a symbol the program does not give is an error here, not a crash in the middle of
  // an import. RTLD_LOCAL: nothing loaded later binds to the module's symbols.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : path + ": cannot be loaded";
    return nullptr;
  }
  using Entry = const TDW_PdfReaderCalls* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, kPdfReaderEntryName));
  const TDW_PdfReaderCalls* calls = entry != nullptr ? entry() : nullptr;
  if (calls == nullptr || calls->version != kPdfReaderCallsVersion || calls->countPages == nullptr ||
      calls->importPage == nullptr) {
    error = path + (entry == nullptr ? ": no PDF reader entry point" : ": a PDF reader of another version");
    dlclose(module);
    return nullptr;
  }
  return calls;
}

namespace {

const TDW_PdfReaderCalls* FindPdfReader() {
  if (&KoltPdfReaderCalls != nullptr) return KoltPdfReaderCalls();
  std::string executable, reasons;
  if (!GetProcessExecutablePath(executable)) reasons = "the program's own file cannot be read";
  for (const std::string& place : PdfReaderModulePlaces(executable)) {
    std::string error;
    if (const TDW_PdfReaderCalls* calls = LoadPdfReaderModule(place, error)) return calls;
    reasons += (reasons.empty() ? "" : "; ") + error;
  }
  std::fprintf(stderr, "koltbeam: PDF files cannot be read: %s\n", reasons.c_str());
  return nullptr;
}

}  // namespace

const TDW_PdfReaderCalls* PdfReader() {
  static const TDW_PdfReaderCalls* const reader = FindPdfReader();
  return reader;
}
