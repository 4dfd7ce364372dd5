// Whole PostScript, EPS and Illustrator programs through the interpreter into the importer: any
// bytes end the run with a result, every shape made has finite bounds, and an import answers a
// group exactly when its status says it painted or ran to the end.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "fuzz/FuzzSupport.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "postscript/CDW_PostscriptVM_Context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  std::FILE* file = bytes.empty() ? std::tmpfile() : fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  CDW_KoltObjectImporterPs importer;
  // A loop that paints earns steps with every point, so the output limits bound the run too.
  importer.SetLimits(10000, 50000);
  CDW_KoltObject* group = nullptr;
  {
    CDW_PostscriptVM_Context context;
    // Small budgets keep each input fast; the limits themselves are what is exercised.
    context.stepLimit = 200000;
    context.SetMemoryLimit(std::size_t(32) << 20);
    importer.BindContext(context);
    importer.BeginImport();
    if (context.Start(file)) {
      const bool ranToEnd = context.Continue();
      group = importer.FinishImport(ranToEnd, context.errorCode);
      const TDW_PsImportStatus status = importer.GetStatus();
      kolt::fuzz::Require((group != nullptr) == (status == TDW_PsImportStatus::kOk ||
                                                 status == TDW_PsImportStatus::kFailedAfterPainting),
                          "a group comes with a status that says so");
    }
  }
  std::fclose(file);
  if (group == nullptr) return 0;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    const TDW_ObjectRect& b = group->ChildAt(i)->GetBounds();
    kolt::fuzz::Require(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                            std::isfinite(b.bottom),
                        "shapes have finite bounds");
  }
  group->DeleteSelf();
  return 0;
}
