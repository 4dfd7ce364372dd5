// The calls of the PDF reader (the content interpreter and the page importer over the PDF
// library). The program loads them from its reader module on the first PDF it reads, so the PDF
// library and what only it needs are not loaded at every start; tests and tools link them in.
#pragma once

#include <atomic>
#include <cstdint>

class CDW_FilePath;
class CDW_KoltObject;

struct TDW_PdfReaderCalls {
  // Checked by the loader: a module of another build of the program is not used.
  std::uint32_t version;
  // The number of pages, 0 when the file cannot be loaded.
  int (*countPages)(const CDW_FilePath& path);
  // The page (0-based) as a new group owned by the caller, null when the file cannot be read, the
  // page does not exist or its content is malformed; `notices` gets the importer's notice bits.
  // A `cancel` flag (or none) that turns true stops the page at its next operator: null.
  CDW_KoltObject* (*importPage)(const CDW_FilePath& path, int pageIndex, std::uint32_t* notices,
                                const std::atomic<bool>* cancel);
};

inline constexpr std::uint32_t kPdfReaderCallsVersion = 2;

// The module's one entry point (and the linked-in reader's): the calls, never null.
extern "C" const TDW_PdfReaderCalls* KoltPdfReaderCalls();
inline constexpr const char* kPdfReaderEntryName = "KoltPdfReaderCalls";
