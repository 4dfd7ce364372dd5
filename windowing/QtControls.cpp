// Views: the Qt widget of each control kind, the view tree, values, titles, state and geometry.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "windowing/QtWindowWidget.h"

namespace {
// A bevel button with a handler of its own for kEventControlDraw draws its whole face there, as
// the program's custom buttons do; the others keep the standard look.
class HandlerDrawnButton : public QObject {
 public:
  // The button is given as parent, so Qt deletes this filter together with the button it watches.
  HandlerDrawnButton(ControlRef c, QObject* parent) : QObject(parent), control_(c) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The button can outlive its control record, because FreeControlTree deletes the record at
    // once and leaves the widget to deleteLater. So control_ is checked with IsLive before it is
    // read. Returning false lets the event go on to the button as usual.
    if (event->type() != QEvent::Paint || !IsLive(control_) || control_->widget != object) return false;
    const auto& handlers = control_->target.handlers;
    if (std::none_of(handlers.begin(), handlers.end(), [](const OpaqueEventHandlerRef* h) {
          return h->Wants(kEventClassControl, kEventControlDraw);
        }))
      return false;
    PaintViewWithCairo(control_->widget, control_, control_->window, false);
    // True stops the paint event here. Otherwise the button would paint its standard look over
    // what the handler drew.
    return true;
  }

 private:
  ControlRef control_;
};

// Every widget is made without a parent; AddChildView places it in the tree later. The draw
// widgets get the record itself, so they must be told when it dies, which FreeControlTree does.
QWidget* MakeWidget(ControlRef c) {
  switch (c->kind) {
    case kControlKindPushButton: return new QPushButton;
    case kControlKindBevelButton: {
      auto* b = new QToolButton;
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->installEventFilter(new HandlerDrawnButton(c, b));
      return b;
    }
    case kControlKindCheckBox: return new QCheckBox;
    case kControlKindRadioButton: {
      auto* r = new QRadioButton;
      // Qt also refuses to uncheck the selected button of an auto-exclusive group, which would
      // defeat SetWidgetValue when it clears a sibling.
      r->setAutoExclusive(false);  // grouping is done on hits, among sibling radios
      return r;
    }
    case kControlKindPopupButton: return new QComboBox;
    case kControlKindEditText: return new QLineEdit;
    case kControlKindStaticText: {
      auto* l = new QLabel;
      l->setWordWrap(true);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
    case kControlKindSlider: return new QSlider(Qt::Horizontal);
    case kControlKindProgressBar: return new QProgressBar;
    case kControlKindTabs: return new QTabWidget;
    case kControlKindDataBrowser: {
      auto* t = new QTreeWidget;
      t->setHeaderHidden(true);
      return t;
    }
    case kControlKindScrollView: {
      auto* s = new QScrollArea;
      // Children of a scroll view go into this inner widget, found through ContainerWidget. It
      // starts at one pixel and AddChildView resizes it to fit them.
      s->setWidget(new QWidget);
      s->widget()->resize(1, 1);
      return s;
    }
    case kControlKindGroupBox: return new QGroupBox;
    case kControlKindTextView: return new QPlainTextEdit;
    case kControlKindRoot: return new KoltDrawWidget(c, true, nullptr);
    default: return new KoltDrawWidget(c, false, nullptr);
  }
}

// Pushes the record's value and range to the widget. Popup and tab values count from 1 while Qt
// counts from 0, so value 3 selects index 2, and a popup value of 0 becomes index -1, no
// selection. Kinds without a branch keep the value in the record alone.
void SetWidgetValue(ControlRef c) {
  QWidget* w = c->widget;
  if (!w) return;
  // Changing a slider or tab widget emits its change signal at once, and this flag keeps the
  // handlers from ConnectSignals from reporting that as a user's hit. It is cleared outright at
  // the end, not restored, so a caller that had set it finds it off afterwards.
  c->updating = true;
  if (auto* cb = qobject_cast<QCheckBox*>(w))
    cb->setCheckState(c->value == 0 ? Qt::Unchecked : c->value == 1 ? Qt::Checked : Qt::PartiallyChecked);
  else if (auto* rb = qobject_cast<QRadioButton*>(w))
    rb->setChecked(c->value != 0);
  else if (auto* combo = qobject_cast<QComboBox*>(w))
    combo->setCurrentIndex(c->value - 1);
  else if (auto* slider = qobject_cast<QSlider*>(w)) {
    // The range goes first because Qt clamps the value to the range in force. With Qt's default
    // slider range of 0 to 99, a value of 150 set before a range of 0 to 200 would end up as 99.
    slider->setRange(c->minimum, c->maximum);
    slider->setValue(c->value);
  } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
    // Here too the range comes first: a progress bar ignores a value outside its current range.
    bar->setRange(c->minimum, c->maximum);
    bar->setValue(c->value);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w))
    tabs->setCurrentIndex(c->value - 1);
  c->updating = false;
}

// Turns user actions into control hits for buttons, popups, sliders and tabs; other kinds get no
// connection here. The lambdas hold a bare record pointer and last as long as the widget, so each
// one asks IsLive before it touches c.
void ConnectSignals(ControlRef c) {
  QWidget* w = c->widget;
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QObject::connect(button, &QAbstractButton::clicked, [c] {
      if (!IsLive(c) || c->updating) return;
      // The record is brought up to date before the hit is sent, so a handler that looks at the
      // value sees the new one. Sending comes last, and c is not used after it, so a handler may
      // dispose of the control.
      SyncValueFromWidget(c);
      SendControlHit(c, GetCurrentKeyModifiers());
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // The activated signal comes from the user's choice only, even when the same item is picked
    // again, and not from setCurrentIndex.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), [c](int) {
      if (!IsLive(c) || c->updating) return;
      SyncValueFromWidget(c);
      SendControlHit(c, GetCurrentKeyModifiers());
    });
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    // This signal also fires when the program sets the value, so the updating flag is what
    // separates the two cases. With Qt's default tracking, a drag of the thumb sends a hit for
    // each change of value.
    QObject::connect(slider, &QSlider::valueChanged, [c](int) {
      if (!IsLive(c) || c->updating) return;
      SyncValueFromWidget(c);
      SendControlHit(c, GetCurrentKeyModifiers());
    });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    QObject::connect(tabs, &QTabWidget::currentChanged, [c](int) {
      if (!IsLive(c) || c->updating) return;
      SyncValueFromWidget(c);
      SendControlHit(c, GetCurrentKeyModifiers());
    });
  }
}

QString TitleOf(ControlRef c) { return QString::fromUtf8(c->title.c_str()); }
}  // namespace

// Copies the widget's state into the record, the reverse of SetWidgetValue. Popup and tab indexes
// gain 1, so index 0 gives value 1 and an empty selection, -1, gives 0. For kinds without a branch
// the stored value stays as it was. The radio branch acts as a click, so plain reads must not come
// through it.
void SyncValueFromWidget(ControlRef c) {
  QWidget* w = c->widget;
  if (auto* cb = qobject_cast<QCheckBox*>(w))
    c->value = cb->checkState() == Qt::Unchecked ? 0 : cb->checkState() == Qt::Checked ? 1 : 2;
  else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
    // A click always selects a radio button and clears its sibling radios.
    c->value = 1;
    // With auto-exclusion off, clicking a selected radio unchecks it in Qt. Pushing the value 1
    // back checks it again.
    SetWidgetValue(c);
    if (c->parent)
      for (ControlRef s : c->parent->children)
        if (s != c && s->kind == kControlKindRadioButton && s->value != 0) {
          // Only radios under the same parent record are cleared, so radios in separate group
          // boxes are independent. The cleared ones send no hit, since setChecked does not emit
          // clicked.
          s->value = 0;
          SetWidgetValue(s);
        }
    (void)rb;
  } else if (auto* combo = qobject_cast<QComboBox*>(w))
    c->value = combo->currentIndex() + 1;
  else if (auto* slider = qobject_cast<QSlider*>(w))
    c->value = slider->value();
  else if (auto* tabs = qobject_cast<QTabWidget*>(w))
    c->value = tabs->currentIndex() + 1;
}

// Shows the record's title in the way the widget allows. The widget's own type is tried first, and
// only a view that fits none of those types has its title used as the label of its tab.
void SetWidgetTitle(ControlRef c) {
  QWidget* w = c->widget;
  if (!w) return;
  c->updating = true;
  const QString t = TitleOf(c);
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    p->setPlainText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (c->parent && c->parent->kind == kControlKindTabs) {
    if (auto* tabs = qobject_cast<QTabWidget*>(c->parent->widget.data())) {
      // The index is -1 when the widget is not a page of the tab widget, and then there is no
      // label to change.
      const int index = tabs->indexOf(w);
      if (index >= 0) tabs->setTabText(index, t);
    }
  }
  c->updating = false;
}

// Reads the text back from widgets the user types into.
static void SyncTitleFromWidget(ControlRef c) {
  // Typing does not update c->title by itself, so the record can lag behind the widget until this
  // runs. Other widget types leave the title alone.
  if (auto* e = qobject_cast<QLineEdit*>(c->widget.data()))
    c->title = e->text().toStdString();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c->widget.data()))
    c->title = p->toPlainText().toStdString();
}

// Builds the record, registers it, then makes the widget and fills it from the record. The kind
// must be set before MakeWidget, which switches on it. With a null parent the control stays out of
// any view tree. FreeControlTree is the matching release.
ControlRef NewControlRecord(WindowRef window, UInt32 kind, const QRect& frame, const std::string& title, SInt32 value,
                            SInt32 minimum, SInt32 maximum, ControlRef parent) {
  auto* c = new OpaqueControlRef;
  c->kind = kind;
  c->title = title;
  c->value = value;
  c->minimum = minimum;
  c->maximum = maximum;
  c->window = window;
  c->target.kind = OpaqueEventTargetRef::kControl;
  c->target.control = c;
  RegisterTarget(&c->target);
  RegisterLive(c);
  c->widget = MakeWidget(c);
  c->widget->setGeometry(frame);
  SetWidgetTitle(c);
  SetWidgetValue(c);
  // Signals are connected after the first title and value are in place, so setting up the control
  // sends no hits.
  ConnectSignals(c);
  if (parent) AddChildView(parent, c, nullptr);
  return c;
}

QWidget* ContainerWidget(ControlRef view) {
  if (auto* s = qobject_cast<QScrollArea*>(view->widget.data())) return s->widget();
  return view->widget;
}

// Links the child to its new parent in both the record tree and the widget tree. It does not
// unlink an old parent, so the child must be new or already detached. A null frame keeps the
// child's present geometry, now read relative to the new parent.
void AddChildView(ControlRef parent, ControlRef child, const QRect* frame) {
  child->parent = parent;
  parent->children.push_back(child);
  // This and the links above come before the widget check, so the record tree is right even if a
  // widget has gone.
  SetWindowOfTree(child, parent->window);
  if (!child->widget || !parent->widget) return;
  // The geometry is read now because setParent moves the widget to (0, 0) in its new parent.
  const QRect geometry = frame ? *frame : child->widget->geometry();
  if (auto* tabs = qobject_cast<QTabWidget*>(parent->widget.data())) {
    // The tab widget lays out its own pages, so the geometry is not used. The label comes from the
    // child's title, as the child had no parent when its title was first set.
    tabs->addTab(child->widget, TitleOf(child));
    SetWidgetValue(parent);
    return;
  }
  QWidget* container = ContainerWidget(parent);
  child->widget->setParent(container);
  child->widget->setGeometry(geometry);
  if (auto* s = qobject_cast<QScrollArea*>(parent->widget.data())) {
    QRect all;
    for (QObject* o : container->children())
      if (auto* w = qobject_cast<QWidget*>(o)) all |= w->geometry();
    // The content is sized from its own origin to the far edges of its children. QRect::right() is
    // x + width - 1, so a child at x 10 with width 100 gives 109, and adding 1 gives a content
    // width of 110.
    container->resize(std::max(1, all.right() + 1), std::max(1, all.bottom() + 1));
    (void)s;
  }
  // Qt hides a widget when its parent changes, so it has to be shown again.
  child->widget->show();
}

void SetWindowOfTree(ControlRef view, WindowRef window) {
  view->window = window;
  for (ControlRef c : view->children) SetWindowOfTree(c, window);
}

// Unlinks the record only; the widgets are left to the caller. It must run while c->window still
// names the old window, so that the window forgets the view as its default or cancel button.
static void DetachFromParent(ControlRef c) {
  if (!c->parent) return;
  auto& siblings = c->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), c), siblings.end());
  if (IsLive(c->window)) {
    if (c->window->defaultButton == c) c->window->defaultButton = nullptr;
    if (c->window->cancelButton == c) c->window->cancelButton = nullptr;
  }
  c->parent = nullptr;
}

void FreeControlTree(ControlRef c) {
  // The loop walks a copy because each child removes itself from c->children through
  // DetachFromParent.
  for (ControlRef child : std::vector<ControlRef>(c->children)) FreeControlTree(child);
  c->children.clear();
  DetachFromParent(c);
  // From here on IsLive fails for this pointer, which keeps signals and paint events that still
  // reach the widget away from the deleted record.
  UnregisterLive(c);
  UnregisterTarget(&c->target);
  if (QWidget* w = c->widget) {
    if (auto* d = dynamic_cast<KoltDrawWidget*>(w)) d->view = nullptr;
    w->hide();
    w->setParent(nullptr);
    // Deletion waits for the event loop, because this may be running inside one of the widget's
    // own signals, for example when a hit handler disposes of its control.
    w->deleteLater();
  }
  delete c;
}

// Searches depth first, testing a view before its children, so the first match in that order wins
// when IDs are repeated. The root view is never returned, even if its ID matches, but its children
// are searched.
ControlRef FindViewByID(ControlRef start, const ControlID& id) {
  if (!start) return nullptr;
  if (start->id.signature == id.signature && start->id.id == id.id && start->kind != kControlKindRoot) return start;
  for (ControlRef c : start->children)
    if (ControlRef found = FindViewByID(c, id)) return found;
  return nullptr;
}

OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl) {
  if (!IsLive(window) || !id || !outControl) return paramErr;
  ControlRef found = FindViewByID(window->root, *id);
  if (!found) return errUnknownControl;
  *outControl = found;
  return noErr;
}

// The search includes start itself. On failure outView is left untouched.
OSStatus HIViewFindByID(HIViewRef start, HIViewID id, HIViewRef* outView) {
  if (!IsLive(start) || !outView) return paramErr;
  ControlRef found = FindViewByID(start, id);
  if (!found) return errUnknownControl;
  *outView = found;
  return noErr;
}

HIViewRef HIViewGetRoot(WindowRef window) { return IsLive(window) ? window->root : nullptr; }
OSStatus GetRootControl(WindowRef window, ControlRef* outControl) {
  if (!IsLive(window) || !outControl) return errInvalidWindowRef;
  *outControl = window->root;
  return noErr;
}
// A view taken out of its superview has no window, so this gives null for it.
WindowRef GetControlOwner(ControlRef c) { return IsLive(c) && IsLive(c->window) ? c->window : nullptr; }
HIViewRef HIViewGetSuperview(HIViewRef v) { return IsLive(v) ? v->parent : nullptr; }
UInt32 GetControlKind(ControlRef c) { return IsLive(c) ? c->kind : 0; }

OSStatus GetControlID(ControlRef c, ControlID* outID) {
  if (!IsLive(c) || !outID) return errUnknownControl;
  *outID = c->id;
  return noErr;
}
OSStatus SetControlID(ControlRef c, const ControlID* id) {
  if (!IsLive(c) || !id) return errUnknownControl;
  c->id = *id;
  return noErr;
}
OSStatus GetControlCommandID(ControlRef c, UInt32* outCommandID) {
  if (!IsLive(c) || !outCommandID) return errUnknownControl;
  *outCommandID = c->command;
  return noErr;
}
OSStatus SetControlCommandID(ControlRef c, UInt32 commandID) {
  if (!IsLive(c)) return errUnknownControl;
  c->command = commandID;
  return noErr;
}
void SetControlReference(ControlRef c, void* refCon) {
  if (IsLive(c)) c->refCon = refCon;
}
void* GetControlReference(ControlRef c) { return IsLive(c) ? c->refCon : nullptr; }

OSStatus CreateControl(WindowRef window, UInt32 kind, const Rect* bounds, CFStringRef title, SInt32 value,
                       SInt32 minimum, SInt32 maximum, ControlRef* outControl) {
  if (!IsLive(window) || !bounds || !outControl) return paramErr;
  // Rect holds edges while QRect takes a size: left 10, top 20, right 110, bottom 44 becomes a 100
  // by 24 frame at (10, 20). The new control goes directly under the window's root, and
  // EmbedControl can move it deeper.
  const QRect frame(bounds->left, bounds->top, bounds->right - bounds->left, bounds->bottom - bounds->top);
  *outControl = NewControlRecord(window, kind, frame, QStringFromCF(title).toStdString(), value, minimum, maximum,
                                 window->root);
  return noErr;
}

// Frees the control and everything below it. The root is refused, since the window still points at
// it.
void DisposeControl(ControlRef c) {
  if (!IsLive(c) || c->kind == kControlKindRoot) return;
  FreeControlTree(c);
}

// Moves a child, with its whole subtree, under another parent. The child keeps its position
// numbers, so one at (30, 40) in its old parent sits at (30, 40) in the new one. The checks come
// before any change, so a refused call alters nothing.
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef child) {
  if (!IsLive(parent) || !IsLive(child) || parent == child) return paramErr;
  for (ControlRef p = parent; p; p = p->parent)
    if (p == child) return paramErr;  // no cycles
  DetachFromParent(child);
  AddChildView(parent, child, nullptr);
  return noErr;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) { return HIViewAddSubview(container, control); }

// Takes the view out of its window without freeing it. The record and widget stay alive, and the
// caller can add the view again or dispose of it.
OSStatus HIViewRemoveFromSuperview(HIViewRef view) {
  if (!IsLive(view) || !view->parent) return paramErr;
  if (auto* tabs = qobject_cast<QTabWidget*>(view->parent->widget.data())) {
    const int index = tabs->indexOf(view->widget);
    if (index >= 0) tabs->removeTab(index);
  }
  DetachFromParent(view);
  // The window is cleared only after DetachFromParent, which needs it to reset the default and
  // cancel buttons.
  SetWindowOfTree(view, nullptr);
  if (view->widget) {
    view->widget->hide();
    view->widget->setParent(nullptr);
  }
  return noErr;
}

OSStatus HIViewChangeFeatures(HIViewRef v, UInt32 set, UInt32 clear) {
  if (!IsLive(v)) return paramErr;
  // Clearing is applied last, so a bit in both masks ends up off. Features 0x1 with set 0x6 and
  // clear 0x2 give 0x5.
  v->features = (v->features | set) & ~clear;
  return noErr;
}
OSStatus HIViewGetFeatures(HIViewRef v, UInt32* out) {
  if (!IsLive(v) || !out) return paramErr;
  *out = v->features;
  return noErr;
}

SInt32 GetControl32BitValue(ControlRef c) {
  if (!IsLive(c)) return 0;
  // Reading a radio button only reports it; selecting it (and clearing its siblings) is what a
  // click does.
  if (auto* rb = qobject_cast<QRadioButton*>(c->widget))
    c->value = rb->isChecked() ? 1 : 0;
  else
    SyncValueFromWidget(c);
  return c->value;
}
void SetControl32BitValue(ControlRef c, SInt32 value) {
  if (!IsLive(c)) return;
  // Popups and tabs ignore the minimum and accept 0 up to the maximum. For the rest, the two
  // limits are sorted first because std::clamp needs them in order, so a range of 10 to 0 turns 12
  // into 10.
  if (c->kind != kControlKindPopupButton && c->kind != kControlKindTabs)
    value = std::clamp(value, std::min(c->minimum, c->maximum), std::max(c->minimum, c->maximum));
  else
    value = std::clamp(value, 0, c->maximum);
  c->value = value;
  SetWidgetValue(c);
}
SInt32 GetControl32BitMinimum(ControlRef c) { return IsLive(c) ? c->minimum : 0; }
void SetControl32BitMinimum(ControlRef c, SInt32 v) {
  if (!IsLive(c)) return;
  c->minimum = v;
  SetWidgetValue(c);
}
SInt32 GetControl32BitMaximum(ControlRef c) { return IsLive(c) ? c->maximum : 0; }
void SetControl32BitMaximum(ControlRef c, SInt32 v) {
  if (!IsLive(c)) return;
  // The stored value is not clamped here. If a slider at 80 gets a maximum of 50, Qt shows 50, and
  // the next GetControl32BitValue copies that into the record.
  c->maximum = v;
  SetWidgetValue(c);
}

OSStatus SetControlTitleWithCFString(ControlRef c, CFStringRef title) {
  if (!IsLive(c)) return errUnknownControl;
  c->title = QStringFromCF(title).toStdString();
  SetWidgetTitle(c);
  return noErr;
}
OSStatus CopyControlTitleAsCFString(ControlRef c, CFStringRef* outTitle) {
  if (!IsLive(c) || !outTitle) return errUnknownControl;
  // For text fields the title is what the user has typed, so it is fetched from the widget first.
  // The caller owns the returned string and must release it.
  SyncTitleFromWidget(c);
  *outTitle = CFStringCreateWithCString(nullptr, c->title.c_str(), kCFStringEncodingUTF8);
  return *outTitle ? noErr : paramErr;
}

OSStatus AppendPopupItem(ControlRef c, CFStringRef text) {
  if (!IsLive(c)) return errUnknownControl;
  auto* combo = qobject_cast<QComboBox*>(c->widget.data());
  if (!combo) return paramErr;
  c->updating = true;
  combo->addItem(QStringFromCF(text));
  c->updating = false;
  // The maximum follows the item count, which is the limit SetControl32BitValue applies to popups.
  // A popup with value 0 moves to 1 on its first item. One created with value 3 keeps it through
  // two appends and selects index 2 on the third.
  c->maximum = combo->count();
  if (c->value < 1) c->value = 1;
  SetWidgetValue(c);
  return noErr;
}
UInt32 CountPopupItems(ControlRef c) {
  auto* combo = IsLive(c) ? qobject_cast<QComboBox*>(c->widget.data()) : nullptr;
  return combo ? UInt32(combo->count()) : 0;
}

OSStatus EnableControl(ControlRef c) { return HIViewSetEnabled(c, true); }
OSStatus DisableControl(ControlRef c) { return HIViewSetEnabled(c, false); }
// Qt's isEnabled also takes the ancestors into account, so a control inside a disabled view counts
// as disabled here.
bool IsControlEnabled(ControlRef c) { return IsLive(c) && c->widget && c->widget->isEnabled(); }
bool HIViewIsEnabled(HIViewRef v, HIViewRef*) {
  // This attribute records only that the view itself was disabled, so a disabled ancestor makes no
  // difference. The second parameter is ignored.
  return IsLive(v) && v->widget && !v->widget->testAttribute(Qt::WA_ForceDisabled);
}
OSStatus HIViewSetEnabled(HIViewRef v, bool enabled) {
  if (!IsLive(v) || !v->widget) return errUnknownControl;
  v->widget->setEnabled(enabled);
  return noErr;
}
void ShowControl(ControlRef c) { HIViewSetVisible(c, true); }
void HideControl(ControlRef c) { HIViewSetVisible(c, false); }
bool IsControlVisible(ControlRef c) { return HIViewIsVisible(c); }
// isHidden reports whether the widget itself is hidden, so a shown control counts as visible even
// while its window is not on screen.
bool HIViewIsVisible(HIViewRef v) { return IsLive(v) && v->widget && !v->widget->isHidden(); }
OSStatus HIViewSetVisible(HIViewRef v, bool visible) {
  if (!IsLive(v) || !v->widget) return errUnknownControl;
  v->widget->setVisible(visible);
  return noErr;
}
OSStatus SetKeyboardFocus(WindowRef, ControlRef c, SInt16) {
  if (!IsLive(c) || !c->widget) return errUnknownControl;
  c->widget->setFocus(Qt::OtherFocusReason);
  return noErr;
}
OSStatus HIViewSetNeedsDisplay(HIViewRef v, bool needs) {
  if (!IsLive(v) || !v->widget) return errUnknownControl;
  // update() only schedules a repaint, and Qt merges repeated requests. Passing false does not
  // cancel one already scheduled. Draw1Control goes the same way, so it does not draw before it
  // returns.
  if (needs) v->widget->update();
  return noErr;
}
void Draw1Control(ControlRef c) { HIViewSetNeedsDisplay(c, true); }

namespace {
QWidget* ContentWidgetOf(ControlRef c) {
  return IsLive(c->window) && c->window->root ? c->window->root->widget.data() : nullptr;
}
}  // namespace

// Gives the bounds in window coordinates, measured from the root view's widget, at whatever depth
// the control lies. The result is zeroed first, so a dead control yields an empty rectangle.
Rect* GetControlBounds(ControlRef c, Rect* out) {
  if (!out) return out;
  *out = Rect{};
  if (!IsLive(c) || !c->widget) return out;
  QPoint topLeft = c->widget->pos();
  // Both positions are mapped to the top-level widget and subtracted. With the content at (0, 24),
  // a box at (20, 30) in it and the control at (5, 10) in the box, (25, 64) minus (0, 24) gives
  // (25, 40). Without a window or parent widget, the plain position is used.
  if (QWidget* content = ContentWidgetOf(c); content && c->widget->parentWidget())
    topLeft = c->widget->parentWidget()->mapTo(content->window(), c->widget->pos()) -
              content->mapTo(content->window(), QPoint(0, 0));
  out->left = SInt16(topLeft.x());
  out->top = SInt16(topLeft.y());
  out->right = SInt16(topLeft.x() + c->widget->width());
  out->bottom = SInt16(topLeft.y() + c->widget->height());
  return out;
}

void SetControlBounds(ControlRef c, const Rect* bounds) {
  if (!IsLive(c) || !c->widget || !bounds) return;
  Rect current;
  GetControlBounds(c, &current);
  // Window coordinates to the parent's: shift by the difference with the current position.
  const QPoint delta(bounds->left - current.left, bounds->top - current.top);
  // If the control at (5, 10) in its parent has window position (25, 40) and is to go to (35, 40),
  // the shift of (10, 0) puts it at (15, 10) in the parent. Reversed edges give a size of 0.
  c->widget->setGeometry(QRect(c->widget->pos() + delta,
                               QSize(std::max(0, bounds->right - bounds->left), std::max(0, bounds->bottom - bounds->top))));
}

void MoveControl(ControlRef c, SInt16 h, SInt16 v) {
  Rect r;
  if (!IsLive(c)) return;
  GetControlBounds(c, &r);
  // Rect lists top, left, bottom, right, so v comes before h. The size is carried over from the
  // current bounds.
  const Rect moved{v, h, SInt16(v + (r.bottom - r.top)), SInt16(h + (r.right - r.left))};
  SetControlBounds(c, &moved);
}

void SizeControl(ControlRef c, SInt16 width, SInt16 height) {
  // Resizing keeps the top left corner, so no change of coordinates is needed.
  if (IsLive(c) && c->widget) c->widget->resize(std::max<int>(0, width), std::max<int>(0, height));
}

// The frame is relative to the parent widget, unlike GetControlBounds, which measures from the
// window's content.
OSStatus HIViewGetFrame(HIViewRef v, HIRect* out) {
  if (!IsLive(v) || !v->widget || !out) return errUnknownControl;
  const QRect g = v->widget->geometry();
  *out = {{double(g.x()), double(g.y())}, {double(g.width()), double(g.height())}};
  return noErr;
}
OSStatus HIViewSetFrame(HIViewRef v, const HIRect* frame) {
  if (!IsLive(v) || !v->widget || !frame) return errUnknownControl;
  // The casts drop fractions, so an x of 10.7 becomes 10.
  v->widget->setGeometry(int(frame->origin.x), int(frame->origin.y), int(frame->size.width), int(frame->size.height));
  return noErr;
}
OSStatus HIViewGetBounds(HIViewRef v, HIRect* out) {
  if (!IsLive(v) || !v->widget || !out) return errUnknownControl;
  *out = {{0, 0}, {double(v->widget->width()), double(v->widget->height())}};
  return noErr;
}
OSStatus HIViewConvertGlobalPoint(HIPoint* point, HIViewRef v, bool toGlobal) {
  if (!IsLive(v) || !v->widget || !point) return errUnknownControl;
  const QPoint p(int(point->x), int(point->y));
  const QPoint r = toGlobal ? v->widget->mapToGlobal(p) : v->widget->mapFromGlobal(p);
  // Qt maps whole pixels here, so the fraction is set aside and added back. For a widget at global
  // x 100, a local 10.25 maps as 10 to 110 and comes out as 110.25.
  const QPointF frac(point->x - p.x(), point->y - p.y());
  point->x = r.x() + frac.x();
  point->y = r.y() + frac.y();
  return noErr;
}
