#include "designtools/ui/CDW_KoltControlNodePreview.h"

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"

namespace {
// The object preview's margin, so that the marks fall on the drawn nodes.
constexpr int kNodePreviewInset = 4;
}  // namespace

void CDW_KoltControlNodePreview::SetObjects(const std::vector<CDW_KoltObject*>& objects, bool showNodes) {
  showNodes_ = showNodes;
  CDW_KoltControlObjectPreview::SetObjects(objects);
  if (!showNodes_ || !buffer_.IsValid()) return;
  const TDW_Rect rect{kNodePreviewInset, kNodePreviewInset, buffer_.GetWidth() - kNodePreviewInset,
                      buffer_.GetHeight() - kNodePreviewInset};
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  for (CDW_KoltObject* object : GetObjects())
    if (object != nullptr) DrawInRect(*object, buffer_, rect, kDrawNodeMarks | kDrawChildren, 0, 0);
  Invalidate();
}

void CDW_KoltControlNodePreview::ShowNodes(bool showNodes) {
  const std::vector<CDW_KoltObject*> shown = GetObjects();
  SetObjects(shown, showNodes);
}
