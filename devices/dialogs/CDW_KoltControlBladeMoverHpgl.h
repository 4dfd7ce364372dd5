// The picture jog pad of the controller dialogs: four arrows move the cutter head one jog step
// through the driver (left and right along the device's y axis, up and down along its x axis), the
// centre button confirms or starts a cut depending on the pad's mode. The step kind comes from the
// modifiers: Command with Shift 0, Command 1, none 2, Shift 3. Main thread only; the jog calls
// write to the machine synchronously.
#pragma once

#include <cstdint>
#include <memory>

#include "base/image/CDW_ImagePng.h"
#include "devices/dialogs/CDW_KoltControlBladeMover.h"

class CDW_Dialog;
class CDW_KoltDevice;

class CDW_KoltControlBladeMoverHpgl : public CDW_KoltControlBladeMover {
 public:
  enum PadMode : int {
    kModeArrows = 0,       // arrows only; the centre does nothing
    kModeCut = 1,          // the centre is a cut button
    kModeOk = 2,           // the centre is an OK button
    kModeReportArrows = 3  // arrows are reported to the owner instead of moving the head
  };
  enum Part : int {
    kPartNone = 0,
    kPartUp = 1,
    kPartDown = 2,
    kPartRight = 3,
    kPartLeft = 4,
    kPartCentre = 5
  };
  // Directions given to the arrow callback.
  enum Direction : int { kDirectionLeft = 1, kDirectionUp = 2, kDirectionRight = 3, kDirectionDown = 4 };
  // The pictures, in the order of kPictureFiles.
  enum Picture : int {
    kPicturePad = 0,
    kPicturePadOk,
    kPictureOkPressed,
    kPicturePadCut,
    kPictureCutPressed,
    kPictureUp,
    kPictureDown,
    kPictureLeft,
    kPictureRight,
    kPictureCount
  };
  static const char* const kPictureFiles[kPictureCount];

  // Receives pointers to the driver's head position (device units) and the user value.
  using CentreHandler = void (*)(int* x, int* y, void* user);
  // Receives a Direction, the value 1 and the user value.
  using ArrowHandler = void (*)(int direction, int value, void* user);

  // owner and driver are borrowed; size is the pad's side in pixels.
  CDW_KoltControlBladeMoverHpgl(CDW_Dialog* owner, CDW_KoltDevice* driver, int size);
  ~CDW_KoltControlBladeMoverHpgl() override;

  void DrawContent(cairo_t* context) override;
  bool OnMouseDown(int x, int y) override;
  bool OnDoubleClick(int x, int y) override {
    (void)x, (void)y;
    return false;
  }
  bool OnMouseUp(int x, int y) override;
  bool WantsKeys() override { return true; }
  bool OnKeyDown(int keyCode, int modifiers) override;
  bool OnKeyUp(int character, int modifiers) override;
  bool CreateSurface() override;
  // Loads the nine pictures from the resources folder at the pad size; false when one is missing.
  virtual bool LoadImages();

  void SetCentreHandler(CentreHandler handler, void* user);
  void SetArrowHandler(ArrowHandler handler, void* user);
  // Stores a new mode and redraws.
  void SetPadMode(int mode);
  int GetPadMode() const { return padMode_; }
  // Stores the flag and switches the control on or off; keys are ignored while off.
  void SetActive(bool active) { SetPadEnabled(active); }
  // In modes other than 0, calls the centre handler with the driver's head position.
  void ReportCentre();
  void ClickCentre() { ReportCentre(); }

  // The step kind of Carbon modifier flags: Command with Shift 0, Command 1, none 2, Shift 3.
  static int StepKindFromModifiers(std::uint32_t modifiers);

  int GetPressedPart() const { return pressedPart_; }
  int GetLastPressed() const { return lastPressed_; }
  int GetPadSize() const { return size_; }
  CDW_KoltDevice* GetDriver() const { return driver_; }
  // The part under a point of the pad (kPartNone on a transparent spot or without pictures).
  int HitPart(int x, int y) const;
  // The pad as last composed (bottom-up, as the control draws it flipped).
  const CDW_DrawContext& GetPadSurface() const { return padSurface_; }
  // True when a picture is loaded and opaque at the point (view coordinates).
  bool IsInsidePicture(int picture, int x, int y) const;

 private:
  // Presses a part: redraws, then reports or moves for it.
  void PressPart(int part, int stepKind);
  // Draws the mode's base picture and the pressed overlay into the pad surface.
  void Compose();

  CDW_KoltDevice* driver_;
  std::unique_ptr<CDW_ImagePng> pictures_[kPictureCount];
  CDW_DrawContext padSurface_;
  int pressedPart_ = kPartNone;
  int lastPressed_ = kPartNone;
  int padMode_ = kModeArrows;
  CentreHandler centreHandler_ = nullptr;
  void* centreUser_ = nullptr;
  ArrowHandler arrowHandler_ = nullptr;
  void* arrowUser_ = nullptr;
  CDW_Dialog* owner_;
  int size_;
};
