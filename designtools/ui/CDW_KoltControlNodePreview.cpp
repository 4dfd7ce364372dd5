#include "designtools/ui/CDW_KoltControlNodePreview.h"

void CDW_KoltControlNodePreview::SetObjects(const std::vector<CDW_KoltObject*>& objects, bool showNodes) {
  showNodes_ = showNodes;
  // The object preview marks the nodes itself, where it draws them.
  CDW_KoltControlObjectPreview::SetObjects(objects, showNodes_ ? kFilled | kNodeMarks : kFilled);
}

void CDW_KoltControlNodePreview::ShowNodes(bool showNodes) {
  const std::vector<CDW_KoltObject*> shown = GetObjects();
  SetObjects(shown, showNodes);
}
