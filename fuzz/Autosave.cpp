// Crash recovery of autosaves: the input is an autosave index, a NUL byte and a page file
// ("_sa_1_7"), both left in a document folder of a gone instance in the undo root; start-up's
// search finds the index, the recovery reads it into a document, and the gone folder is removed.
// A refused recovery leaves the document's own page.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"

namespace {


bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::UseScratchUserFoldersWithUndo();
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t indexSize = nul != nullptr ? static_cast<std::size_t>(nul - data) : size;
  const std::uint8_t* page = nul != nullptr ? nul + 1 : data + size;
  const std::size_t pageSize = size - indexSize - (nul != nullptr ? 1 : 0);

  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* own = document.GetCurrentPage();
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  kolt::fuzz::Require(manager != nullptr && manager->HasFolders(), "the document has its undo folders");
  // No process can have this id, so the instance is gone.
  const std::string gone = manager->GetRootFolder().GetPosixText() + "/2147483646_1";
  const std::string folder = gone + "/doc1";
  CDW_FilePath(gone.c_str()).CreateFolder();
  CDW_FilePath(folder.c_str()).CreateFolder();
  if (!WriteFile(folder + "/_koltauto_7", data, indexSize) || !WriteFile(folder + "/_sa_1_7", page, pageSize)) return 0;

  FilePathList found;
  kolt::fuzz::Require(manager->GetAutosave().FindOrphanedAutosaves(found) && found.GetCount() == 1,
                      "the gone instance's index is found");
  TDW_KoltDocument recovered;
  recovered.AddPage(new TDW_KoltPage(&recovered));
  TDW_KoltPage* before = recovered.GetCurrentPage();
  CDW_UndoManager_Kolt* recovering = recovered.GetUndoManager();
  if (!recovering->GetAutosave().Read(&recovered, *found.items[0])) {
    kolt::fuzz::Require(recovered.PageCount() == 1 && recovered.GetCurrentPage() == before,
                        "a refused recovery leaves the document");
  } else {
    kolt::fuzz::Require(recovered.PageCount() >= 1, "a recovery gives pages");
    recovering->GetAutosave().Write(&recovered, TDW_KoltAutosave::kWriteAllPages);
  }
  kolt::fuzz::Require(manager->GetAutosave().RemoveOrphanedFolder(*found.items[0]) &&
                          !CDW_FilePath(gone.c_str()).Exists(),
                      "the gone instance's folder is removed");
  kolt::fuzz::Require(document.PageCount() == 1 && document.GetCurrentPage() == own, "the running document stays");
  return 0;
}
