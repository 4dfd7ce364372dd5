// A control that shows a few design objects fitted and centred in its rectangle over white, as the
// object previews frame them. It keeps its own buffer of its size and copies it to the screen when
// the view draws. The objects are not owned: the caller keeps them alive while they are shown.
// Main thread only.
#pragma once

#include <vector>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;

class CDW_KoltControlObjectPreview : public CDW_Control {
 public:
  CDW_KoltControlObjectPreview() = default;
  ~CDW_KoltControlObjectPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;

  // Shows the objects (null entries are skipped) and redraws.
  void SetObjects(const std::vector<CDW_KoltObject*>& objects);
  // Shows nothing and redraws.
  void Clear();

  const std::vector<CDW_KoltObject*>& GetObjects() const { return objects_; }
  const CDW_DrawContext& GetBuffer() const { return buffer_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  bool FitBuffer();
  void RedrawObjects();
  void RemoveHandler();

  std::vector<CDW_KoltObject*> objects_;  // not owned
  CDW_DrawContext buffer_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
