#include "framework/CDW_KoltControlObjectPreview.h"

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"

namespace {
constexpr std::uint32_t kObjectPreviewFlags = kDrawStroke | kDrawFill | kDrawChildren;
constexpr int kObjectPreviewInset = 4;
}  // namespace

void CDW_KoltControlObjectPreview::SetObjects(const std::vector<CDW_KoltObject*>& objects) {
  objects_ = objects;
  RedrawObjects();
}

void CDW_KoltControlObjectPreview::Clear() {
  objects_.clear();
  RedrawObjects();
}

void CDW_KoltControlObjectPreview::RedrawObjects() {
  if (!FitBuffer()) return;
  buffer_.FillAll(0xFFFFFF);
  const TDW_Rect rect{kObjectPreviewInset, kObjectPreviewInset, buffer_.GetWidth() - kObjectPreviewInset,
                      buffer_.GetHeight() - kObjectPreviewInset};
  if (rect.Width() > 0 && rect.Height() > 0)
    for (CDW_KoltObject* object : objects_)
      if (object != nullptr) DrawInRect(*object, buffer_, rect, kObjectPreviewFlags, 0, 0);
  Invalidate();
}
