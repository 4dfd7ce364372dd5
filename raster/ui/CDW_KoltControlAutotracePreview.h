// The preview of the older trace dialog: the traced outlines (owned) drawn fitted and centred on
// white, optionally with their nodes and over a 60 % opaque copy of the loaded image. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_Image;
class CDW_KoltObject;
class CDW_KoltObjectImage;

class CDW_KoltControlAutotracePreview : public CDW_Control {
 public:
  // Display flags.
  enum : std::uint32_t { kShowColour = 1, kShowNodes = 2, kShowImage = 4 };
  static constexpr std::uint32_t kOutlineDrawFlags = 4133;
  static constexpr std::uint32_t kNodeDrawFlags = 4325;

  CDW_KoltControlAutotracePreview();
  ~CDW_KoltControlAutotracePreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;

  virtual bool HasSurface() const { return surface_.IsValid(); }
  virtual bool ResizeSurface(int width, int height);
  virtual void RequestRedraw() { Invalidate(); }

  // Takes the object (or none) in place of the shown one and draws it with the flags.
  void SetObjects(CDW_KoltObject* object, std::uint32_t flags);
  void SetDisplayFlags(std::uint32_t flags);
  // A 60 % opaque copy of the image behind the outlines (none: no image).
  void SetBackgroundImage(const CDW_Image* image);
  void Render(CDW_KoltObject* imageObject, CDW_KoltObject* object, std::uint32_t flags);

  CDW_KoltObject* GetObjects() const { return object_.get(); }
  CDW_KoltObjectImage* GetBackgroundImage() const { return background_.get(); }
  std::uint32_t GetDisplayFlags() const { return flags_; }
  const CDW_DrawContext& GetSurface() const { return surface_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void RenderWithFlags();

  CDW_DrawContext surface_;
  std::unique_ptr<CDW_KoltObject> object_;
  std::unique_ptr<CDW_KoltObjectImage> background_;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  std::uint32_t flags_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
