// The object preview of the simplify dialog: the objects fitted into the control as the object
// preview draws them, with every node marked on request, so that a simplified outline can be
// compared node for node with its source. The objects are not owned. Main thread only.
#pragma once

#include <vector>

#include "framework/CDW_KoltControlObjectPreview.h"

class CDW_KoltControlNodePreview : public CDW_KoltControlObjectPreview {
 public:
  // Shows the objects (null entries skipped), their nodes marked when asked, and redraws.
  using CDW_KoltControlObjectPreview::SetObjects;
  void SetObjects(const std::vector<CDW_KoltObject*>& objects, bool showNodes);
  // Draws the objects shown again, with or without their nodes.
  void ShowNodes(bool showNodes);
  bool IsShowingNodes() const { return showNodes_; }

 private:
  bool showNodes_ = false;
};
