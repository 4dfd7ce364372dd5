// The canvas's life, its events, the draw modes, the preview object lists and the text caret.
#include "canvas/CDW_KoltControlMatUI.h"

#include <algorithm>
#include <cmath>

#include "canvas/tools/CDW_KoltToolTable.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/ControlCreation.h"
#include "windowing/DataBrowser.h"
#include "windowing/HIView.h"
#include "windowing/ScrollViews.h"

namespace {
// Seconds between timer fires. Each caret frame drawn flips the phase, so a full on and off cycle
// takes about one second.
constexpr double kMatCaretInterval = 0.5;
constexpr int kMatCaretMargin = 8;
constexpr int kMatPreviewPngSize = 240;

// Cairo hands the encoded PNG over in successive pieces, so each call appends to the string behind
// closure instead of assigning to it.
cairo_status_t MatAppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

CDW_KoltControlMatUI::CDW_KoltControlMatUI(CDW_KoltMatOwner* owner) : owner_(owner) {
  feedback_.Init(owner);
  for (int id = 0; id < kToolIdCount; ++id) InstallTool(id, CreateEditingTool(id, this));
  currentTool_ = GetTool(kToolArrow);
}

CDW_KoltControlMatUI::~CDW_KoltControlMatUI() {
  // The tools go before the canvas they point at is half gone.
  currentTool_ = parkedTool_ = nullptr;
  // The raw pointers into this array are cleared first, so nothing that runs while a tool is
  // destroyed can reach a dying tool through them.
  for (auto& tool : tools_) tool.reset();
  RemoveHandlers();
  // The timer carries this object as its user data, as the event handler does; either one firing
  // after destruction would call into freed memory.
  if (caretTimer_ != nullptr) RemoveEventLoopTimer(caretTimer_);
  caretTimer_ = nullptr;
  ClearPreviewObjects(true);
  // Layers go in reverse order of creation with the array.
}

// Runs on attaching, in DestroyControl and again in the destructor, so it is called repeatedly on
// the same two references.
void CDW_KoltControlMatUI::RemoveHandlers() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlMatUI::DestroyControl() {
  RemoveHandlers();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlMatUI::OnAttached() {
  // Installing over an earlier attachment would overwrite handler_ and trackingArea_ and leave the
  // old handler delivering each event a second time.
  RemoveHandlers();
  if (control_ == nullptr) return false;
  SetControlReference(control_, this);
  // Every paint fills the view with the display layer, which has no transparency.
  HIViewChangeFeatures(control_, kHIViewFeatureIsOpaque, 0);
  ReadViewSize();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw},
                                          {kEventClassControl, kEventControlContextualMenuClick},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlTrackingAreaEntered},
                                          {kEventClassControl, kEventControlTrackingAreaExited},
                                          {kEventClassControl, kEventControlBoundsChanged},
                                          {kEventClassMouse, kEventMouseWheelMoved},
                                          {kEventClassScrollable, kEventScrollableGetInfo},
                                          {kEventClassScrollable, kEventScrollableScrollTo}};
  if (InstallControlEventHandler(control_, HandleEvent, int(std::size(kEvents)), kEvents, this, &handler_) != noErr) return false;
  if (HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_) != noErr) return false;
  LoadCursors();
  LoadGripImages();
  LoadContextMenus();
  rulersVisible_ = true;
  const int flags = DocumentIsVertical() ? kMatVertical : kMatHorizontal;
  // Only the second call carries kMatRepaint, so the repaint is asked for once both the mat and
  // the material size are set.
  SetMatSize(12.0, 6.0, flags);
  SetMaterialSize(12.0, 6.0, flags | kMatRepaint);
  InvalidateScrollInfo();
  return true;
}

bool CDW_KoltControlMatUI::GetClientRect(TDW_Rect& rect) { return CDW_Control::GetClientRect(rect); }

OSStatus CDW_KoltControlMatUI::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  return static_cast<CDW_KoltControlMatUI*>(self)->OnControlEvent(event);
}

TDW_KoltDocument* CDW_KoltControlMatUI::GetDocument() const {
  return owner_ != nullptr ? owner_->GetDocument() : nullptr;
}

TDW_KoltPage* CDW_KoltControlMatUI::GetCurrentPage() const {
  return owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
}

void CDW_KoltControlMatUI::ReadViewSize() {
  if (control_ == nullptr) return;
  TDW_Rect rect;
  GetClientRect(rect);
  // At least one pixel each way: an empty 0 x 0 client rectangle is stored as 1 x 1, which keeps
  // zero out of layer sizes and divisions.
  viewWidth_ = std::max(1, rect.Width());
  viewHeight_ = std::max(1, rect.Height());
}

void CDW_KoltControlMatUI::CopyLayer(const CDW_DrawContext& source, CDW_DrawContext& target) const {
  if (!source.IsValid() || !target.IsValid() || &source == &target) return;
  // A display drawing on the mat's pixels shows the mat already.
  bool flipped = false;
  if (source.GetPixels(flipped) == target.GetPixels(flipped)) return;
  // A copy replaces the target's pixels: a cleared mat layer must not leave an old picture behind.
  cairo_t* cr = target.GetContext();
  cairo_save(cr);
  // The target may carry a zoom and scroll transform. The copy goes pixel for pixel, and the
  // restore below brings back both the transform and the operator.
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  source.PaintOnto(0, 0, target);
  cairo_restore(cr);
}

// ---- invalidation and draw modes ----

void CDW_KoltControlMatUI::RequestRedraw() {
  if (control_ != nullptr) HIViewSetNeedsDisplay(control_, true);
}

void CDW_KoltControlMatUI::InvalidateView() { RequestRedraw(); }

void CDW_KoltControlMatUI::InvalidateRect(const TDW_Rect& rect) {
  // The view layer repaints whole views; a rectangle marks the view.
  (void)rect;
  RequestRedraw();
}

// A null rect without rulers marks the view, while a null rect with rulers marks just the two
// strips. With InvalidateRect as written here, every combination ends up marking the whole view.
void CDW_KoltControlMatUI::InvalidateArea(const TDW_Rect* rect, bool withRulers) {
  if (rect != nullptr) InvalidateRect(*rect);
  if (rect == nullptr && !withRulers) InvalidateView();
  if (withRulers) {
    InvalidateRect(rulerStripH_);
    InvalidateRect(rulerStripV_);
  }
}

// The mode is a single slot read by the next draw event, so the last one set wins. If a blink
// stores 4 and RequestDisplay then stores 3 before the view draws, that caret frame is skipped and
// the phase does not flip.
void CDW_KoltControlMatUI::SetDrawMode(int mode) {
  drawMode_ = mode;
  InvalidateView();
}

void CDW_KoltControlMatUI::RequestDisplay() { SetDrawMode(3); }
void CDW_KoltControlMatUI::InvalidateDisplay() { SetDrawMode(3); }

void CDW_KoltControlMatUI::OnDrawEvent(cairo_t* context) {
  // A null context is stored too, which makes DrawPending skip its direct painting. The early
  // return below leaves the pending mode in place for the next draw event.
  lastContext_ = context;
  if (context == nullptr) return;
  // A display left unmade for a redraw that has not come shows what a new one would.
  if (!layers_[kDisplayLayer].IsValid()) UnshareDisplay();
  if (drawMode_ == 4) {
    DrawCaretFrame(context);
  } else {
    // Read straight from the array: Display() would first give the layer pixels of its own, ending
    // the sharing with the mat on every draw.
    const CDW_DrawContext& display = layers_[kDisplayLayer];
    if (display.IsValid()) {
      // The mat's own context may have drawn on pixels the display shares.
      if (DisplaySharesMat()) cairo_surface_mark_dirty(display.GetSurface());
      cairo_set_source_surface(context, display.GetSurface(), 0, 0);
      cairo_rectangle(context, 0, 0, display.GetWidth(), display.GetHeight());
      cairo_fill(context);
    }
  }
  drawMode_ = 0;
}

void CDW_KoltControlMatUI::DrawPending() {
  const int mode = drawMode_;
  // Cleared before any drawing, so a mode set while the switch below runs survives for the next
  // draw event.
  drawMode_ = 0;
  auto paintInto = [this](const CDW_DrawContext& layer) {
    if (lastContext_ == nullptr || !layer.IsValid()) return;
    cairo_set_source_surface(lastContext_, layer.GetSurface(), 0, 0);
    cairo_paint(lastContext_);
  };
  auto redrawFrom = [this](CDW_DrawContext& layer) {
    RedrawObjectLayer(layer, 255);
    // The copy replaces all the display's pixels, so the selection overlay has to be drawn after
    // it or it would be wiped out.
    CopyLayer(layer, Display());
    DrawOverlayUnlessPreviewing(Display());
    Flush(false);
    RequestRedraw();
  };
  switch (mode) {
    case 0:
      redrawFrom(ObjectLayer());
      break;
    case 1:
    case 3:
    case 5:
      paintInto(layers_[kDisplayLayer]);
      break;
    case 2:
      break;
    case 4:
      RedrawCaretFrame();
      break;
    case 6:
      paintInto(Layer(kSavedLayer));
      break;
    case 7:
      RequestRedraw();
      break;
    default:
      // Modes above 7 rebuild the picture through the saved layer; the values left over, the
      // negative ones, go through the object layer like mode 0.
      redrawFrom(mode > 7 ? Layer(kSavedLayer) : ObjectLayer());
      break;
  }
}

CDW_Image* CDW_KoltControlMatUI::CreateDisplayImage() { return Display().ToImage(); }

bool CDW_KoltControlMatUI::WritePreviewPng(std::string& out) {
  out.clear();
  const CDW_DrawContext& saved = Layer(kSavedLayer);
  if (!saved.IsValid()) return false;
  const double w = saved.GetWidth(), h = saved.GetHeight();
  // The smaller ratio keeps the proportions: a 960 x 480 layer gives min(0.25, 0.5) = 0.25 and a
  // 240 x 120 picture. A smaller layer is enlarged: 120 x 60 gives factor 2 and the same size.
  const double factor = std::min(kMatPreviewPngSize / w, kMatPreviewPngSize / h);
  // A very flat layer would round down to nothing: 4800 x 10 has factor 0.05 and height 0.5, which
  // truncates to 0 and is raised to 1.
  const int pw = std::max(1, int(w * factor)), ph = std::max(1, int(h * factor));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, factor, factor);
  cairo_set_source_surface(cr, saved.GetSurface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png_stream(surface, MatAppendPngBytes, &out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // Pieces may already have been appended when the write fails; the caller gets a complete PNG or
  // an empty string.
  if (!ok) out.clear();
  return ok;
}

// ---- preview object lists ----

void CDW_KoltControlMatUI::AddPreviewObject(CDW_KoltObject* object, std::int32_t list) {
  if (object == nullptr) return;
  if (list < 0 || list >= static_cast<std::int32_t>(previewObjects_.size())) {
    // The canvas takes what it is given; an object for no list would otherwise be lost.
    delete object;
    return;
  }
  previewObjects_[list].push_back(object);
}

// With deleteObjects false the pointers are dropped without being freed, so the caller must
// already hold the objects elsewhere.
void CDW_KoltControlMatUI::ClearPreviewObjects(bool deleteObjects) {
  for (std::vector<CDW_KoltObject*>& list : previewObjects_) {
    if (deleteObjects)
      for (CDW_KoltObject* object : list) delete object;
    list.clear();
  }
}

// The reference is to the live list, so a later add or clear shows through it and invalidates
// iterators. An unknown list number answers a shared empty vector.
const std::vector<CDW_KoltObject*>& CDW_KoltControlMatUI::GetPreviewObjects(std::int32_t list) const {
  static const std::vector<CDW_KoltObject*> kNone;
  if (list < 0 || list >= static_cast<std::int32_t>(previewObjects_.size())) return kNone;
  return previewObjects_[list];
}

bool CDW_KoltControlMatUI::HasPreviewObjects() const {
  for (const auto& list : previewObjects_)
    if (!list.empty()) return true;
  return false;
}

// ---- text caret ----

void CDW_KoltControlMatUI::CaretTimerFired(EventLoopTimerRef, void* self) {
  static_cast<CDW_KoltControlMatUI*>(self)->BlinkCaret();
}

void CDW_KoltControlMatUI::SetCaretBlinking(bool on) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // A reference into the page's selection: the flag belongs to the page, while the timer and phase
  // belong to the canvas. Setting the state it already has changes nothing.
  bool& visible = page->GetSelection().textCaret;
  const bool was = visible;
  visible = on;
  if (on && !was) {
    caretPhase_ = true;
    // The timer may already be running for another page whose flag was left on; a second one would
    // overwrite the reference and could no longer be removed.
    if (caretTimer_ == nullptr)
      InstallEventLoopTimer(GetMainEventLoop(), 0, kMatCaretInterval, CaretTimerFired, this, &caretTimer_);
  } else if (!on && was) {
    if (caretTimer_ != nullptr) RemoveEventLoopTimer(caretTimer_);
    caretTimer_ = nullptr;
    // The phase goes off before the last frame is requested, so that frame paints the display
    // without the line and thereby erases the caret.
    caretPhase_ = false;
    BlinkCaret();
  }
}

void CDW_KoltControlMatUI::BlinkCaret() { SetDrawMode(4); }

void CDW_KoltControlMatUI::SetCaretLine(double x1, double y1, double x2, double y2) {
  caretLine_[0] = x1;
  caretLine_[1] = y1;
  caretLine_[2] = x2;
  caretLine_[3] = y2;
  // Casting a NaN or a value beyond the int range is undefined. The limit of 1e9 also leaves room
  // to add the margin without overflow.
  auto toInt = [](double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
  };
  // Sorts the ends, so the line may run either way, and stays in document units. A line from (100,
  // 50) to (100, 30) gives 92, 22, 108, 58.
  caretRect_ = {toInt(std::min(x1, x2)) - kMatCaretMargin, toInt(std::min(y1, y2)) - kMatCaretMargin,
                toInt(std::max(x1, x2)) + kMatCaretMargin, toInt(std::max(y1, y2)) + kMatCaretMargin};
}

void CDW_KoltControlMatUI::UpdateCaret() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0) return;
  // Only the first selected object is asked. When it has no caret line, the previous line and
  // rectangle stay as they were.
  CDW_KoltObject* first = page->GetSelection().At(0);
  double line[4];
  if (first != nullptr && GetTextCaretLine(*first, line)) SetCaretLine(line[0], line[1], line[2], line[3]);
}

void CDW_KoltControlMatUI::BeginTextCaret() {
  // The I-beam cursor of text mode 2 belongs to the cursor set of the event routing.
  if (textMode_ == 1) textMode_ = 2;
  UpdateCaret();
}

void CDW_KoltControlMatUI::StrokeCaretLine(cairo_t* context) const {
  double x1, y1, x2, y2;
  // The line is stored in 1/96 inch and the conversion takes inches, so 192 becomes 2. Converting
  // at each stroke lets the caret follow zoom and scrolling.
  DocumentToView(caretLine_[0] / 96.0, caretLine_[1] / 96.0, x1, y1);
  DocumentToView(caretLine_[2] / 96.0, caretLine_[3] / 96.0, x2, y2);
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_set_line_width(context, 1);
  cairo_move_to(context, x1, y1);
  cairo_line_to(context, x2, y2);
  cairo_stroke(context);
  cairo_restore(context);
}

void CDW_KoltControlMatUI::DrawCaretFrame(cairo_t* context) {
  if (context == nullptr) return;
  const CDW_DrawContext& display = layers_[kDisplayLayer];
  if (display.IsValid()) {
    cairo_set_source_surface(context, display.GetSurface(), 0, 0);
    cairo_paint(context);
  }
  if (caretPhase_) StrokeCaretLine(context);
  // The caret is never drawn into a layer, so repainting the display above erases it, and flipping
  // here makes the next caret frame show the opposite state.
  caretPhase_ = !caretPhase_;
}

void CDW_KoltControlMatUI::RedrawCaretFrame() {
  // The page is rebuilt in the saved layer, overwriting any preview held there, and the object
  // layer is not redrawn by this call.
  RedrawObjectLayer(Layer(kSavedLayer), 255);
  CopyLayer(Layer(kSavedLayer), Display());
  DrawOverlayUnlessPreviewing(Display());
  Flush(false);
  RequestRedraw();
  // Stroked on the view's context after the display is finished, so the line does not become part
  // of the display layer.
  if (caretPhase_ && lastContext_ != nullptr) StrokeCaretLine(lastContext_);
  caretPhase_ = !caretPhase_;
}
