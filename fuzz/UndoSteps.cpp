// The files an undo step reads back when it is undone or redone: the input is written as the item
// record of an item step and as the page snapshot of a snapshot step of a document whose page holds
// a few shapes; each step is undone and redone. Whatever pages are left, one of them is current.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/CDW_KoltPathList.h"

namespace {


bool WriteFile(const CDW_FilePath& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.GetPosixText().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Fixed ids, so that the records of the seed corpus name these objects.
void AddShapes(TDW_KoltPage* page) {
  for (int i = 0; i < 3; ++i) {
    auto* shape = new CDW_KoltObjectShape;
    shape->SetId(101 + i);
    const double rect[4] = {1000.0 * i, 0, 1000.0 * i + 800, 600};
    shape->GetPathList()->AddRect(rect);
    page->GetRoot()->AddChild(shape);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::UseScratchUserFoldersWithUndo();
  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  AddShapes(document.GetCurrentPage());
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  kolt::fuzz::Require(manager != nullptr && manager->HasFolders(), "the document has its undo folders");
  for (std::int32_t mode : {0, CDW_UndoAction_Kolt::kModeSnapshot}) {
    CDW_UndoAction_Kolt step(&document, "edit", manager->GetProcessFolder(), 0, 1);
    step.mode = mode;
    if (!WriteFile(step.GetItemFile(), data, size) || !WriteFile(step.GetUndoFile(), data, size) ||
        !WriteFile(step.GetRedoFile(), data, size))
      return 0;
    if (step.Undo()) step.Redo();
    // A record may take out a page of the document's own id, even its last one.
    kolt::fuzz::Require(document.PageCount() == 0 || document.GetCurrentPage() != nullptr,
                        "a document with pages has a current page");
  }
  return 0;
}
