// Input that views see beyond plain hits: key filters of edit fields, tracking areas and clicks,
// bevel-button menus, the colour picker, help tags and cursor images; and their test hooks.
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <deque>

#include "windowing/ControlTestHooks.h"
#include "windowing/DataBrowser.h"
#include "windowing/Menus.h"
#include "windowing/QtControlExtras.h"
#include "windowing/QtWindowWidget.h"

// Turns Qt input into events and calls for views that asked for more than plain hits. One
// application-wide event filter finds the view behind a widget and, going by the flags in its
// extras, runs a key past handlers and key filter, offers presses and wheel steps as events, or
// works out which tracked views the mouse has entered or left. Handlers may destroy the view they
// are called for, so the key and menu paths test IsLive again after a send. Bevel-button menus and
// the colour picker take a queued test answer before they show anything; the Test functions fill
// those queues.
struct OpaqueHIViewTrackingAreaRef {
  ControlRef view;
  std::uint64_t id;
};

// Heap object behind a CursorImageRef: made by CreateCursorFromImage and owned by the caller until
// ReleaseCursorImage deletes it.
struct OpaqueCursorImage {
  QCursor cursor;
};

namespace {
// Answers are used in the order they were queued: added at the back, taken from the front.
std::deque<UInt32> gMenuChoices;
// Each pair holds whether the picker was confirmed, then the colour it answers.
std::deque<std::pair<bool, RGBColor>> gColorAnswers;
// Borrowed pointer to the image last set; ReleaseCursorImage resets it so that it never points to
// a deleted one.
CursorImageRef gCurrentCursor = nullptr;

struct KeyChar {
  int qtKey;
  UInt32 virtualKey;
  UInt16 charCode;
};
// Keys that need a fixed virtual key and character: Left, for example, has no text in Qt and is
// sent as key 123 with character 28. Tab and Backtab share their codes, so only the modifiers can
// tell them apart.
constexpr KeyChar kKeyChars[] = {
    {Qt::Key_Return, 36, 13},  {Qt::Key_Enter, 76, 3},      {Qt::Key_Tab, 48, 9},     {Qt::Key_Backtab, 48, 9},
    {Qt::Key_Escape, 53, 27},  {Qt::Key_Backspace, 51, 8},  {Qt::Key_Delete, 117, 127}, {Qt::Key_Left, 123, 28},
    {Qt::Key_Right, 124, 29},  {Qt::Key_Up, 126, 30},       {Qt::Key_Down, 125, 31},  {Qt::Key_Home, 115, 1},
    {Qt::Key_End, 119, 4},
};

// Builds a key-down event, or a key-repeat one for an auto-repeated press. The caller owns the
// result and must release it.
EventRef RawKeyEvent(const QKeyEvent* key, UInt32 virtualKey, UInt16 charCode) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, key->isAutoRepeat() ? kEventRawKeyRepeat : kEventRawKeyDown, 0, 0, &e);
  // The one-byte character carries ASCII only: Tab's 9 passes through, but an e with acute accent,
  // 0xE9, becomes 0 and is left to the Unicode parameter.
  const char macChar = charCode < 0x80 ? char(charCode) : 0;
  const UInt32 modifiers = ModifiersFromQt(key->modifiers());
  const QString text = key->text();
  SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof virtualKey, &virtualKey);
  SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &macChar);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  // The size of a QString counts UTF-16 units of two bytes, so one letter makes 2 bytes.
  SetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, ByteCount(text.size()) * 2, text.utf16());
  return e;
}

// A key for an edit field with a key filter: its handlers (the field, then its parents and the
// window) see the raw key first; then the filter decides whether the field gets it.
bool FilterEditKey(ControlRef c, QLineEdit* edit, QKeyEvent* key) {
  UInt32 virtualKey = 0;
  UInt16 charCode = 0;
  for (const KeyChar& k : kKeyChars)
    if (k.qtKey == key->key()) {
      virtualKey = k.virtualKey;
      charCode = k.charCode;
    }
  const QString text = key->text();
  // A key outside the table keeps virtual key 0 and takes its character from its text. Shift alone
  // has no text, so its character stays 0 and the key filter below is skipped.
  if (!charCode && !text.isEmpty()) charCode = text.at(0).unicode();
  EventRef raw = RawKeyEvent(key, virtualKey, charCode);
  OSStatus status = SendEventToEventTarget(raw, GetControlEventTarget(c));
  // Only a raw key that nobody took goes on as text input. The raw event travels inside the text
  // event, so it is released only after this second send.
  if (status == eventNotHandledErr && IsLive(c)) {
    EventRef text = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &text);
    SetEventParameter(text, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof raw, &raw);
    const QString chars = key->text();
    SetEventParameter(text, kEventParamKeyUnicodes, typeUnicodeText, ByteCount(chars.size()) * 2, chars.utf16());
    status = SendEventToEventTarget(text, GetControlEventTarget(c));
    ReleaseEvent(text);
  }
  ReleaseEvent(raw);
  // Any status but not-handled, an error included, means a handler dealt with the key. A dead view
  // also ends here, since neither c nor edit may be touched then.
  if (status != eventNotHandledErr || !IsLive(c)) return true;
  // Escape is the window's (its cancel button or close box), never a character the filter refuses.
  if (key->key() == Qt::Key_Escape && IsLive(c->window) && StandardKey(c->window, key)) return true;
  // Looked up again because handlers have run since the caller tested the filter.
  ControlExtras* e = FindExtras(c);
  UInt32 modifiers = ModifiersFromQt(key->modifiers());
  // Command combinations and keys without a character bypass the filter but still reach the field.
  if (e && e->keyFilter && charCode && !(modifiers & cmdKey)) {
    SInt16 keyCode = SInt16(virtualKey);
    if (e->keyFilter(c, &keyCode, &charCode, &modifiers) == kControlKeyFilterBlockKey) return true;
  }
  // Straight to the field: the window's own key handling has had its turn above.
  if (IsLive(c) && c->widget == edit) static_cast<QObject*>(edit)->event(key);
  // The field has had the key by now if it was to get it; answering false would make Qt deliver it
  // a second time.
  return true;
}

// Compares the mouse position with the widget of each tracked view and sends an event only on a
// change of side. The last side is kept in mouseInside, so moves within a view stay silent.
void TrackMouse(const QPointF& global) {
  for (QWidget* w : QApplication::allWidgets()) {
    ControlRef c = ControlOfWidget(w);
    ControlExtras* e = c ? FindExtras(c) : nullptr;
    if (!e || !e->tracking) continue;
    // A hidden view counts as outside, so one that is hidden under the mouse gets its exit at the
    // next move.
    const bool inside = w->isVisible() && w->rect().contains(w->mapFromGlobal(global.toPoint()));
    if (inside == e->mouseInside) continue;
    // Stored before the send, so that a move processed while the handler runs doesn't report the
    // same crossing again.
    e->mouseInside = inside;
    SendSimpleControlEvent(c, inside ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited);
  }
}

// Installed on the application object, it sees events before the objects they are meant for.
// Answering true ends the delivery, false lets the widget react as usual.
class ControlInputFilter : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (auto* edit = qobject_cast<QLineEdit*>(object)) {
          ControlRef c = ControlOfWidget(edit);
          ControlExtras* e = c ? FindExtras(c) : nullptr;
          if (e && e->keyFilter) return FilterEditKey(c, edit, static_cast<QKeyEvent*>(event));
        }
        return false;
      case QEvent::MouseMove:
        // The filter also sees moves sent to window objects that aren't widgets; the type test
        // leaves those out.
        if (object->isWidgetType()) TrackMouse(static_cast<QMouseEvent*>(event)->globalPosition());
        return false;
      case QEvent::MouseButtonPress: {
        ControlRef c = ControlOfWidget(object);
        ControlExtras* e = c ? FindExtras(c) : nullptr;
        if (e && e->sendsClicks) {
          // The press names its button as the window's mouse events do: 1 left, 2 right, 3 middle.
          auto* mouse = static_cast<QMouseEvent*>(event);
          const Qt::MouseButton pressed = mouse->button();
          UInt16 button = pressed == Qt::RightButton ? 2 : pressed == Qt::MiddleButton ? 3 : 1;
          const UInt32 modifiers = ModifiersFromQt(mouse->modifiers());
          // A secondary press of a tracked view is first offered as a contextual-menu click.
          if (button == 2 && e->tracking) {
            EventRef contextual = nullptr;
            CreateEvent(nullptr, kEventClassControl, kEventControlContextualMenuClick, 0, 0, &contextual);
            const HIPoint global{mouse->globalPosition().x(), mouse->globalPosition().y()};
            SetEventParameter(contextual, kEventParamDirectObject, typeControlRef, sizeof c, &c);
            SetEventParameter(contextual, kEventParamMouseLocation, typeHIPoint, sizeof global, &global);
            const OSStatus status = SendEventToEventTarget(contextual, GetControlEventTarget(c));
            ReleaseEvent(contextual);
            // A contextual click that was taken suppresses only the plain click event below; false
            // still lets Qt deliver the press.
            if (status != eventNotHandledErr || !IsLive(c)) return false;
          }
          EventRef click = nullptr;
          CreateEvent(nullptr, kEventClassControl, kEventControlClick, 0, 0, &click);
          SetEventParameter(click, kEventParamDirectObject, typeControlRef, sizeof c, &c);
          SetEventParameter(click, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
          SetEventParameter(click, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
          // The status is ignored: the press goes on to the widget whatever the handlers answer.
          SendEventToEventTarget(click, GetControlEventTarget(c));
          ReleaseEvent(click);
        }
        return false;
      }
      case QEvent::Wheel: {
        // Tracked views see the wheel first (with its modifiers); what they leave scrolls as usual.
        ControlRef c = ControlOfWidget(object);
        ControlExtras* e = c ? FindExtras(c) : nullptr;
        if (!e || !e->tracking) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint angle = wheel->angleDelta();
        // The horizontal axis, 1, counts only when there is no vertical movement: an angle of
        // (120, 0) gives axis 1, while (120, 120) gives axis 0 and uses the vertical part.
        const UInt16 axis = angle.y() == 0 && angle.x() != 0 ? 1 : 0;
        // Qt reports 120 for one notch of a common wheel, so 240 becomes 2 and -120 becomes -1.
        const SInt32 delta = (axis == 1 ? angle.x() : angle.y()) / 120;
        const UInt32 modifiers = ModifiersFromQt(wheel->modifiers());
        EventRef moved = nullptr;
        CreateEvent(nullptr, kEventClassMouse, kEventMouseWheelMoved, 0, 0, &moved);
        SetEventParameter(moved, kEventParamDirectObject, typeControlRef, sizeof c, &c);
        SetEventParameter(moved, kEventParamMouseWheelDelta, typeSInt32, sizeof delta, &delta);
        SetEventParameter(moved, kEventParamMouseWheelAxis, typeUInt32, sizeof axis, &axis);
        SetEventParameter(moved, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
        const OSStatus status = SendEventToEventTarget(moved, GetControlEventTarget(c));
        ReleaseEvent(moved);
        if (status == eventNotHandledErr) return false;
        // Qt offers an unaccepted wheel event to the parent widget next, so filtering it without
        // accepting it could still scroll a parent.
        wheel->accept();
        return true;
      }
      default: return false;
    }
  }
};

// Where a command sits: the menu (the button's own or a submenu) and the item.
bool FindCommand(MenuRef menu, UInt32 command, int depth, MenuRef& outMenu, MenuItemIndex& outItem) {
  // Submenus more than eight levels down aren't searched, which also ends the recursion for a menu
  // that contains itself.
  if (!menu || depth > 8) return false;
  const int count = CountMenuItems(menu);
  for (int i = 1; i <= count; ++i) {
    MenuCommand itemCommand = 0;
    GetMenuItemCommandID(menu, MenuItemIndex(i), &itemCommand);
    // Items count from 1. The first match in menu order wins, and an item's own command is tested
    // before its submenu.
    if (itemCommand == command) {
      outMenu = menu;
      outItem = MenuItemIndex(i);
      return true;
    }
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, MenuItemIndex(i), &sub) == noErr && sub &&
        FindCommand(sub, command, depth + 1, outMenu, outItem))
      return true;
  }
  return false;
}

// A shown copy of the menu; each action remembers its menu and item.
void FillQMenu(QMenu* target, MenuRef menu, int depth) {
  const int count = CountMenuItems(menu);
  // The depth test sits in the loop condition, so a submenu past the limit still appears but stays
  // empty.
  for (int i = 1; i <= count && depth <= 8; ++i) {
    UInt32 attributes = 0;
    GetMenuItemAttributes(menu, MenuItemIndex(i), &attributes);
    if (attributes & kMenuItemAttrSeparator) {
      target->addSeparator();
      continue;
    }
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, MenuItemIndex(i), &text);
    const QString title = QStringFromCF(text);
    // The Copy call hands the string to us, so it is released once title holds its text.
    if (text) CFRelease(text);
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, MenuItemIndex(i), &sub) == noErr && sub) {
      FillQMenu(target->addMenu(title), sub, depth + 1);
      continue;
    }
    QAction* action = target->addAction(title);
    action->setEnabled(IsMenuItemEnabled(menu, MenuItemIndex(i)));
    // The pointer is borrowed: the menu must outlive the shown copy.
    action->setProperty("koltMenu", QVariant::fromValue(static_cast<void*>(menu)));
    action->setProperty("koltItem", i);
  }
}

// Blocks in a nested event loop until the menu closes, during which the view may go away;
// RunBevelMenu tests for that. The outputs are set only when an item was chosen.
bool ShowMenu(ControlRef c, MenuRef menu, MenuRef& outMenu, MenuItemIndex& outItem) {
  QMenu shown;
  FillQMenu(&shown, menu, 0);
  QAction* chosen = shown.exec(c->widget->mapToGlobal(QPoint(0, c->widget->height())));
  if (!chosen) return false;
  outMenu = static_cast<MenuRef>(chosen->property("koltMenu").value<void*>());
  outItem = MenuItemIndex(chosen->property("koltItem").toInt());
  return outMenu != nullptr;
}
}  // namespace

void InstallControlFilters() {
  // One filter serves the whole program. Without an application object nothing is recorded, so a
  // later call can still install it.
  static ControlInputFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new ControlInputFilter;
  qApp->installEventFilter(filter);
}

bool TakeQueuedMenuChoice(UInt32& command) {
  if (gMenuChoices.empty()) return false;
  command = gMenuChoices.front();
  gMenuChoices.pop_front();
  return true;
}

bool TakeQueuedColorAnswer(bool& confirmed, RGBColor& colour) {
  if (gColorAnswers.empty()) return false;
  confirmed = gColorAnswers.front().first;
  colour = gColorAnswers.front().second;
  gColorAnswers.pop_front();
  return true;
}

// A button without a menu sends a plain button hit. With one, the choice is stored before anything
// is sent, so the handlers of the command and of the hit already see it in the extras.
void RunBevelMenu(ControlRef c) {
  ControlExtras* e = FindExtras(c);
  if (!e || !e->bevelMenu) {
    SendPartHit(c, kControlButtonPart, GetCurrentKeyModifiers());
    return;
  }
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  UInt32 queued = 0;
  // Any queued answer, even 0 or a command the menu lacks, keeps the real menu from opening.
  const bool chosen = TakeQueuedMenuChoice(queued) ? queued != 0 && FindCommand(e->bevelMenu, queued, 0, menu, item)
                                                   : ShowMenu(c, e->bevelMenu, menu, item);
  // Other code can run while the menu is open, so the view is tested and its extras fetched
  // afresh.
  if (!chosen || !IsLive(c) || !(e = FindExtras(c))) return;
  e->lastMenu = GetMenuID(menu);
  e->lastMenuValue = SInt16(item);
  // The item's command goes to the window, as menu commands do; then the button's menu hit.
  MenuCommand command = 0;
  GetMenuItemCommandID(menu, item, &command);
  // An item without a command sends none, but the button still gets its menu hit below.
  if (command && IsLive(c->window)) {
    HICommand hc;
    hc.attributes = kHICommandFromMenu;
    hc.commandID = command;
    hc.menuRef = menu;
    hc.menuItemIndex = item;
    EventRef ev = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &ev);
    SetEventParameter(ev, kEventParamDirectObject, typeHICommand, sizeof hc, &hc);
    SendEventToEventTarget(ev, GetWindowEventTarget(c->window));
    ReleaseEvent(ev);
  }
  // The command's handler may have closed the window and the button with it.
  if (IsLive(c)) SendPartHit(c, kControlMenuPart, GetCurrentKeyModifiers());
}

// The unnamed argument is ignored: TrackMouse tests the widget's whole rectangle. The caller owns
// the new area and gives it back to HIViewDisposeTrackingArea.
OSStatus HIViewNewTrackingArea(HIViewRef view, const void*, std::uint64_t id, HIViewTrackingAreaRef* outRef) {
  if (!IsLive(view) || !view->widget || !outRef) return errUnknownControl;
  ControlExtras* e = Extras(view);
  e->tracking = true;
  e->sendsClicks = true;
  // Without this Qt sends moves only while a button is held, and an entering mouse would go
  // unnoticed.
  view->widget->setMouseTracking(true);
  *outRef = new OpaqueHIViewTrackingAreaRef{view, id};
  return noErr;
}

OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area) {
  if (!area) return paramErr;
  // Ends the entered, exited, contextual-click and wheel events of the view.
  if (ControlExtras* e = FindExtras(area->view)) e->tracking = false;
  delete area;
  return noErr;
}

// Only a string in the first content slot is used; other content clears both the stored text and
// the tooltip.
OSStatus HMSetControlHelpContent(ControlRef c, const HMHelpContentRec* help) {
  if (!IsLive(c) || !c->widget || !help) return errUnknownControl;
  QString text;
  if (help->content[0].contentType == kHMCFStringContent) text = QStringFromCF(help->content[0].tagCFString);
  Extras(c)->helpText = text;
  c->widget->setToolTip(text);
  return noErr;
}

CFStringRef HMCopyControlHelpText(ControlRef c) {
  ControlExtras* e = FindExtras(c);
  return e && !e->helpText.isEmpty() ? CFStringFromQ(e->helpText) : nullptr;
}

// On cancel out keeps its old value, so the caller can preset it.
bool GetColor(Point, const char* prompt, const RGBColor* in, RGBColor* out) {
  if (!out) return false;
  bool confirmed = false;
  RGBColor answer;
  if (!TakeQueuedColorAnswer(confirmed, answer)) {
    // The factor 257 links 8-bit and 16-bit channels and maps 255 to 65535 exactly. In between
    // precision is lost: 32768 comes down as 127 and goes back as 32639.
    const QColor initial = in ? QColor::fromRgb(in->red / 257, in->green / 257, in->blue / 257) : QColor(Qt::white);
    const QColor chosen = QColorDialog::getColor(initial, nullptr, QString::fromUtf8(prompt ? prompt : ""));
    // Qt answers an invalid colour when the dialog is cancelled.
    confirmed = chosen.isValid();
    answer = {UInt16(chosen.red() * 257), UInt16(chosen.green() * 257), UInt16(chosen.blue() * 257)};
  }
  if (confirmed) *out = answer;
  return confirmed;
}

CursorImageRef CreateCursorFromImage(const ControlImageRec& image, float hotSpotX, float hotSpotY) {
  // QImage reads the buffer without knowing its length, so the count must fit exactly: 16 by 16
  // needs 256 entries.
  if (image.width <= 0 || image.height <= 0 || image.argb.size() != size_t(image.width) * size_t(image.height))
    return nullptr;
  const QImage img(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height, image.width * 4,
                   QImage::Format_ARGB32_Premultiplied);
  // The QImage only borrows the caller's pixels, hence the deep copy. The hot spot loses its
  // fraction: 7.9 becomes 7.
  return new OpaqueCursorImage{QCursor(QPixmap::fromImage(img.copy()), int(hotSpotX), int(hotSpotY))};
}

// The application's override holds its own QCursor, so the shown cursor stays after the release.
void ReleaseCursorImage(CursorImageRef cursor) {
  if (cursor == gCurrentCursor) gCurrentCursor = nullptr;
  delete cursor;
}

void SetCursorImage(CursorImageRef cursor) {
  if (!cursor || !qApp) return;
  // Replacing the top of Qt's override stack, instead of pushing on it, keeps repeated calls from
  // piling up entries that would each need a restore.
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(cursor->cursor);
  else
    QApplication::setOverrideCursor(cursor->cursor);
  gCurrentCursor = cursor;
}

// Answers null once the override has been removed elsewhere, even while an image is still
// remembered.
CursorImageRef GetCurrentCursorImage() { return QApplication::overrideCursor() ? gCurrentCursor : nullptr; }

void TestQueueMenuChoice(UInt32 command) { gMenuChoices.push_back(command); }
void TestQueueColorPickerAnswer(bool confirmed, const RGBColor& colour) { gColorAnswers.emplace_back(confirmed, colour); }
int TestPendingControlAnswers() { return int(gMenuChoices.size() + gColorAnswers.size()); }
void TestClearControlAnswers() {
  gMenuChoices.clear();
  gColorAnswers.clear();
}

// Answers 0 for a missing picture and for a point outside it, which looks the same as a fully
// transparent pixel.
std::uint32_t TestButtonContentPixel(ControlRef button, int x, int y) {
  ControlButtonContentInfo info;
  if (GetBevelButtonContentInfo(button, &info) != noErr || !info.picture) return 0;
  const ControlImageRec& p = *info.picture;
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  // Rows follow each other without padding: pixel (2, 1) of a picture 10 wide is entry 12.
  return p.argb[size_t(y) * size_t(p.width) + size_t(x)];
}

Point TestViewCentre(ControlRef view) {
  Rect r;
  GetControlBounds(view, &r);
  return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
}

// Aims at the middle of the upper or lower half: top 10 and bottom 30 make a quarter of 5, so up
// gives 15 and down 24.
Point TestArrowPoint(ControlRef arrows, bool up) {
  Rect r;
  GetControlBounds(arrows, &r);
  const int quarter = (r.bottom - r.top) / 4;
  return Point{SInt16(up ? r.top + quarter : r.bottom - quarter - 1), SInt16((r.left + r.right) / 2)};
}

bool TestMoveGlobalMouse(WindowRef window, Point where) {
  if (!IsLive(window) || !window->root) return false;
  QCursor::setPos(window->root->widget->mapToGlobal(QPoint(where.h, where.v)));
  return true;
}

Point TestTabPoint(ControlRef tabs, int index) {
  auto* widget = IsLive(tabs) ? qobject_cast<QTabWidget*>(tabs->widget.data()) : nullptr;
  if (!widget || index < 0 || index >= widget->count() || !IsLive(tabs->window) || !tabs->window->root)
    return Point{-1, -1};
  QTabBar* bar = widget->tabBar();
  // Both positions are taken in the top-level window, and their difference is relative to the root
  // view: a centre at (60, 40) with the root at (0, 22) gives (60, 18).
  const QPoint centre = bar->mapTo(bar->window(), bar->tabRect(index).center()) -
                        tabs->window->root->widget->mapTo(bar->window(), QPoint(0, 0));
  return Point{SInt16(centre.y()), SInt16(centre.x())};
}
