// A control that shows a few design objects fitted and centred in its rectangle over white, as the
// object previews frame them. It keeps its own buffer of its size and copies it to the screen when
// the view draws. The objects are not owned: the caller keeps them alive while they are shown.
// Main thread only.
#pragma once

#include <vector>

#include "framework/CDW_ControlBuffered.h"

class CDW_KoltObject;

class CDW_KoltControlObjectPreview : public CDW_ControlBuffered {
 public:
  CDW_KoltControlObjectPreview() : CDW_ControlBuffered(0xFFFFFF) {}

  // Shows the objects (null entries are skipped) and redraws.
  void SetObjects(const std::vector<CDW_KoltObject*>& objects);
  // Shows nothing and redraws.
  void Clear();

  const std::vector<CDW_KoltObject*>& GetObjects() const { return objects_; }

 private:
  void RedrawObjects();

  std::vector<CDW_KoltObject*> objects_;  // not owned
};
