// Windows: creation, disposal, titles, visibility, bounds, sheets and drawing through cairo.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cairo.h>

#include "windowing/Appearance.h"
#include "windowing/QtApplication.h"
#include "windowing/QtObjects.h"
#include "windowing/QtWindowWidget.h"

// Builds a window as an OpaqueWindowPtr record tied to a Qt widget, and turns Qt's close, move,
// resize, activation and paint events into window and control events sent to the record's target.
// Handles are checked with IsLive before use, because a handler run by a sent event may dispose
// the window. Bounds changes go through SendBoundsChanged, which compares with the last rectangle
// reported. Painting goes through PaintViewWithCairo, which draws into Qt's backing store where it
// can and into a temporary picture otherwise. DisposeWindow unregisters the record before it frees
// the controls, and leaves the widget to be deleted later by Qt.
void CancelMouseTracking();  // QtEventLoop.cpp

namespace {
std::vector<WindowRef> gWindows;  // live, in creation order
// Holds windows that have been active, each at most once. A window stays in the list when it loses
// activation and leaves it in DisposeWindow. FrontDocumentWindow reads it from the back.
std::vector<WindowRef> gActivation;  // most recently activated last

// Right and bottom are computed from the size because QRect::right() is one less than left plus
// width. A QRect at left 10 with width 100 gives right 110, so right minus left is the width
// again.
Rect ToRect(const QRect& r) {
  Rect out;
  out.left = SInt16(r.left());
  out.top = SInt16(r.top());
  out.right = SInt16(r.left() + r.width());
  out.bottom = SInt16(r.top() + r.height());
  return out;
}

// The content view's rectangle in screen coordinates, without the menu bar and the frame. Gives an
// empty rectangle when the root control or its widget is gone.
QRect ContentGlobal(WindowRef window) {
  QWidget* content = window->root ? window->root->widget.data() : nullptr;
  if (!content) return {};
  return QRect(content->mapToGlobal(QPoint(0, 0)), content->size());
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// Qt's Control modifier becomes cmdKey and Qt's Meta becomes controlKey, so handlers that test for
// the command key answer to Ctrl shortcuts.
UInt32 ModifiersFromQt(Qt::KeyboardModifiers m) {
  UInt32 out = 0;
  if (m & Qt::ControlModifier) out |= cmdKey;
  if (m & Qt::ShiftModifier) out |= shiftKey;
  if (m & Qt::AltModifier) out |= optionKey;
  if (m & Qt::MetaModifier) out |= controlKey;
  return out;
}

// A null string gives an empty QString, so SetWindowTitleWithCFString clears the title when it is
// passed null.
QString QStringFromCF(CFStringRef string) {
  if (!string) return {};
  const std::u16string& units = CFStringUnits(string);
  return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

// The length is in UTF-16 units, as both sides count them. The result follows the Create rule: the
// caller owns it and must release it.
CFStringRef CFStringFromQ(const QString& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}

KoltWindowWidget::KoltWindowWidget(WindowRef owner) : owner(owner), layout(new QVBoxLayout(this)) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

// Only eventNotHandledErr leads to disposal; with another status the window stays open. The
// handler may have disposed the window itself, hence the second IsLive check. The widget survives
// its own disposal here because DisposeWindow deletes it with deleteLater.
void KoltWindowWidget::closeEvent(QCloseEvent* event) {
  event->ignore();  // the handlers decide; the standard answer disposes the window
  WindowRef window = owner;
  if (!IsLive(window)) return;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  const OSStatus status = SendEventToEventTarget(e, &window->target);
  ReleaseEvent(e);
  if (status == eventNotHandledErr && IsLive(window)) DisposeWindow(window);
}

// Sends one bounds event per real change. Qt's move and resize events and the explicit calls after
// a programmatic move can all report the same change; the comparison with lastBounds drops the
// repeats.
void SendBoundsChanged(WindowRef window) {
  if (!IsLive(window) || !window->root) return;
  const Rect previous = window->lastBounds;
  const Rect current = ToRect(ContentGlobal(window));
  if (SameRect(previous, current)) return;
  // Stored before the event goes out, so that a handler which moves or resizes the window again is
  // compared with the new bounds and does not report this change a second time.
  window->lastBounds = current;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowBoundsChanged, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  SetEventParameter(e, kEventParamPreviousBounds, typeQDRectangle, sizeof previous, &previous);
  SetEventParameter(e, kEventParamOriginalBounds, typeQDRectangle, sizeof previous, &previous);
  SetEventParameter(e, kEventParamCurrentBounds, typeQDRectangle, sizeof current, &current);
  SendEventToEventTarget(e, &window->target);
  ReleaseEvent(e);
}

void KoltWindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  SendBoundsChanged(owner);
}

void KoltWindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SendBoundsChanged(owner);
}

void KoltWindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !IsLive(owner)) return;
  WindowRef window = owner;
  const bool active = isActiveWindow();
  if (active) {
    // Removing the window before adding it at the end keeps the list free of duplicates and in
    // order: with A, B, C and A activated, it becomes B, C, A.
    gActivation.erase(std::remove(gActivation.begin(), gActivation.end(), window), gActivation.end());
    gActivation.push_back(window);
  }
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, active ? UInt32(kEventWindowActivated) : 6u, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  SendEventToEventTarget(e, &window->target);
  ReleaseEvent(e);
}

KoltDrawWidget::KoltDrawWidget(ControlRef view, bool isWindowContent, QWidget* parent)
    : QWidget(parent), view(view), isWindowContent(isWindowContent) {
  // Without tracking Qt reports mouse moves only while a button is down.
  setMouseTracking(true);
}

// The view may already be disposed while Qt still has a paint pending for its widget, so the view
// is checked before its window is read.
void KoltDrawWidget::paintEvent(QPaintEvent*) {
  if (!IsLive(view)) return;
  PaintViewWithCairo(this, view, view->window, isWindowContent);
}

namespace {
// The window's backing store as the widget's painter sees it: the image Qt paints the window
// into, and the widget's rectangle in it.
struct BackingStoreTarget {
  unsigned char* pixels = nullptr;  // the widget's top-left pixel
  int width = 0, height = 0, stride = 0;
  // Must match the image's pixel layout: RGB24 for Format_RGB32, ARGB32 for the premultiplied
  // format. Both take four bytes a pixel.
  cairo_format_t format = CAIRO_FORMAT_RGB24;
  QRegion clip;  // what this paint may change, in widget pixels
};

// A widget painted with the backing store's own image as its device (not a grab into a pixmap,
// not a scaled screen, a format cairo draws) can be drawn into directly. Anything else, or
// a placement that is not a whole-pixel shift, takes the picture path.
bool FindBackingStoreTarget(QPainter& painter, QWidget* widget, BackingStoreTarget& out) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  if (image->devicePixelRatio() != 1.0) return false;
  if (image->format() == QImage::Format_RGB32)
    out.format = CAIRO_FORMAT_RGB24;
  else if (image->format() == QImage::Format_ARGB32_Premultiplied)
    out.format = CAIRO_FORMAT_ARGB32;
  else
    return false;
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return false;
  // The conversion to int drops fractions, so comparing back finds them: an offset of 12.5 becomes
  // 12, differs, and is refused. Negative offsets are refused because the pixel address would lie
  // before the image.
  const int dx = int(transform.dx()), dy = int(transform.dy());
  if (dx != transform.dx() || dy != transform.dy() || dx < 0 || dy < 0) return false;
  // The shift must be the widget's own place in its window. With another shift the image is being
  // painted for some other purpose than the window's backing store.
  if (QPoint(dx, dy) != widget->mapTo(widget->window(), QPoint(0, 0))) return false;
  const QRegion system = engine->systemClip();
  if (system.isEmpty()) return false;
  // Cut to what the image holds, so that cairo cannot write past its edge: a widget 300 wide at dx
  // 50 in an image 320 wide gets a width of 270.
  out.width = std::min(widget->width(), image->width() - dx);
  out.height = std::min(widget->height(), image->height() - dy);
  if (out.width <= 0 || out.height <= 0) return false;
  // The stride stays that of the whole image, so cairo steps from row to row of the window and not
  // of the widget. With a stride of 1280, dx 10 and dy 20, the first pixel lies 20 * 1280 + 10 * 4
  // = 25640 bytes in.
  out.stride = int(image->bytesPerLine());
  // constBits: bits() would detach a shared image and the drawing would land in the copy.
  out.pixels = const_cast<uchar*>(image->constBits()) + std::ptrdiff_t(dy) * out.stride + std::ptrdiff_t(dx) * 4;
  // The system clip is in image coordinates and is moved into widget coordinates: with dx 50 and
  // dy 20, a rectangle at (50, 30) comes to (0, 10). Drawing outside it would overwrite pixels Qt
  // does not expect to change.
  out.clip = system.translated(-dx, -dy) & QRect(0, 0, out.width, out.height);
  return !out.clip.isEmpty();
}

// The order is the stacking order: background, then the window's draw-content event, then the
// view's draw event on top. A view that is not window content gets the last alone.
void SendDrawEvents(cairo_t* cr, ControlRef view, WindowRef window, bool isWindowContent) {
  if (isWindowContent) {
    double r, g, b;
    GetThemeBrushColor(kThemeBrushUtilityWindowBackgroundActive, &r, &g, &b);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    if (IsLive(window)) {
      EventRef e = nullptr;
      CreateEvent(nullptr, kEventClassWindow, kEventWindowDrawContent, 0, 0, &e);
      SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
      SetEventParameter(e, kEventParamCGContextRef, typeCGContextRef, sizeof cr, &cr);
      // Save and restore keep a handler's transform, clip and colour from leaking into the draw
      // event that follows.
      cairo_save(cr);
      SendEventOnly(e, &window->target);
      cairo_restore(cr);
      ReleaseEvent(e);
    }
  }
  // Checked here and not only in paintEvent, because the window's draw handler has just run and
  // may have disposed the view.
  if (IsLive(view)) {
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &e);
    SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof view, &view);
    SetEventParameter(e, kEventParamCGContextRef, typeCGContextRef, sizeof cr, &cr);
    cairo_save(cr);
    SendEventOnly(e, &view->target);
    cairo_restore(cr);
    ReleaseEvent(e);
  }
}

// The draw events painted into pixels the caller holds, within clip when there is one.
void SendDrawEventsInto(unsigned char* pixels, cairo_format_t format, int width, int height, int stride,
                        const QRegion* clip, ControlRef view, WindowRef window, bool isWindowContent) {
  // The surface wraps the caller's pixels without owning them, so they must stay valid until the
  // surface is destroyed below.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, format, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  if (clip != nullptr) {
    // The rectangles are gathered into one path, so the clip is their union. An empty region would
    // clip away everything, but FindBackingStoreTarget refuses one.
    for (const QRect& r : *clip) cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_clip(cr);
  }
  SendDrawEvents(cr, view, window, isWindowContent);
  cairo_destroy(cr);
  // Flushing finishes any drawing cairo still holds back, so the pixels are complete before Qt
  // reads them.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}
}  // namespace

// Call it only from the widget's paint event, since it opens a QPainter on the widget. The painter
// stays open during the draw events in both paths, as it supplies the device, the clip and the
// offset.
void PaintViewWithCairo(QWidget* widget, ControlRef view, WindowRef window, bool isWindowContent) {
  const int w = widget->width(), h = widget->height();
  if (w <= 0 || h <= 0) return;
  QPainter painter(widget);
  // The window content starts with an opaque fill and an opaque view covers what it paints, so
  // drawing them straight into the backing store gives the pixels the picture below would: no
  // window-sized picture is made and cleared for every paint.
  UInt32 features = 0;
  HIViewGetFeatures(view, &features);
  BackingStoreTarget target;
  if ((isWindowContent || (features & kHIViewFeatureIsOpaque) != 0) &&
      FindBackingStoreTarget(painter, widget, target)) {
    SendDrawEventsInto(target.pixels, target.format, target.width, target.height, target.stride, &target.clip, view,
                       window, isWindowContent);
    return;
  }
  // Cleared to transparent, so whatever the draw events leave unpainted keeps the pixels already
  // under the widget when the picture is blended in.
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  SendDrawEventsInto(image.bits(), CAIRO_FORMAT_ARGB32, w, h, int(image.bytesPerLine()), nullptr, view, window,
                     isWindowContent);
  // Under a clip of several rectangles (a view with opaque children) Qt blends the picture span by
  // span, spread over its thread pool; one rectangle at a time it takes its direct blend, with the
  // same pixels and no threads.
  QPaintEngine* engine = painter.paintEngine();
  const QRegion system = engine != nullptr ? engine->systemClip() : QRegion();
  const QTransform transform = painter.deviceTransform();
  if (system.rectCount() > 1 && transform.type() <= QTransform::TxTranslate && transform.dx() == int(transform.dx()) &&
      transform.dy() == int(transform.dy())) {
    // The region is moved from device into widget coordinates, which are also the picture's, so
    // each rectangle serves as clip, source and destination.
    for (const QRect& r : system.translated(-int(transform.dx()), -int(transform.dy()))) {
      painter.setClipRect(r);
      painter.drawImage(r.topLeft(), image, r);
    }
    return;
  }
  painter.drawImage(0, 0, image);
}

// Returns a copy, so a caller may dispose windows while walking it. Entries can then go stale
// during the walk and need an IsLive check.
std::vector<WindowRef> LiveWindows() { return gWindows; }

// Stops at the nearest window widget on the way up, so a control in a sheet gives the sheet,
// although the sheet's widget is a child of its parent window's. Gives null when that window is
// disposed.
WindowRef WindowOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* k = dynamic_cast<KoltWindowWidget*>(w)) return IsLive(k->owner) ? k->owner : nullptr;
  }
  return nullptr;
}

// The most recently activated visible window wins, whatever its class. The second pass serves when
// no visible window has been activated yet, and takes the newest visible one of document class.
WindowRef FrontDocumentWindow() {
  for (auto it = gActivation.rbegin(); it != gActivation.rend(); ++it)
    if (IsLive(*it) && (*it)->widget && (*it)->widget->isVisible()) return *it;
  for (auto it = gWindows.rbegin(); it != gWindows.rend(); ++it)
    if ((*it)->windowClass == kDocumentWindowClass && (*it)->widget && (*it)->widget->isVisible()) return *it;
  return nullptr;
}

OSStatus CreateNewWindow(WindowClass windowClass, UInt32 attributes, const Rect* contentBounds, WindowRef* outWindow) {
  if (!outWindow || !contentBounds) return paramErr;
  // Qt needs its application object before a widget can be built, so this comes ahead of
  // everything that creates one.
  if (!EnsureQtApplication()) return eventInternalErr;
  auto* window = new OpaqueWindowPtr;
  window->windowClass = windowClass;
  window->attributes = attributes;
  window->target.kind = OpaqueEventTargetRef::kWindow;
  window->target.window = window;
  RegisterTarget(&window->target);
  RegisterLive(window);
  auto* widget = new KoltWindowWidget(window);
  window->widget = widget;
  Qt::WindowFlags flags = Qt::Window;
  switch (windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
      flags = Qt::Dialog;
      break;
    case kSheetWindowClass:
      flags = Qt::Dialog;
      break;
    case kFloatingWindowClass:
    case kUtilityWindowClass:
      flags = Qt::Tool;
      break;
    default:
      break;
  }
  widget->setWindowFlags(flags);
  // Empty or inverted bounds give a size of 1 by 1 instead of failing; SetWindowBounds, by
  // contrast, rejects them with paramErr.
  const int width = std::max(1, contentBounds->right - contentBounds->left);
  const int height = std::max(1, contentBounds->bottom - contentBounds->top);
  window->root = NewControlRecord(window, kControlKindRoot, QRect(0, 0, width, height), {}, 0, 0, 0, nullptr);
  widget->layout->addWidget(window->root->widget);
  if (windowClass == kDocumentWindowClass) {
    window->menuBar = new QMenuBar(widget);
    widget->layout->setMenuBar(window->menuBar);
    FillMenuBar(window->menuBar);
  }
  // The bounds describe the content, so the menu bar's height is added on top: content 400 high
  // with a bar of 24 makes a widget 424 high.
  const int barHeight = window->menuBar ? window->menuBar->sizeHint().height() : 0;
  widget->resize(width, height + barHeight);
  // A fixed size sets equal minimum and maximum sizes, which is how SetWindowBounds later
  // recognises a window the user cannot resize.
  if (!(attributes & kWindowResizableAttribute)) widget->setFixedSize(width, height + barHeight);
  widget->move(contentBounds->left, contentBounds->top);
  // The baseline for SendBoundsChanged: later bounds are compared with this, so the window's
  // creation is not itself taken for a change.
  window->lastBounds = ToRect(ContentGlobal(window));
  gWindows.push_back(window);
  *outWindow = window;
  return noErr;
}

bool IsValidWindowPtr(WindowRef window) { return IsLive(window); }

void DisposeWindow(WindowRef window) {
  if (!IsLive(window)) return;
  // A modal loop running for this window is ended first and its pointer cleared, so the loop does
  // not go on waiting for a window that is gone.
  if (window->modalLoop) window->modalLoop->exit(0);
  window->modalLoop = nullptr;
  PopModalWindow(window);
  // Sheets of this window go with it.
  for (WindowRef other : LiveWindows())
    if (other != window && IsLive(other) && other->sheetParent == window) DisposeWindow(other);
  // From here IsLive is false for the window, so calls made with this handle while the controls
  // are being freed return early instead of working on a half-dismantled record.
  UnregisterLive(window);
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
  gActivation.erase(std::remove(gActivation.begin(), gActivation.end(), window), gActivation.end());
  UnregisterTarget(&window->target);
  if (window->root) FreeControlTree(window->root);
  window->root = nullptr;
  if (KoltWindowWidget* w = window->widget) {
    // The widget outlives the record. With its owner cleared, late Qt events find no live window
    // and send nothing.
    w->owner = nullptr;
    w->hide();
    // A sheet's widget is a child of its parent window's widget; detaching it leaves its deletion
    // to deleteLater alone.
    w->setParent(nullptr);
    // Deleting at once could destroy the widget inside its own closeEvent, so Qt does it once
    // control is back in the event loop.
    w->deleteLater();
  }
  delete window;
  if (gWindows.empty()) CancelMouseTracking();
}

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass) {
  if (!IsLive(window) || !outClass) return errInvalidWindowRef;
  *outClass = window->windowClass;
  return noErr;
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title) {
  if (!IsLive(window)) return errInvalidWindowRef;
  window->widget->setWindowTitle(QStringFromCF(title));
  return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle) {
  // The caller receives a new string on each call and must release it.
  if (!IsLive(window) || !outTitle) return errInvalidWindowRef;
  *outTitle = CFStringFromQ(window->widget->windowTitle());
  return noErr;
}

// Showing alone would not put the window in front or give it the keyboard. The activation comes
// back through changeEvent, which updates gActivation and tells the handlers.
void ShowWindow(WindowRef window) {
  if (!IsLive(window)) return;
  window->widget->show();
  window->widget->raise();
  window->widget->activateWindow();
}

void HideWindow(WindowRef window) {
  if (IsLive(window)) window->widget->hide();
}

bool IsWindowVisible(WindowRef window) { return IsLive(window) && window->widget->isVisible(); }

void SelectWindow(WindowRef window) {
  if (!IsLive(window)) return;
  window->widget->raise();
  window->widget->activateWindow();
}

// Changes the stacking order without asking for the keyboard, unlike SelectWindow.
void BringToFront(WindowRef window) {
  if (IsLive(window)) window->widget->raise();
}

OSStatus ActivateWindow(WindowRef window, bool activate) {
  if (!IsLive(window)) return errInvalidWindowRef;
  if (activate) window->widget->activateWindow();
  return noErr;
}

bool IsWindowActive(WindowRef window) { return IsLive(window) && window->widget->isActiveWindow(); }

// Any region other than the structure region is answered with the content rectangle, in screen
// coordinates.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* outBounds) {
  if (!IsLive(window) || !outBounds) return errInvalidWindowRef;
  if (region == kWindowStructureRgn)
    *outBounds = ToRect(window->widget->frameGeometry());
  else
    *outBounds = ToRect(ContentGlobal(window));
  return noErr;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds) {
  if (!IsLive(window) || !bounds) return errInvalidWindowRef;
  KoltWindowWidget* w = window->widget;
  const int width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
  if (width <= 0 || height <= 0) return paramErr;
  if (region == kWindowStructureRgn) {
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    // The frame's share is subtracted because Qt sizes a widget without its frame: a frame of 810
    // by 630 around 800 by 600 has 10 and 30 extra, so asking for 820 by 640 resizes to 810 by
    // 610.
    const int extraW = frame.width() - inner.width(), extraH = frame.height() - inner.height();
    // Qt holds a resize to the minimum and maximum size, so a fixed-size window needs new limits
    // before resize can take effect.
    if (w->minimumSize() == w->maximumSize()) w->setFixedSize(width - extraW, height - extraH);
    w->resize(width - extraW, height - extraH);
    w->move(bounds->left, bounds->top);
  } else {
    // Read before the resize, as the shift is measured from where the content stands now.
    const QRect content = ContentGlobal(window);
    // What the widget has beyond its content, which is the menu bar: 424 less 400 gives 24. It is
    // zero without a bar.
    const int barHeight = w->height() - (window->root && window->root->widget ? window->root->widget->height() : 0);
    if (w->minimumSize() == w->maximumSize()) w->setFixedSize(width, height + barHeight);
    w->resize(width, height + barHeight);
    const QPoint delta = QPoint(bounds->left, bounds->top) - content.topLeft();
    // Moving by a difference keeps the frame and menu bar offsets out of the sum: content at (100,
    // 150) wanted at (120, 150) shifts the window by (20, 0).
    w->move(w->pos() + delta);
  }
  // Qt puts off move and resize events for a hidden window until it is shown, so the change is
  // reported here. For a shown window that already reported it, the call finds equal bounds and
  // does nothing.
  SendBoundsChanged(window);
  return noErr;
}

void MoveWindow(WindowRef window, SInt16 h, SInt16 v, bool) {
  Rect r;
  if (GetWindowBounds(window, kWindowContentRgn, &r) != noErr) return;
  // Rect is ordered top, left, bottom, right. Content of 300 by 200 moved to h 50, v 40 becomes
  // {40, 50, 240, 350}. A window that is not live never gets this far.
  const Rect moved{v, h, SInt16(v + (r.bottom - r.top)), SInt16(h + (r.right - r.left))};
  SetWindowBounds(window, kWindowContentRgn, &moved);
}

void SizeWindow(WindowRef window, SInt16 width, SInt16 height, bool) {
  Rect r;
  if (GetWindowBounds(window, kWindowContentRgn, &r) != noErr) return;
  const Rect sized{r.top, r.left, SInt16(r.top + height), SInt16(r.left + width)};
  SetWindowBounds(window, kWindowContentRgn, &sized);
}

// Centres the window's frame on the parent's frame, or on the primary screen's available area when
// there is no live parent. The method argument is ignored.
OSStatus RepositionWindow(WindowRef window, WindowRef parent, UInt32) {
  if (!IsLive(window)) return errInvalidWindowRef;
  QRect area;
  if (IsLive(parent))
    area = parent->widget->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  QRect frame = window->widget->frameGeometry();
  frame.moveCenter(area.center());
  window->widget->move(frame.topLeft());
  SendBoundsChanged(window);
  return noErr;
}

bool IsWindowInStandardState(WindowRef window, Point*, Rect*) {
  return IsLive(window) && window->widget->isMaximized();
}

OSStatus ZoomWindowIdeal(WindowRef window, SInt16, Point*) {
  if (!IsLive(window)) return errInvalidWindowRef;
  if (window->widget->isMaximized())
    window->widget->showNormal();
  else
    window->widget->showMaximized();
  return noErr;
}

// Only marks the widgets for repainting; the draw events go out later, when Qt paints. The content
// view is marked separately from the window around it.
OSStatus HIWindowInvalidateContent(WindowRef window) {
  if (!IsLive(window)) return errInvalidWindowRef;
  window->widget->update();
  if (window->root && window->root->widget) window->root->widget->update();
  return noErr;
}

OSStatus SetWindowModality(WindowRef window, UInt32 modality, WindowRef) {
  if (!IsLive(window) || !window->widget) return errInvalidWindowRef;
  Qt::WindowModality wanted = Qt::NonModal;
  switch (modality) {
    case kWindowModalityNone: break;
    case kWindowModalitySystemModal:
    case kWindowModalityAppModal: wanted = Qt::ApplicationModal; break;
    case kWindowModalityWindowModal: wanted = Qt::WindowModal; break;
    // An unknown modality is refused before anything about the window changes.
    default: return paramErr;
  }
  QWidget* w = window->widget;
  // Leaves early so that a shown window is not hidden and shown again for nothing.
  if (w->windowModality() == wanted) return noErr;
  // Qt takes the modality in (and a window off its modal list) only when the window shows or
  // hides: a shown window goes through a hide, while still of its old modality.
  const bool visible = w->isVisible();
  if (visible) w->hide();
  w->setWindowModality(wanted);
  if (visible) w->show();
  return noErr;
}

OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent) {
  if (!IsLive(sheet) || !IsLive(parent) || sheet == parent) return paramErr;
  KoltWindowWidget* w = sheet->widget;
  sheet->sheetParent = parent;
  // The size and the application modality are read before the widget is given its new parent and
  // flags, and are put back afterwards.
  const QSize size = w->size();
  const bool appModal = w->windowModality() == Qt::ApplicationModal;
  w->hide();
  // The Dialog flag keeps the sheet a window of its own; without it the widget would be embedded
  // inside the parent.
  w->setParent(parent->widget, Qt::Dialog);
  w->setWindowModality(appModal ? Qt::ApplicationModal : Qt::WindowModal);
  w->resize(size);
  // Centred under the parent's top edge, as sheets drop from the title bar.
  const QRect pf = parent->widget->geometry();
  // A parent at left 100 and 800 wide with a sheet 400 wide puts the sheet at 100 + 400 / 2 = 300.
  w->move(pf.left() + (pf.width() - size.width()) / 2, pf.top());
  w->show();
  w->raise();
  w->activateWindow();
  // Comes last, once the sheet is up. A queued answer may dispose the sheet, so nothing after this
  // line touches it.
  TakeModalAnswer(sheet);
  return noErr;
}

OSStatus HideSheetWindow(WindowRef sheet) {
  if (!IsLive(sheet)) return errInvalidWindowRef;
  // Must be read before hide(), which takes the activation away. If another window has the
  // keyboard, it keeps it.
  const bool hadKeyboard = sheet->widget->isActiveWindow();
  // The sheet is hidden, not disposed, and keeps its sheetParent, so it can be shown again and
  // still goes when the parent is disposed.
  sheet->widget->hide();
  // The keyboard goes back to the window the sheet came down on: without a window manager
  // nobody else would give it.
  if ((hadKeyboard || QApplication::activeWindow() == nullptr) && IsLive(sheet->sheetParent))
    HandKeyboardBack(sheet->sheetParent->widget, false);
  return noErr;
}

OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum) {
  if (!IsLive(window) || !window->root || !window->root->widget) return errInvalidWindowRef;
  // On the content view: the window's layout adds the menu bar and passes the limits on to the
  // window and the window manager.
  QWidget* content = window->root->widget;
  // Clamped before the conversion, since a double beyond the range of int has no defined result. A
  // negative side becomes 0 and a huge one becomes Qt's largest widget size.
  const auto side = [](double value) { return int(std::clamp(value, 0.0, double(QWIDGETSIZE_MAX))); };
  // A null limit leaves the one already set unchanged.
  if (minimum) content->setMinimumSize(side(minimum->width), side(minimum->height));
  if (maximum) content->setMaximumSize(side(maximum->width), side(maximum->height));
  return noErr;
}

// A sheet whose parent is gone, or a window that was never a sheet, gives noErr with a null
// parent.
OSStatus GetSheetWindowParent(WindowRef sheet, WindowRef* outParent) {
  if (!IsLive(sheet) || !outParent) return errInvalidWindowRef;
  *outParent = IsLive(sheet->sheetParent) ? sheet->sheetParent : nullptr;
  return noErr;
}

// The pointer is only stored: DisposeWindow does not free what it points to, so its owner must.
void SetWRefCon(WindowRef window, void* data) {
  if (IsLive(window)) window->refCon = data;
}
void* GetWRefCon(WindowRef window) { return IsLive(window) ? window->refCon : nullptr; }
