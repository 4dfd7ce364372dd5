// Scroll views over the scrollable protocol: a QAbstractScrollArea whose viewport holds the
// content view at the viewport's size; the scroll bars' ranges come from the content's answers.
#include "windowing/ScrollViews.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "windowing/QtControlExtras.h"
#include "windowing/QtObjects.h"
#include "windowing/ScrollViewTestHooks.h"

namespace {

// Keeps a scroll view's Qt bars and its Carbon content in step, in both directions.
// HIScrollViewSetScrollable gives the view this area as its widget through MakeScrollable, and
// SetContent then sizes the content to the viewport and asks it for its numbers. Refresh carries
// the content's answers to the bars, again after a resize or an info-changed event, while
// scrollContentsBy carries the bars' values back to the content. The flag refreshing_ keeps the
// first path from setting off the second. The test hooks at the end reach the same widgets from
// window coordinates.
class KoltScrollableArea : public QAbstractScrollArea {
 public:
  explicit KoltScrollableArea(ControlRef owner) : owner_(owner) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  // Null once the content is disposed of or has been moved to another parent, so callers ask here
  // and do not use content_ directly.
  ControlRef Content() const { return IsLive(content_) && content_->parent == owner_ ? content_ : nullptr; }

  void SetContent(ControlRef content) {
    content_ = content;
    // The size comes first: the content should answer Refresh with the visible size it has just
    // been given.
    FitContent();
    Refresh();
  }

  // Asks the content for its scroll information and shows it in the scroll bars.
  void Refresh() {
    ControlRef content = Content();
    // Also stops a nested call: an event caused by setting the bars below must not start a second
    // round.
    if (!content || refreshing_) return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, GetCurrentEventTime(), 0,
                    &event) != noErr)
      return;
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof content, &content);
    const OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(content));
    // The line size is optional: a content that leaves it out scrolls by one unit per arrow step.
    // View and image size are required, and without both the bars stay as they are.
    HISize view, image, line{1, 1};
    HIPoint origin;
    const bool answered = status == noErr &&
                          GetEventParameter(event, kEventParamViewSize, typeHISize, nullptr, sizeof view,
                                            nullptr, &view) == noErr &&
                          GetEventParameter(event, kEventParamImageSize, typeHISize, nullptr, sizeof image,
                                            nullptr, &image) == noErr;
    if (answered) {
      GetEventParameter(event, kEventParamLineSize, typeHISize, nullptr, sizeof line, nullptr, &line);
      GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr, &origin);
    }
    ReleaseEvent(event);
    if (!answered) return;
    // Setting range and value makes Qt call scrollContentsBy; the flag keeps these changes from
    // going back to the content as if the user had scrolled.
    refreshing_ = true;
    SetBar(horizontalScrollBar(), image.width - view.width, view.width, line.width, origin.x);
    SetBar(verticalScrollBar(), image.height - view.height, view.height, line.height, origin.y);
    refreshing_ = false;
    // Checked again because the content's handler ran in between and may have disposed of it.
    if (IsLive(content) && content->widget) content->widget->update();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    FitContent();
    Refresh();
  }

  // The bars moved by the user's hand (arrows, track, thumb, wheel): the content is told.
  void scrollContentsBy(int, int) override {
    // The deltas Qt passes are ignored: the content gets the absolute origin, read from both bars,
    // so a missed step cannot add up to an offset.
    ControlRef content = Content();
    if (!content || refreshing_) return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, GetCurrentEventTime(), 0,
                    &event) != noErr)
      return;
    const HIPoint origin{double(horizontalScrollBar()->value()), double(verticalScrollBar()->value())};
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof content, &content);
    SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
    SendEventToEventTarget(event, GetControlEventTarget(content));
    ReleaseEvent(event);
    if (IsLive(content) && content->widget) content->widget->update();
  }

 private:
  static void SetBar(QScrollBar* bar, double range, double page, double line, double value) {
    // The range is what does not fit: an image 900 high in a view of 300 gives 0 to 600 with a
    // page step of 300, and an origin of 650 is shown as 600. When the image is smaller than the
    // view the maximum is 0, and the as-needed policy hides the bar.
    const int maximum = std::max(0, int(range));
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, int(page)));
    bar->setSingleStep(std::max(1, int(line)));
    bar->setValue(std::clamp(int(value), 0, maximum));
  }

  void FitContent() {
    ControlRef content = Content();
    if (!content || !content->widget) return;
    QWidget* w = content->widget;
    // setParent hides the widget and is skipped when the parent is already right; the show below
    // makes it visible again.
    if (w->parentWidget() != viewport()) w->setParent(viewport());
    // Taken before setGeometry, so that the event below goes out only for a real change of size.
    const QSize before = w->size();
    w->setGeometry(viewport()->rect());
    w->show();
    // As a system scroll view does, the content hears that its bounds changed (only the content:
    // the window's own handlers take the event for the window's root view).
    if (w->size() != before) {
      EventRef event = nullptr;
      if (CreateEvent(nullptr, kEventClassControl, kEventControlBoundsChanged, GetCurrentEventTime(), 0, &event) !=
          noErr)
        return;
      SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof content, &content);
      SendEventOnly(event, GetControlEventTarget(content));
      ReleaseEvent(event);
    }
  }

  ControlRef owner_;
  ControlRef content_ = nullptr;
  // True only while Refresh sets the bars.
  bool refreshing_ = false;
};

KoltScrollableArea* AreaOf(HIViewRef view) {
  // Null as well when the view is live but still has its ordinary widget, which is how
  // MakeScrollable tells that it has work to do.
  return IsLive(view) ? dynamic_cast<KoltScrollableArea*>(view->widget.data()) : nullptr;
}

// On the scroll view: a content's kEventScrollableInfoChanged travels here.
OSStatus HandleInfoChanged(EventHandlerCallRef, EventRef, void* userData) {
  // The view comes as user data and is looked up anew for each event; when it no longer has a
  // scrollable area the event is left to other handlers.
  KoltScrollableArea* area = AreaOf(static_cast<HIViewRef>(userData));
  if (!area) return eventNotHandledErr;
  area->Refresh();
  return noErr;
}

KoltScrollableArea* MakeScrollable(HIViewRef scrollView) {
  // A second call for the same view ends here, so the info-changed handler below is installed once
  // per area.
  if (KoltScrollableArea* area = AreaOf(scrollView)) return area;
  auto* area = new KoltScrollableArea(scrollView);
  // The subviews' widgets leave the old area before it goes.
  for (ControlRef child : scrollView->children) {
    if (!child->widget) continue;
    // setParent moves a widget to the new parent's origin and hides it, so both geometry and
    // visibility are read first and put back after. isHidden is the widget's own state; isVisible
    // would also be false when only an ancestor is hidden.
    const QRect geometry = child->widget->geometry();
    const bool hidden = child->widget->isHidden();
    child->widget->setParent(area->viewport());
    child->widget->setGeometry(geometry);
    child->widget->setVisible(!hidden);
  }
  // Read before the replacement, while the old widget is still the view's.
  const bool hidden = scrollView->widget && scrollView->widget->isHidden();
  ReplaceViewWidget(scrollView, area);
  if (hidden) area->hide();
  static const EventTypeSpec kInfoChanged[] = {{kEventClassScrollable, kEventScrollableInfoChanged}};
  InstallControlEventHandler(scrollView, HandleInfoChanged, 1, kInfoChanged, scrollView, nullptr);
  return area;
}

// Follows Qt's macOS convention, where Command is ControlModifier and the Control key is
// MetaModifier: cmdKey with shiftKey becomes ControlModifier with ShiftModifier.
Qt::KeyboardModifiers ScrollWheelModifiers(UInt32 m) {
  Qt::KeyboardModifiers out;
  if (m & cmdKey) out |= Qt::ControlModifier;
  if (m & shiftKey) out |= Qt::ShiftModifier;
  if (m & optionKey) out |= Qt::AltModifier;
  if (m & controlKey) out |= Qt::MetaModifier;
  return out;
}

QWidget* ContentRootWidget(WindowRef window) {
  return IsLive(window) && window->root ? window->root->widget.data() : nullptr;
}

}  // namespace

OSStatus HIScrollViewSetScrollable(HIViewRef scrollView, HIViewRef content) {
  // Liveness is tested before the fields are read, and the content must be a direct subview, the
  // same condition Content() keeps checking later.
  if (!IsLive(scrollView) || !IsLive(content) || scrollView->kind != kControlKindScrollView ||
      content->parent != scrollView)
    return paramErr;
  MakeScrollable(scrollView)->SetContent(content);
  return noErr;
}

HIViewRef HIScrollViewGetScrollable(HIViewRef scrollView) {
  KoltScrollableArea* area = AreaOf(scrollView);
  return area ? area->Content() : nullptr;
}

bool TestSendMouseWheel(WindowRef window, int x, int y, int notches, bool horizontal, UInt32 modifiers) {
  QWidget* root = ContentRootWidget(window);
  if (!root) return false;
  const QPoint local(x, y);
  QWidget* target = root->childAt(local);
  // childAt gives null where no child lies under the point; the root then takes the wheel itself.
  if (!target) target = root;
  const QPoint global = root->mapToGlobal(local);
  // Qt counts wheel angles in eighths of a degree, 120 for a usual notch of 15 degrees: 2 notches
  // give 240, and -1 gives -120.
  const QPoint angle = horizontal ? QPoint(notches * 120, 0) : QPoint(0, notches * 120);
  // Qt passes only system wheel events on to parents: the walk up is done here, as it would be.
  for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    // The local position is worked out anew for each widget on the way up, while the global one
    // stays the same. The walk ends at the first widget that accepts, or after the window itself.
    QWheelEvent event(QPointF(w->mapFromGlobal(global)), QPointF(global), QPoint(), angle, Qt::NoButton,
                      ScrollWheelModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    if (event.isAccepted()) break;
  }
  // Tells only that the window was there, not that a widget accepted the wheel.
  return true;
}

Rect TestScrollBarBounds(HIViewRef scrollView, bool vertical) {
  Rect r;
  KoltScrollableArea* area = AreaOf(scrollView);
  QWidget* root = area ? ContentRootWidget(scrollView->window) : nullptr;
  if (!root) return r;
  QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
  // isVisible is also false while the window or an ancestor is not shown, so the empty Rect comes
  // back then too.
  if (!bar->isVisible()) return r;
  const QPoint topLeft = bar->mapTo(root, QPoint(0, 0));
  r.left = SInt16(topLeft.x());
  r.top = SInt16(topLeft.y());
  // Right and bottom lie just past the bar: at x 285 with a width of 15, left is 285 and right is
  // 300.
  r.right = SInt16(topLeft.x() + bar->width());
  r.bottom = SInt16(topLeft.y() + bar->height());
  return r;
}
