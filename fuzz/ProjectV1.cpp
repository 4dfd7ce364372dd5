// The first-generation project reader: a whole read into a document holding a page (a refused
// file must leave it), then an import; every converted outline must have finite coordinates.
#include <cmath>
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV1.h"

namespace {

// Checks the object's own nodes, then recurses into its children, and stops at the first infinite
// or NaN coordinate. An object without a path list passes its own check, but its children are
// still visited.
bool FuzzV1Finite(const CDW_KoltObject* object) {
  const CDW_KoltPathList* paths = object->GetPathList();
  for (int i = 0; paths != nullptr && i < paths->PathCount(); ++i) {
    for (const CDW_KoltPathNode* node : paths->PathAt(i)->nodes) {
      if (!std::isfinite(node->x) || !std::isfinite(node->y)) return false;
    }
  }
  for (int i = 0; i < object->GetChildCount(); ++i) {
    if (!FuzzV1Finite(object->ChildAt(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::RegisterStartupServices();
  const std::string path = kolt::fuzz::WriteInputFile("in.vrun", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath file(path.c_str());
  {
    TDW_KoltDocument document;
    document.AddPage(new TDW_KoltPage(&document));
    // Kept from before the read so that the refusal branch can compare identity: a count of one
    // would also hold if the page had been swapped for another.
    TDW_KoltPage* page = document.GetCurrentPage();
    CDW_KoltVrunV1 reader;
    if (reader.Read(file, &document, 0)) {
      kolt::fuzz::Require(document.PageCount() == 1, "an open leaves one page");
      // The root is taken from the document's current page and not from the saved pointer, since
      // an accepted read is not required to keep the page that was there.
      kolt::fuzz::Require(FuzzV1Finite(document.GetCurrentPage()->GetRoot()), "finite outlines");
    } else {
      kolt::fuzz::Require(document.PageCount() == 1 && document.GetCurrentPage() == page,
                          "a refused file leaves the document");
    }
  }
  {
    // The import starts from a new document with exactly one page, so the expected count does not
    // depend on what the first read did: 1 page held plus 1 imported gives 2.
    TDW_KoltDocument document;
    document.AddPage(new TDW_KoltPage(&document));
    CDW_KoltVrunV1 reader;
    if (reader.Read(file, &document, kVrunOpenImport)) {
      kolt::fuzz::Require(document.PageCount() == 2, "an import adds one page");
    }
  }
  return 0;
}
