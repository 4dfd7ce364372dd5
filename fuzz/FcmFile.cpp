// The FCM codec and importer: cut-file bytes become outline callbacks and a group of shapes, or a
// refusal; the callbacks get finite values and the work stays proportional to the input's size.
#include <cmath>
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"
#include "formats/fcm/TDW_FcmFile.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

struct FcmFuzzCount {
  std::uint64_t calls = 0;
};

void FcmFuzzValue(double v, void* context) {
  kolt::fuzz::Require(std::isfinite(v), "reported values are finite");
  ++static_cast<FcmFuzzCount*>(context)->calls;
}

void FcmFuzzCheck(const CDW_KoltObject& object) {
  if (const CDW_KoltPathList* list = object.GetPathList())
    for (const CDW_KoltPath* contour : list->paths)
      for (const CDW_KoltPathNode* node : contour->nodes)
        kolt::fuzz::Require(std::isfinite(node->x) && std::isfinite(node->y), "imported points are finite");
  for (const CDW_KoltObject* child : object.GetChildren()) FcmFuzzCheck(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FcmFuzzCount count;
  TDW_FcmFile file;
  TDW_FcmCallbacks& c = file.callbacks;
  c.context = &count;
  c.BeginPiece = [](void* ctx) { ++static_cast<FcmFuzzCount*>(ctx)->calls; };
  c.EndPiece = [](void* ctx) { ++static_cast<FcmFuzzCount*>(ctx)->calls; };
  c.MoveTo = [](double x, double y, void* ctx) { FcmFuzzValue(x + y, ctx); };
  c.LineTo = [](double x, double y, void* ctx) { FcmFuzzValue(x + y, ctx); };
  c.CurveTo = [](double a, double b, double d, double e, double x, double y, void* ctx) {
    FcmFuzzValue(a + b + d + e + x + y, ctx);
  };
  c.AddCircle = [](double r, double x, double y, void* ctx) { FcmFuzzValue(r + x + y, ctx); };
  c.EndPath = [](std::int32_t, bool, void* ctx) { ++static_cast<FcmFuzzCount*>(ctx)->calls; };
  file.LoadBuffer(data, size);
  // Every reported step takes at least a few bytes of the file.
  kolt::fuzz::Require(count.calls <= size + 16, "no more steps than bytes");

  const std::string path = kolt::fuzz::WriteInputFile("input.fcm", data, size);
  if (path.empty()) return 0;
  CDW_KoltObjectImporterFcm importer;
  if (CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0)) {
    FcmFuzzCheck(*result);
    result->DeleteSelf();
  }
  return 0;
}
