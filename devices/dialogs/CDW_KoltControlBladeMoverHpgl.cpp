/*
 * Runs a picture-based jog pad: a click is matched to a part by picture transparency, an arrow key
 * by its code, and both arrow paths meet in PressPart. That records the pressed part for drawing,
 * then either reports the direction to a callback or jogs the driver. The centre goes through
 * ReportCentre instead and works only with the mouse and in the cut and OK modes. Compose builds
 * the image from the mode and the pressed part, so a change to either is followed by Compose and
 * Redraw.
 */
#include "devices/dialogs/CDW_KoltControlBladeMoverHpgl.h"

#include <cairo.h>

#include "devices/drivers/CDW_KoltDevice.h"

namespace {

// The pad's background: red 218, green 217, blue 197 as a colour word 0xAABBGGRR.
constexpr std::uint32_t kBladeMoverPadBackground = 0xFFC5D9DAu;

}  // namespace

const char* const CDW_KoltControlBladeMoverHpgl::kPictureFiles[kPictureCount] = {
    "blackcatpad.png",      "blackcatpad_ok.png",    "blackcatpad_okon.png",
    "blackcatpad_cut.png",  "blackcatpad_cuton.png", "blackcatpad_up.png",
    "blackcatpad_down.png", "blackcatpad_left.png",  "blackcatpad_right.png"};

// A size of zero or less becomes 1, so the surface and the pictures always get a positive side.
CDW_KoltControlBladeMoverHpgl::CDW_KoltControlBladeMoverHpgl(CDW_Dialog* owner, CDW_KoltDevice* driver,
                                                             int size)
    : driver_(driver), owner_(owner), size_(size > 0 ? size : 1) {}

CDW_KoltControlBladeMoverHpgl::~CDW_KoltControlBladeMoverHpgl() = default;

// Only Command and Shift matter; other flags are masked out. Both together (0x300) give 0, and
// Shift alone (0x200) gives 3.
int CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(std::uint32_t modifiers) {
  const bool command = (modifiers & cmdKey) != 0;
  const bool shift = (modifiers & shiftKey) != 0;
  if (command) return shift ? 0 : 1;
  return shift ? 3 : 2;
}

// Called from the base class's OnAttached, whose measured sizes are replaced here by the fixed
// square, so drawn and surface sizes agree. Press state and mode start over, so a mode set before
// attaching is lost.
bool CDW_KoltControlBladeMoverHpgl::CreateSurface() {
  SetSize(size_, size_);
  surfaceWidth_ = drawnWidth_ = surfaceHeight_ = drawnHeight_ = size_;
  pressedPart_ = lastPressed_ = kPartNone;
  padMode_ = kModeArrows;
  padSurface_.Create(size_, size_, CDW_DrawContext::kKindImage);
  padSurface_.FillAll(kBladeMoverPadBackground);
  // A missing picture leaves the pad plain; the arrow keys still work.
  LoadImages();
  Compose();
  return true;
}

// A failure does not stop the loop: that slot is emptied and the remaining pictures still load.
// Compose skips empty slots and IsInsidePicture reports false for them.
bool CDW_KoltControlBladeMoverHpgl::LoadImages() {
  bool all = true;
  for (int i = 0; i < kPictureCount; ++i) {
    auto picture = std::make_unique<CDW_ImagePng>();
    // The transparent parts decide the hit tests: they stay transparent whatever background the
    // file names.
    picture->SetComposeOnBackground(false);
    // 32 bits per pixel are required because the hit test reads four bytes per pixel with alpha in
    // the last. Resizing to the pad's side lets view coordinates index the pixels directly.
    if (!picture->LoadResourcePng(kPictureFiles[i]) || picture->GetBitsPerPixel() != 32 ||
        !picture->Resize(size_, size_, false)) {
      pictures_[i].reset();
      all = false;
      continue;
    }
    pictures_[i] = std::move(picture);
  }
  return all;
}

// Any alpha above zero counts as inside, even a nearly transparent edge. The bounds test has to
// precede the pixel access, as clicks can give coordinates outside the image.
bool CDW_KoltControlBladeMoverHpgl::IsInsidePicture(int picture, int x, int y) const {
  if (picture < 0 || picture >= kPictureCount || !pictures_[picture]) return false;
  const CDW_ImagePng& image = *pictures_[picture];
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
  // Rows are stepped by their stored length, which may exceed width times 4. With 400 bytes per
  // row, the point (5, 2) lies at 2 * 400 + 5 * 4 = 820.
  const unsigned char* pixel =
      image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + static_cast<std::size_t>(x) * 4;
  return pixel[3] != 0;
}

// The order settles overlaps: the centre wins over the arrows, then left, up, right and down. The
// pressed OK picture outlines the centre in every mode, including those where the centre does
// nothing.
int CDW_KoltControlBladeMoverHpgl::HitPart(int x, int y) const {
  if (IsInsidePicture(kPictureOkPressed, x, y)) return kPartCentre;
  if (IsInsidePicture(kPictureLeft, x, y)) return kPartLeft;
  if (IsInsidePicture(kPictureUp, x, y)) return kPartUp;
  if (IsInsidePicture(kPictureRight, x, y)) return kPartRight;
  if (IsInsidePicture(kPictureDown, x, y)) return kPartDown;
  return kPartNone;
}

// The base and overlay are drawn on a freshly filled background, since otherwise an earlier
// overlay would show through the transparent parts.
void CDW_KoltControlBladeMoverHpgl::Compose() {
  if (!padSurface_.IsValid()) return;
  padSurface_.FillAll(kBladeMoverPadBackground);
  cairo_t* context = padSurface_.GetContext();
  if (context == nullptr) return;
  // The arrows mode and the report mode share the plain pad.
  const int base = padMode_ == kModeCut ? kPicturePadCut : padMode_ == kModeOk ? kPicturePadOk : kPicturePad;
  int overlay = -1;
  switch (pressedPart_) {
    case kPartUp:
      overlay = kPictureUp;
      break;
    case kPartDown:
      overlay = kPictureDown;
      break;
    case kPartRight:
      overlay = kPictureRight;
      break;
    case kPartLeft:
      overlay = kPictureLeft;
      break;
    case kPartCentre:
      // -1 means no overlay: the centre has a pressed picture only in the cut and OK modes.
      overlay = padMode_ == kModeCut ? kPictureCutPressed : padMode_ == kModeOk ? kPictureOkPressed : -1;
      break;
    default:
      break;
  }
  // Drawn upside down: the control shows its surface flipped.
  if (pictures_[base]) pictures_[base]->DrawInContext(context, 0, 0, true);
  if (overlay >= 0 && pictures_[overlay]) pictures_[overlay]->DrawInContext(context, 0, 0, true);
  padSurface_.MarkDirty();
}

// Composes again on each draw, so the image matches the current state. The base class's surface
// and its scaling are not used here.
void CDW_KoltControlBladeMoverHpgl::DrawContent(cairo_t* context) {
  Compose();
  if (!padSurface_.IsValid()) return;
  padSurface_.Flush();
  cairo_save(context);
  cairo_set_source_surface(context, padSurface_.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

void CDW_KoltControlBladeMoverHpgl::SetCentreHandler(CentreHandler handler, void* user) {
  centreHandler_ = handler;
  centreUser_ = user;
}

void CDW_KoltControlBladeMoverHpgl::SetArrowHandler(ArrowHandler handler, void* user) {
  arrowHandler_ = handler;
  arrowUser_ = user;
}

void CDW_KoltControlBladeMoverHpgl::SetPadMode(int mode) {
  if (mode == padMode_) return;
  padMode_ = mode;
  Compose();
  Redraw();
}

// With a driver, the handler gets pointers to the driver's own position fields, so anything it
// writes there changes the driver. Without one it gets two temporary zeros, valid only during the
// call.
void CDW_KoltControlBladeMoverHpgl::ReportCentre() {
  if (padMode_ == kModeArrows || centreHandler_ == nullptr) return;
  if (driver_ != nullptr) {
    centreHandler_(&driver_->requestedX, &driver_->requestedY, centreUser_);
  } else {
    int x = 0, y = 0;
    centreHandler_(&x, &y, centreUser_);
  }
}

// The pressed state is set before the callback or jog runs. In the report mode the driver is never
// reached, even if no arrow handler is set.
void CDW_KoltControlBladeMoverHpgl::PressPart(int part, int stepKind) {
  pressedPart_ = part;
  Compose();
  Redraw();
  if (padMode_ == kModeReportArrows) {
    if (arrowHandler_ == nullptr) return;
    // Down is the fallback for any part not named, which holds because both callers pass only the
    // four arrows.
    const int direction = part == kPartLeft    ? kDirectionLeft
                          : part == kPartUp    ? kDirectionUp
                          : part == kPartRight ? kDirectionRight
                                               : kDirectionDown;
    arrowHandler_(direction, 1, arrowUser_);
    return;
  }
  if (driver_ == nullptr) return;
  switch (part) {
    case kPartLeft:
      driver_->JogYMinus(stepKind);
      break;
    case kPartUp:
      driver_->JogXMinus(stepKind);
      break;
    case kPartRight:
      driver_->JogYPlus(stepKind);
      break;
    case kPartDown:
      driver_->JogXPlus(stepKind);
      break;
    default:
      break;
  }
}

// Modifiers come from the key tests, which answer with the click's own flags while the base class
// handles it. A click on an empty spot still returns true but moves nothing.
bool CDW_KoltControlBladeMoverHpgl::OnMouseDown(int x, int y) {
  std::uint32_t modifiers = 0;
  if (IsCommandKeyDown()) modifiers |= cmdKey;
  if (IsShiftKeyDown()) modifiers |= shiftKey;
  // A switched-off pad takes no clicks, whoever delivers them.
  if (!enabled_) return false;
  const int part = HitPart(x, y);
  if (part == kPartCentre) {
    if (padMode_ == kModeCut || padMode_ == kModeOk) {
      pressedPart_ = kPartCentre;
      Compose();
      Redraw();
      ReportCentre();
    }
  } else if (part != kPartNone) {
    PressPart(part, StepKindFromModifiers(modifiers));
  }
  // The release follows a click at once and clears pressedPart_, so this copy is what still tells
  // which part was pressed.
  lastPressed_ = pressedPart_;
  return true;
}

bool CDW_KoltControlBladeMoverHpgl::OnMouseUp(int x, int y) {
  (void)x, (void)y;
  pressedPart_ = kPartNone;
  Compose();
  Redraw();
  return true;
}

// Keys other than the arrows return false, so the caller can treat them as unhandled. Each key
// event that arrives makes another jog or report.
bool CDW_KoltControlBladeMoverHpgl::OnKeyDown(int keyCode, int modifiers) {
  if (!enabled_) return false;
  int part = kPartNone;
  switch (keyCode) {
    case kKeyLeft:
      part = kPartLeft;
      break;
    case kKeyRight:
      part = kPartRight;
      break;
    case kKeyDown:
      part = kPartDown;
      break;
    case kKeyUp:
      part = kPartUp;
      break;
    default:
      return false;
  }
  PressPart(part, StepKindFromModifiers(static_cast<std::uint32_t>(modifiers)));
  lastPressed_ = pressedPart_;
  return true;
}

bool CDW_KoltControlBladeMoverHpgl::OnKeyUp(int character, int modifiers) {
  (void)character, (void)modifiers;
  if (!enabled_) return false;
  // The range covers parts 1 to 4, the arrows; a pressed centre (5) is left to OnMouseUp.
  if (pressedPart_ >= kPartUp && pressedPart_ <= kPartLeft) {
    pressedPart_ = kPartNone;
    Compose();
    Redraw();
  }
  return false;
}
