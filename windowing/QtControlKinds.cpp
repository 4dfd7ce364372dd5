// Creation of the control kinds of ControlDefinitions.h, the widgets of little arrows, scroll bars
// and segmented views, finding and tracking the view under the mouse, subviews and focus.
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "windowing/QtControlExtras.h"
#include "windowing/QtWindowWidget.h"

namespace {
// Keeps a widget's shown state in step with the view's value, which code may set at any time.
class ValueMirror : public QObject {
 public:
  // MirrorValue passes the view's widget as parent, so the mirror goes away with that widget. The
  // view can go first, which is why control_ is tested before use.
  explicit ValueMirror(ControlRef c, QObject* parent) : QObject(parent), control_(c) {}

 protected:
  // Works just before each paint, so code that changes the value only has to ask for a repaint.
  // The event always goes on to the widget.
  bool eventFilter(QObject* object, QEvent* event) override {
    // A widget that has been replaced but not yet deleted no longer matches the view and is left
    // alone.
    if (event->type() == QEvent::Paint && IsLive(control_) && control_->widget == object) Mirror();
    return false;
  }

 private:
  void Mirror() {
    ControlRef c = control_;
    // The setters below can emit the same signals as a click; the flag tells the connected
    // handlers that no user did it.
    c->updating = true;
    if (auto* tool = qobject_cast<QToolButton*>(c->widget.data()); tool && tool->isCheckable())
      tool->setChecked(c->value != 0);
    else if (auto* bar = qobject_cast<QScrollBar*>(c->widget.data())) {
      // The range comes first because setValue clamps to the range in force.
      bar->setRange(c->minimum, c->maximum);
      bar->setValue(c->value);
    } else {
      // Direct children come in the order they were created, which is the order of the segments.
      // Value 2 checks the second button, value 0 checks none.
      const auto buttons = c->widget->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
      for (int i = 0; i < buttons.size() && c->kind == kControlKindSegmentedView; ++i)
        buttons[i]->setChecked(c->value == i + 1);
    }
    c->updating = false;
  }
  ControlRef control_;
};

void MirrorValue(ControlRef c) {
  c->widget->installEventFilter(new ValueMirror(c, c->widget));
  // Asks for the first paint, at which the starting value is taken over.
  c->widget->update();
}

// Clears out before creating, so a failure doesn't leave the caller with a stale reference.
OSStatus Make(WindowRef window, UInt32 kind, const Rect* bounds, CFStringRef title, SInt32 value, SInt32 minimum,
              SInt32 maximum, ControlRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  return CreateControl(window, kind, bounds, title, value, minimum, maximum, out);
}

// Stacks two buttons that fill the box. A click only reports its part; the value isn't touched
// here.
QWidget* ArrowsWidget(ControlRef c) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const ControlPartCode part : {kControlUpButtonPart, kControlDownButtonPart}) {
    auto* arrow = new QToolButton(box);
    arrow->setArrowType(part == kControlUpButtonPart ? Qt::UpArrow : Qt::DownArrow);
    // A QToolButton accepts Tab focus by default; this keeps the arrows out of the focus chain's
    // stops.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrow->setObjectName(part == kControlUpButtonPart ? "up" : "down");
    layout->addWidget(arrow);
    // With box as context the connection ends with the widget. The view may go before its widget
    // does, so c is tested on each click.
    QObject::connect(arrow, &QToolButton::clicked, box, [c, part] {
      if (IsLive(c)) SendPartHit(c, part, GetCurrentKeyModifiers());
    });
  }
  return box;
}

// Actions without a matching part, such as a jump to the minimum, answer kControlNoPart, for which
// RunAction does nothing.
ControlPartCode ScrollPartOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kControlUpButtonPart;
    case QAbstractSlider::SliderSingleStepAdd: return kControlDownButtonPart;
    case QAbstractSlider::SliderPageStepSub: return kControlPageUpPart;
    case QAbstractSlider::SliderPageStepAdd: return kControlPageDownPart;
    case QAbstractSlider::SliderMove: return kControlIndicatorPart;
    default: return kControlNoPart;
  }
}

// The routine may dispose of the view, so a caller must test c before using it again.
void RunAction(ControlRef c, ControlPartCode part, ControlActionUPP action) {
  if (part == kControlNoPart || !action) return;
  action(c, part);
}

// Fills the style option by hand because the bar's own method for it is protected. It must
// describe the bar as it is painted, or the style would place the parts elsewhere; local is
// relative to the bar.
ControlPartCode ScrollPartAt(QScrollBar* bar, const QPoint& local) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = false;
  switch (bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, local, bar)) {
    case QStyle::SC_ScrollBarSubLine: return kControlUpButtonPart;
    case QStyle::SC_ScrollBarAddLine: return kControlDownButtonPart;
    case QStyle::SC_ScrollBarSubPage: return kControlPageUpPart;
    case QStyle::SC_ScrollBarAddPage: return kControlPageDownPart;
    case QStyle::SC_ScrollBarSlider: return kControlIndicatorPart;
    default: return kControlNoPart;
  }
}

// Drops the old buttons with their labels, images and widths, and resets the behaviours, so the
// count has to be set before any of these.
void RebuildSegments(ControlRef c, UInt32 count) {
  QWidget* box = c->widget;
  // Deleted at once and not later, because Segment and Mirror number the buttons by the direct
  // children they find.
  for (QToolButton* b : box->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) delete b;
  auto* layout = static_cast<QHBoxLayout*>(box->layout());
  ControlExtras* e = Extras(c);
  // Runs parallel to the buttons: the entry for segment n is at n - 1.
  e->segmentBehaviors.assign(count, kHISegmentBehaviorMomentary);
  for (UInt32 i = 0; i < count; ++i) {
    auto* segment = new QToolButton(box);
    segment->setCheckable(true);
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(segment);
    QObject::connect(segment, &QToolButton::clicked, box, [c, i] {
      if (!IsLive(c) || c->updating) return;
      ControlExtras* extras = Extras(c);
      const UInt32 behavior = i < extras->segmentBehaviors.size() ? extras->segmentBehaviors[i] : 0;
      // Only radio and toggling segments change the value: a click on the third makes it 3. Others
      // send their hit with the value as it was.
      if (behavior == kHISegmentBehaviorRadio || behavior == kHISegmentBehaviorToggles) c->value = SInt32(i + 1);
      // Qt has already flipped the check mark of the clicked button. The repaint makes the mirror
      // set the marks from the value again, which unchecks a momentary segment unless the value
      // names it.
      c->widget->update();
      SendPartHit(c, kControlButtonPart, GetCurrentKeyModifiers());
    });
  }
  c->maximum = SInt32(count);
  c->widget->update();
}

// Turns a segment number, counted from 1, into its button. Null covers a dead view, another kind
// and a number out of range, so callers use it as their argument check.
QToolButton* Segment(HIViewRef view, UInt32 segment) {
  if (!IsLive(view) || view->kind != kControlKindSegmentedView || segment < 1) return nullptr;
  const auto buttons = view->widget->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  return segment <= UInt32(buttons.size()) ? buttons[int(segment - 1)] : nullptr;
}

// Goes from the last child to the first, so the later of two overlapping siblings wins, then
// searches inside it. Answers c itself when no visible child holds the point.
ControlRef DeepestAt(ControlRef c, const QPoint& where) {
  for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) {
    ControlRef child = *it;
    if (!child->widget || !child->widget->isVisible()) continue;
    Rect r;
    GetControlBounds(child, &r);
    // The right and bottom edges are outside, so touching views don't share a point: with right at
    // 50, x 49 hits and 50 doesn't.
    if (where.x() >= r.left && where.x() < r.right && where.y() >= r.top && where.y() < r.bottom)
      return DeepestAt(child, where);
  }
  return c;
}
}  // namespace

void ReplaceViewWidget(ControlRef c, QWidget* widget) {
  QWidget* old = c->widget;
  if (old) {
    widget->setParent(old->parentWidget());
    widget->setGeometry(old->geometry());
    // The old widget lives on until the event loop deletes it; clearing the link cuts it off from
    // the view meanwhile.
    if (auto* d = dynamic_cast<KoltDrawWidget*>(old)) d->view = nullptr;
    old->hide();
    // Deferred so that the swap can also happen during one of the old widget's own events.
    old->deleteLater();
  }
  c->widget = widget;
  // A widget that has just been given a parent stays hidden until it is shown.
  widget->show();
}

OSStatus CreateBevelButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, UInt16 thickness,
                                  UInt16 behavior, const ControlButtonContentInfo* content, SInt16, UInt16, UInt16,
                                  ControlRef* out) {
  const OSStatus status = Make(window, kControlKindBevelButton, bounds, title, 0, 0, 1, out);
  if (status != noErr) return status;
  ControlRef c = *out;
  ControlExtras* e = Extras(c);
  e->behavior = behavior;
  auto* tool = qobject_cast<QToolButton*>(c->widget.data());
  tool->setAutoRaise(thickness == kControlBevelButtonSmallBevel);
  // Only a button that holds a state becomes checkable and gets a mirror; a plain one has nothing
  // to keep in step.
  if (behavior & (kControlBehaviorToggles | kControlBehaviorSticky)) {
    tool->setCheckable(true);
    // Runs before the click's hit, so the hit sees the new value.
    // The value is the record's (code may have set it since the last paint): a click flips it, or
    // keeps a sticky button down.
    QObject::connect(tool, &QToolButton::toggled, e, [c, behavior](bool) {
      if (!IsLive(c) || c->updating) return;
      // From value 1, a sticky button stays at 1 and a toggling one goes to 0. With both bits set,
      // sticky wins.
      c->value = (behavior & kControlBehaviorSticky) ? 1 : (c->value ? 0 : 1);
      // setChecked emits toggled again when it changes the state, as when a sticky button is
      // pressed down again; the flag keeps that nested call from changing the value.
      c->updating = true;
      qobject_cast<QToolButton*>(c->widget.data())->setChecked(c->value != 0);
      c->updating = false;
    });
    MirrorValue(c);
  }
  if (content) SetBevelButtonContentInfo(c, content);
  return noErr;
}

OSStatus CreateCheckBoxControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt32 initialValue, bool,
                               ControlRef* out) {
  // The range reaches 2, which leaves room for the mixed state beside off and on; a radio button's
  // ends at 1.
  return Make(window, kControlKindCheckBox, bounds, title, initialValue, 0, 2, out);
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt32 initialValue, bool,
                                  ControlRef* out) {
  return Make(window, kControlKindRadioButton, bounds, title, initialValue, 0, 1, out);
}

OSStatus CreateGroupBoxControl(WindowRef window, const Rect* bounds, CFStringRef title, bool, ControlRef* out) {
  return Make(window, kControlKindGroupBox, bounds, title, 0, 0, 0, out);
}

// The text takes the title's place in the creation call. The password mode and style are applied
// afterwards, to the finished field.
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text, bool isPassword,
                                      const ControlFontStyleRec* style, ControlRef* out) {
  const OSStatus status = Make(window, kControlKindEditText, bounds, text, 0, 0, 0, out);
  if (status != noErr) return status;
  if (isPassword) qobject_cast<QLineEdit*>((*out)->widget.data())->setEchoMode(QLineEdit::Password);
  if (style) SetControlFontStyle(*out, style);
  return noErr;
}

OSStatus CreatePopupButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, SInt16, bool, SInt16,
                                  SInt16, UInt32, ControlRef* out) {
  return Make(window, kControlKindPopupButton, bounds, title, 0, 0, 0, out);
}

OSStatus CreateSliderControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                             UInt16, UInt16 numTickMarks, bool liveTracking, ControlActionUPP action,
                             ControlRef* out) {
  const OSStatus status = Make(window, kControlKindSlider, bounds, nullptr, value, minimum, maximum, out);
  if (status != noErr) return status;
  auto* slider = qobject_cast<QSlider*>((*out)->widget.data());
  // A single mark has no interval, and the division below would be by zero.
  if (numTickMarks > 1) {
    slider->setTickPosition(QSlider::TicksBelow);
    // Marks stand at both ends, so 5 marks make 4 gaps: 0 to 100 gives an interval of 25. The
    // floor of 1 covers more marks than steps, as 0 to 3 with 11 marks would give 0.
    slider->setTickInterval(std::max(1, (maximum - minimum) / (numTickMarks - 1)));
  }
  slider->setTracking(liveTracking);
  Extras(*out)->action = action;
  return noErr;
}

OSStatus CreateProgressBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                  bool indeterminate, ControlRef* out) {
  const OSStatus status = Make(window, kControlKindProgressBar, bounds, nullptr, value, minimum, maximum, out);
  // Qt shows a progress bar with the range 0 to 0 as busy, so the given limits are replaced.
  if (status == noErr && indeterminate) {
    SetControl32BitMinimum(*out, 0);
    SetControl32BitMaximum(*out, 0);
  }
  return status;
}

OSStatus CreateLittleArrowsControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum,
                                   SInt32 maximum, SInt32 increment, ControlRef* out) {
  const OSStatus status = Make(window, kControlKindLittleArrows, bounds, nullptr, value, minimum, maximum, out);
  if (status != noErr) return status;
  // The swap comes before the first use of Extras, because the extras live on the widget and would
  // go away with the old one.
  ReplaceViewWidget(*out, ArrowsWidget(*out));
  Extras(*out)->increment = increment;
  return noErr;
}

OSStatus CreateScrollBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                SInt32 viewSize, bool liveTracking, ControlActionUPP action, ControlRef* out) {
  const OSStatus status = Make(window, kControlKindScrollBar, bounds, nullptr, value, minimum, maximum, out);
  if (status != noErr) return status;
  ControlRef c = *out;
  // Taller than wide means vertical, so 15 by 200 is vertical and a square is horizontal.
  const bool vertical = bounds->bottom - bounds->top > bounds->right - bounds->left;
  auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
  bar->setRange(minimum, maximum);
  bar->setValue(value);
  // A page step of 0 would make a click beside the slider move nothing, so it is at least 1.
  bar->setPageStep(std::max(1, viewSize));
  bar->setTracking(liveTracking);
  // Also done before Extras: the action routine and the connection below belong to the new
  // widget's extras.
  ReplaceViewWidget(c, bar);
  ControlExtras* e = Extras(c);
  e->action = action;
  e->viewSize = viewSize;
  // The action routine owns the value: the bar shows the record's value after each step.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, e, [c, bar](int qtAction) {
    if (!IsLive(c) || c->updating) return;
    const ControlPartCode part = ScrollPartOfAction(qtAction);
    // Qt emits the signal when the slider position is set but the bar's value isn't yet, so a drag
    // is read from the position. For a step the record keeps its value, and changing it is up to
    // the action routine.
    if (part == kControlIndicatorPart) c->value = bar->sliderPosition();
    if (ControlExtras* extras = FindExtras(c)) RunAction(c, part, extras->action);
    // Qt takes the slider position as its new value after this signal, so setting it here
    // overrides Qt's own step: if the routine leaves the value at 10, a step to 11 is undone.
    if (IsLive(c)) bar->setSliderPosition(c->value);
  });
  MirrorValue(c);
  return noErr;
}

OSStatus SetControlViewSize(ControlRef c, SInt32 viewSize) {
  if (!IsLive(c)) return errUnknownControl;
  Extras(c)->viewSize = viewSize;
  // Other kinds just remember the number for GetControlViewSize.
  if (auto* bar = qobject_cast<QScrollBar*>(c->widget.data())) bar->setPageStep(std::max(1, viewSize));
  return noErr;
}

SInt32 GetControlViewSize(ControlRef c) {
  ControlExtras* e = FindExtras(c);
  return e ? e->viewSize : 0;
}

OSStatus CreateTabsControl(WindowRef window, const Rect* bounds, ControlRef* out) {
  return Make(window, kControlKindTabs, bounds, nullptr, 0, 0, 0, out);
}

// The root view doesn't count as a hit, so a point on the bare window answers null. The part is
// reset first, so that early returns leave no old one behind.
ControlRef FindControlUnderMouse(Point where, WindowRef window, ControlPartCode* outPart) {
  if (outPart) *outPart = kControlNoPart;
  if (!IsLive(window) || !window->root) return nullptr;
  ControlRef c = DeepestAt(window->root, QPoint(where.h, where.v));
  if (c == window->root) return nullptr;
  if (outPart) {
    Rect r;
    // The bounds turn the point into one relative to the bar: (110, 40) on a bar at (100, 30)
    // becomes (10, 10). For little arrows they give the middle line between up and down.
    GetControlBounds(c, &r);
    if (auto* bar = qobject_cast<QScrollBar*>(c->widget.data()))
      *outPart = ScrollPartAt(bar, QPoint(where.h - r.left, where.v - r.top));
    else if (c->kind == kControlKindLittleArrows)
      *outPart = where.v < (r.top + r.bottom) / 2 ? kControlUpButtonPart : kControlDownButtonPart;
    else
      *outPart = kControlButtonPart;
  }
  return c;
}

// Runs the action once for the call and doesn't repeat it while the button is held. The view must
// be the deepest one at the point; with a child there, no part is answered. A null action still
// answers the part.
ControlPartCode HandleControlClick(ControlRef control, Point where, UInt32, ControlActionUPP action) {
  if (!IsLive(control)) return kControlNoPart;
  ControlPartCode part = kControlNoPart;
  if (FindControlUnderMouse(where, control->window, &part) != control) return kControlNoPart;
  RunAction(control, part, action);
  return part;
}

// The new view has no segments: until a count is set, the calls that set a segment's label, image,
// width or behaviour answer paramErr.
OSStatus HISegmentedViewCreate(const HIRect* bounds, HIViewRef* outView) {
  if (!bounds || !outView) return paramErr;
  auto* c = NewControlRecord(nullptr, kControlKindSegmentedView,
                             QRect(int(bounds->origin.x), int(bounds->origin.y), int(bounds->size.width),
                                   int(bounds->size.height)),
                             std::string(), 0, 0, 0, nullptr);
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ReplaceViewWidget(c, box);
  // ReplaceViewWidget takes over a geometry only from an old widget, so it is set here in any
  // case.
  box->setGeometry(int(bounds->origin.x), int(bounds->origin.y), int(bounds->size.width), int(bounds->size.height));
  MirrorValue(c);
  *outView = c;
  return noErr;
}

OSStatus HISegmentedViewSetSegmentCount(HIViewRef view, UInt32 count) {
  // A count of 0 is allowed and removes all the segments.
  if (!IsLive(view) || view->kind != kControlKindSegmentedView || count > 64) return paramErr;
  RebuildSegments(view, count);
  return noErr;
}

UInt32 HISegmentedViewGetSegmentCount(HIViewRef view) {
  // Counts the stored behaviours, one for each button, so a view whose count was never set answers
  // 0.
  ControlExtras* e = IsLive(view) && view->kind == kControlKindSegmentedView ? FindExtras(view) : nullptr;
  return e ? UInt32(e->segmentBehaviors.size()) : 0;
}

OSStatus HISegmentedViewSetSegmentBehavior(HIViewRef view, UInt32 segment, UInt32 behavior) {
  // Also guards the index below: for segment 0 the unsigned subtraction would wrap round to a huge
  // number.
  if (!Segment(view, segment)) return paramErr;
  Extras(view)->segmentBehaviors[segment - 1] = behavior;
  return noErr;
}

UInt32 HISegmentedViewGetSegmentBehavior(HIViewRef view, UInt32 segment) {
  return Segment(view, segment) ? Extras(view)->segmentBehaviors[segment - 1] : 0;
}

OSStatus HISegmentedViewSetSegmentContentWidth(HIViewRef view, UInt32 segment, bool autoCalculate, double width) {
  QToolButton* b = Segment(view, segment);
  if (!b) return paramErr;
  if (!autoCalculate) b->setFixedWidth(int(width));
  // The icon's width is capped at the button's height less 6, or at 16 for a button no higher than
  // 8, and its height at 64. Width 40 on a button 30 high gives 24 by 40.
  b->setIconSize(QSize(int(width), int(width)).boundedTo(QSize(b->height() > 8 ? b->height() - 6 : 16, 64)));
  return noErr;
}

OSStatus HISegmentedViewSetSegmentLabel(HIViewRef view, UInt32 segment, CFStringRef label) {
  QToolButton* b = Segment(view, segment);
  if (!b) return paramErr;
  b->setText(QStringFromCF(label));
  return noErr;
}

OSStatus HISegmentedViewSetSegmentImage(HIViewRef view, UInt32 segment, const ControlButtonContentInfo* image) {
  QToolButton* b = Segment(view, segment);
  if (!b || !image) return paramErr;
  // A missing or empty picture isn't an error: it takes the segment's image away.
  if (!image->picture || image->picture->argb.empty()) {
    b->setIcon(QIcon());
    return noErr;
  }
  const ControlImageRec& p = *image->picture;
  // Borrows the picture's pixels, in rows of four bytes a pixel without padding; the copy below
  // lets the icon outlive them.
  const QImage img(reinterpret_cast<const uchar*>(p.argb.data()), p.width, p.height, p.width * 4,
                   QImage::Format_ARGB32_Premultiplied);
  b->setIcon(QIcon(QPixmap::fromImage(img.copy())));
  return noErr;
}

OSStatus HIViewGetIndexedSubview(HIViewRef view, UInt32 index, HIViewRef* outSubview) {
  // Subviews count from 1 in the order of children, so HIViewCountSubviews is also the last valid
  // index.
  if (!IsLive(view) || !outSubview || index < 1 || index > view->children.size()) return errUnknownControl;
  *outSubview = view->children[index - 1];
  return noErr;
}

UInt32 HIViewCountSubviews(HIViewRef view) { return IsLive(view) ? UInt32(view->children.size()) : 0; }

OSStatus ClearKeyboardFocus(WindowRef window) {
  if (!IsLive(window) || !window->widget) return errInvalidWindowRef;
  // Having nothing to clear is no error.
  if (QWidget* focus = window->widget->focusWidget()) focus->clearFocus();
  return noErr;
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl) {
  if (!IsLive(window) || !window->widget || !outControl) return errInvalidWindowRef;
  *outControl = nullptr;
  QWidget* focus = window->widget->focusWidget();
  // Searches the view tree with its own stack for the view whose widget has the focus. When the
  // focus is on an inner widget that no view has as its own, outControl stays null.
  std::vector<ControlRef> stack{window->root};
  while (focus && !stack.empty()) {
    ControlRef c = stack.back();
    stack.pop_back();
    if (c->widget == focus) {
      *outControl = c;
      break;
    }
    stack.insert(stack.end(), c->children.begin(), c->children.end());
  }
  return noErr;
}

// Walks Qt's focus chain from the focused widget to the next stop inside root. Of the modifiers
// only shift counts; it turns the direction round.
OSStatus HIViewAdvanceFocus(HIViewRef root, UInt32 modifiers) {
  if (!IsLive(root) || !root->widget) return errUnknownControl;
  QWidget* top = root->widget->window();
  QWidget* current = top->focusWidget();
  if (!current) current = root->widget;
  const bool backwards = modifiers & shiftKey;
  QWidget* next = current;
  // The chain is a ring through the whole window, so the walk normally ends on returning to its
  // start; the limit stops it should that not happen.
  for (int guard = 0; guard < 10000; ++guard) {
    next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
    if (!next || next == current) break;
    // Widgets outside root are stepped over and not treated as the end, so the focus wraps round
    // within root. Root's own widget isn't a candidate, as it is no ancestor of itself.
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(top) &&
        root->widget->isAncestorOf(next)) {
      // The reason matters to some widgets: a line edit selects its text when it is reached by
      // Tab.
      next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return noErr;
    }
  }
  // No other stop was found, so the focus stays where it was, and that isn't an error.
  return noErr;
}
