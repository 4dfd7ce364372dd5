// The image commands of the main window: the trace dialogs, the image effect dialogs, and what
// those dialogs ask of the window (the canvas's preview overlays and the shared trace settings).
#include "document/CDW_KoltObject.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::AddPreviewObject(CDW_KoltObject* object, std::int32_t list) {
  if (object == nullptr) return;
  if (list < 0 || list >= static_cast<std::int32_t>(previewObjects_.size())) {
    // The lists take what they are given; an object for no list would otherwise be lost.
    delete object;
    return;
  }
  previewObjects_[list].push_back(object);
}

void CDW_KoltWorkspaceUI::ClearPreviewObjects(bool deleteObjects) {
  for (std::vector<CDW_KoltObject*>& list : previewObjects_) {
    if (deleteObjects)
      for (CDW_KoltObject* object : list) delete object;
    list.clear();
  }
}
