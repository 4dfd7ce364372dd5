// Control data: texts, selections, key filters, font styles, pop-up and bevel menus, button
// content and tab information, over the widgets of the views.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cstring>

#include "windowing/Menus.h"
#include "windowing/QtControlExtras.h"
#include "windowing/QtWindowWidget.h"

// Implements tagged control data over Qt widgets, along with control events and button pictures.
// State that has no place in the control record lives in a ControlExtras object, a named child of
// the widget. Setters create it through Extras, while most getters only look with FindExtras and
// answer a default when there is none. SetControlData and GetControlData check the control, then
// branch on its kind and the tag to the text, tab, pop-up or bevel code. Put and Take enforce the
// sizes of fixed-size values.
ControlExtras::ControlExtras(ControlRef owner) : control(owner) { setObjectName("koltControlExtras"); }

ControlExtras::~ControlExtras() {
  // Only a menu made by PopupMenuOf is owned; one handed in through SetControlData stays with its
  // supplier.
  if (ownsPopupMenu && popupMenu) DisposeMenu(popupMenu);
}

// Looks without creating. The search stops at direct children, so the extras of a control nested
// inside this widget are not mistaken for its own.
ControlExtras* FindExtras(ControlRef c) {
  if (!IsLive(c) || !c->widget) return nullptr;
  return c->widget->findChild<ControlExtras*>("koltControlExtras", Qt::FindDirectChildrenOnly);
}

// Returns null only for a dead control or one without a widget, so callers that have checked both
// use the result directly.
ControlExtras* Extras(ControlRef c) {
  if (ControlExtras* e = FindExtras(c)) return e;
  if (!IsLive(c) || !c->widget) return nullptr;
  auto* e = new ControlExtras(c);
  // The widget owns the extras from here on and deletes them with itself, which also ends the
  // connections that use them as context.
  e->setParent(c->widget);
  InstallControlFilters();
  if (auto* combo = qobject_cast<QComboBox*>(c->widget.data()))
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), e, [c] {
      // The lambda holds a plain control reference, so liveness is tested before anything is read
      // through it.
      if (IsLive(c) && !c->updating) SendSimpleControlEvent(c, kEventControlValueFieldChanged);
    });
  return e;
}

// The way back from widget to control works only for controls that already have extras. The last
// test rejects extras whose control has since moved to a different widget.
ControlRef ControlOfWidget(QObject* widget) {
  auto* w = qobject_cast<QWidget*>(widget);
  if (!w) return nullptr;
  auto* e = w->findChild<ControlExtras*>("koltControlExtras", Qt::FindDirectChildrenOnly);
  if (!e || !IsLive(e->control) || e->control->widget != w) return nullptr;
  return e->control;
}

// Returns the status of the handlers. They may dispose of the control, so a caller must check it
// again before further use.
OSStatus SendSimpleControlEvent(ControlRef control, UInt32 kind) {
  if (!IsLive(control)) return paramErr;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassControl, kind, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof control, &control);
  const OSStatus status = SendEventToEventTarget(e, GetControlEventTarget(control));
  ReleaseEvent(e);
  return status;
}

void SendPartHit(ControlRef control, ControlPartCode part, UInt32 modifiers) {
  if (!IsLive(control)) return;
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof control, &control);
  SetEventParameter(e, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  const OSStatus status = SendEventToEventTarget(e, GetControlEventTarget(control));
  ReleaseEvent(e);
  // The command follows only when no handler took the hit; noErr and other errors both end here.
  // The control and its window are checked again because a handler may have closed either.
  if (status != eventNotHandledErr || !IsLive(control) || !control->command || !IsLive(control->window)) return;
  HICommand command;
  command.attributes = kHICommandFromControl;
  command.commandID = control->command;
  command.control = control;
  EventRef c = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &c);
  SetEventParameter(c, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SendEventToEventTarget(c, GetWindowEventTarget(control->window));
  ReleaseEvent(c);
}

namespace {
// The widget is asked first because typing changes its text; the stored title serves the remaining
// widget classes.
QString TextOf(ControlRef c) {
  QWidget* w = c->widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return QString::fromStdString(c->title);
}

void SetText(ControlRef c, const QString& text) {
  // The title is stored first because SetWidgetTitle receives nothing but the control.
  c->title = text.toStdString();
  SetWidgetTitle(c);
}

bool IsTextKind(ControlRef c) {
  return c->kind == kControlKindEditText || c->kind == kControlKindStaticText || c->kind == kControlKindTextView;
}

// The size is reported before any check, so a null buffer is a pure size query and a short buffer
// still tells the caller what is needed. GetControlDataSize depends on this.
template <typename T>
OSStatus Put(const T& value, Size bufferSize, void* buffer, Size* actualSize) {
  if (actualSize) *actualSize = Size(sizeof(T));
  if (!buffer) return noErr;
  if (bufferSize < Size(sizeof(T))) return errDataSizeMismatch;
  std::memcpy(buffer, &value, sizeof(T));
  return noErr;
}

// The size must match exactly, and out is untouched on failure. Copying bytes puts no alignment
// demand on data.
template <typename T>
bool Take(Size size, const void* data, T& out) {
  if (!data || size != Size(sizeof(T))) return false;
  std::memcpy(&out, data, sizeof(T));
  return true;
}

// The pop-up shows the items of its menu: separators and disabled items included.
void FillComboFromMenu(ControlRef c, MenuRef menu) {
  auto* combo = qobject_cast<QComboBox*>(c->widget.data());
  if (!combo) return;
  // Marks the refill as the program's own change; the activated handler sends nothing while this
  // is set.
  c->updating = true;
  combo->clear();
  const int count = menu ? CountMenuItems(menu) : 0;
  for (int i = 1; i <= count; ++i) {
    UInt32 attributes = 0;
    GetMenuItemAttributes(menu, MenuItemIndex(i), &attributes);
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, MenuItemIndex(i), &text);
    // Separators take a row as well, which keeps menu item i at row i - 1: item 3 is row 2 even
    // when item 2 is a separator.
    combo->addItem(QStringFromCF(text));
    if (text) CFRelease(text);
    const bool enabled = !(attributes & kMenuItemAttrSeparator) && IsMenuItemEnabled(menu, MenuItemIndex(i));
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
      if (QStandardItem* item = model->item(i - 1)) item->setEnabled(enabled);
  }
  c->updating = false;
  c->maximum = count;
  // With value 5 and a new menu of 3 items the value becomes 3; with no menu it becomes 0.
  if (c->value > count) c->value = count;
  // Needed even when the value is unchanged, since clear() dropped the combo's current row.
  SetControl32BitValue(c, c->value);
}

// Gives a pop-up that was never handed a menu one built from the combo's present items. It is made
// once and kept, so later calls return the same menu.
MenuRef PopupMenuOf(ControlRef c) {
  ControlExtras* e = Extras(c);
  if (!e) return nullptr;
  if (!e->popupMenu) {
    if (CreateNewMenu(-12345, 0, &e->popupMenu) != noErr) return nullptr;
    e->ownsPopupMenu = true;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget.data()))
      for (int i = 0; i < combo->count(); ++i) {
        CFStringRef text = CFStringFromQ(combo->itemText(i));
        AppendMenuItemTextWithCFString(e->popupMenu, text, 0, 0, nullptr);
        if (text) CFRelease(text);
      }
  }
  return e->popupMenu;
}

void ApplyFont(ControlRef c, const ControlFontStyleRec& style) {
  QWidget* w = c->widget;
  // Starting from the application font, not the widget's current one, keeps repeated calls from
  // compounding: 13 points become 11 each time, not 11 and then 9.3. Styles without a flag fall
  // back to that default.
  QFont font = QApplication::font(w);
  // A font sized in pixels has a point size of -1, hence the fixed 10 points in that case.
  if (style.flags & kControlUseFontMask && style.font == kControlFontSmallSystemFont)
    font.setPointSizeF(font.pointSizeF() > 1 ? font.pointSizeF() * 11.0 / 13.0 : 10.0);
  // An explicit size comes after the small font scaling and so overrides it.
  if (style.flags & kControlUseSizeMask && style.size > 0) font.setPointSize(style.size);
  if (style.flags & kControlUseFaceMask) {
    font.setBold(style.style & bold);
    font.setItalic(style.style & italic);
    font.setUnderline(style.style & underline);
  }
  w->setFont(font);
  if (style.flags & kControlUseForeColorMask) {
    QPalette palette = w->palette();
    // Components have 16 bits and QColor takes 8, so the high byte is used: 0x8000 becomes 128.
    const QColor colour(style.foreColor.red >> 8, style.foreColor.green >> 8, style.foreColor.blue >> 8);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
  }
}

void ShowContent(ControlRef c, ControlExtras* e) {
  auto* button = qobject_cast<QAbstractButton*>(c->widget.data());
  if (!button) return;
  // An empty picture counts as text only, whatever the content type says, and removes an earlier
  // icon.
  if (e->contentType == kControlContentTextOnly || e->content.argb.empty()) {
    button->setIcon(QIcon());
    if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return;
  }
  // This image only refers to the pixels in e->content. The copy below detaches the icon from that
  // buffer, which the next content change replaces.
  const QImage image(reinterpret_cast<const uchar*>(e->content.argb.data()), e->content.width, e->content.height,
                     e->content.width * 4, QImage::Format_ARGB32_Premultiplied);
  button->setIcon(QIcon(QPixmap::fromImage(image.copy())));
  const QSize inner = button->size() - QSize(8, 8);
  // The icon shrinks to the button less 8 in each direction, but the limit never drops under 8 by
  // 8. A 48 by 48 picture on a 40 by 30 button is bounded to 32 by 22; on a 10 by 10 button, to 8
  // by 8.
  button->setIconSize(QSize(e->content.width, e->content.height).boundedTo(inner.expandedTo(QSize(8, 8))));
  if (auto* tool = qobject_cast<QToolButton*>(button))
    tool->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

OSStatus SetTextData(ControlRef c, ResType tag, Size size, const void* data) {
  if (tag == kControlEditTextTextTag) {
    if (size < 0 || (size > 0 && !data)) return paramErr;
    // The size counts UTF-8 bytes, and no terminating NUL is expected. Size 0 with null data
    // clears the text.
    SetText(c, QString::fromUtf8(static_cast<const char*>(data), qsizetype(size)));
    return noErr;
  }
  if (tag == kControlEditTextCFStringTag) {
    CFStringRef text = nullptr;
    if (!Take(size, data, text) || !text) return paramErr;
    // The string is converted and not released: the caller keeps its reference.
    SetText(c, QStringFromCF(text));
    return noErr;
  }
  if (tag == kControlEditTextSelectionTag) {
    ControlEditTextSelectionRec sel;
    if (!Take(size, data, sel)) return paramErr;
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) {
      const int length = int(edit->text().size());
      // Out-of-range positions are clamped, and the end cannot precede the start. In a text of 5,
      // the range 2 to 32767 selects 2 to 5, while 4 to 1 collapses to a caret at 4.
      const int start = std::clamp<int>(sel.selStart, 0, length), end = std::clamp<int>(sel.selEnd, start, length);
      edit->setSelection(start, end - start);
      if (start == end) edit->setCursorPosition(start);
      return noErr;
    }
    return errDataNotSupported;
  }
  if (tag == kControlEditTextKeyFilterTag) {
    ControlKeyFilterUPP filter = nullptr;
    if (!Take(size, data, filter) || c->kind != kControlKindEditText) return paramErr;
    // A null filter is accepted and removes the current one.
    Extras(c)->keyFilter = filter;
    return noErr;
  }
  return errDataNotSupported;
}

OSStatus GetTextData(ControlRef c, ResType tag, Size bufferSize, void* buffer, Size* actualSize) {
  if (tag == kControlEditTextTextTag) {
    const QByteArray bytes = TextOf(c).toUtf8();
    if (actualSize) *actualSize = Size(bytes.size());
    if (!buffer) return noErr;
    // Unlike Put, a short buffer is filled as far as it goes, without a NUL. For 12 bytes of text
    // and room for 8, 8 are copied and actualSize says 12, which is how a caller notices the cut.
    std::memcpy(buffer, bytes.constData(), size_t(std::min<Size>(bufferSize, Size(bytes.size()))));
    return noErr;
  }
  if (tag == kControlEditTextCFStringTag) return Put(CFStringFromQ(TextOf(c)), bufferSize, buffer, actualSize);
  if (tag == kControlEditTextSelectionTag) {
    ControlEditTextSelectionRec sel;
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) {
      if (edit->hasSelectedText()) {
        sel.selStart = SInt16(edit->selectionStart());
        sel.selEnd = SInt16(edit->selectionEnd());
      } else {
        // Without a selection selectionStart() is -1, so the caret position is given as an empty
        // range.
        sel.selStart = sel.selEnd = SInt16(edit->cursorPosition());
      }
    }
    return Put(sel, bufferSize, buffer, actualSize);
  }
  if (tag == kControlEditTextKeyFilterTag) {
    ControlExtras* e = FindExtras(c);
    return Put(e ? e->keyFilter : ControlKeyFilterUPP(nullptr), bufferSize, buffer, actualSize);
  }
  return errDataNotSupported;
}

OSStatus SetTabData(ControlRef c, ControlPartCode part, ResType tag, Size size, const void* data) {
  auto* tabs = qobject_cast<QTabWidget*>(c->widget.data());
  ControlTabInfoRecV1 info;
  if (tag != kControlTabInfoTag || !tabs) return errDataNotSupported;
  if (!Take(size, data, info)) return paramErr;
  // Parts count from 1 and Qt's tabs from 0: part 2 is tab 1.
  if (part < 1 || part > tabs->count()) return errDataNotSupported;
  const QString name = QStringFromCF(info.name);
  tabs->setTabText(part - 1, name);
  // The page's own title is kept in step with the tab. The list of children is checked separately
  // from the tab count because it may be shorter.
  if (part <= int(c->children.size())) c->children[size_t(part - 1)]->title = name.toStdString();
  return noErr;
}

OSStatus GetTabData(ControlRef c, ControlPartCode part, ResType tag, Size bufferSize, void* buffer,
                    Size* actualSize) {
  auto* tabs = qobject_cast<QTabWidget*>(c->widget.data());
  if (!tabs) return errDataNotSupported;
  if (tag == kControlTabInfoTag) {
    if (part < 1 || part > tabs->count()) return errDataNotSupported;
    ControlTabInfoRecV1 info;
    info.name = CFStringFromQ(tabs->tabText(part - 1));
    return Put(info, bufferSize, buffer, actualSize);
  }
  if (tag == kControlTabContentRectTag) {
    Rect r;
    GetControlBounds(c, &r);
    // Takes the tab bar to lie along the top edge. With a preferred bar height of 28, bounds
    // starting at 100 give a content top of 130.
    r.top = SInt16(r.top + tabs->tabBar()->sizeHint().height() + 2);
    r.left = SInt16(r.left + 2);
    r.right = SInt16(r.right - 2);
    r.bottom = SInt16(r.bottom - 2);
    return Put(r, bufferSize, buffer, actualSize);
  }
  return errDataNotSupported;
}
}  // namespace

// The font style is handled before the branch on kind, so it works for every control that has a
// widget. Tags that no branch knows yield errDataNotSupported.
OSStatus SetControlData(ControlRef c, ControlPartCode part, ResType tag, Size size, const void* data) {
  if (!IsLive(c) || !c->widget) return errUnknownControl;
  if (tag == kControlFontStyleTag) {
    ControlFontStyleRec style;
    if (!Take(size, data, style)) return paramErr;
    return SetControlFontStyle(c, &style);
  }
  if (IsTextKind(c)) return SetTextData(c, tag, size, data);
  if (c->kind == kControlKindTabs) return SetTabData(c, part, tag, size, data);
  if (c->kind == kControlKindPopupButton && tag == kControlPopupButtonMenuHandleTag) {
    MenuRef menu = nullptr;
    if (!Take(size, data, menu)) return paramErr;
    ControlExtras* e = Extras(c);
    // Handing back the menu that GetControlData returned must not dispose of it, so an unchanged
    // menu keeps its ownership and the combo is merely refilled from it.
    if (e->popupMenu != menu) {
      if (e->ownsPopupMenu && e->popupMenu) DisposeMenu(e->popupMenu);
      e->popupMenu = menu;
      e->ownsPopupMenu = false;
    }
    FillComboFromMenu(c, menu);
    return noErr;
  }
  if (c->kind == kControlKindBevelButton && tag == kControlBevelButtonOwnedMenuRefTag) {
    MenuRef menu = nullptr;
    if (!Take(size, data, menu)) return paramErr;
    ControlExtras* e = Extras(c);
    e->bevelMenu = menu;
    e->sendsClicks = true;
    // Also when a tracking area already sends the clicks.
    if (!e->runsMenu) {
      // The click is rewired only once; a later call just replaces bevelMenu.
      e->runsMenu = true;
      auto* button = qobject_cast<QAbstractButton*>(c->widget.data());
      // The button now reports the menu choice instead of a plain hit.
      QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
      QObject::connect(button, &QAbstractButton::clicked, e, [c] {
        if (IsLive(c) && !c->updating) RunBevelMenu(c);
      });
    }
    return noErr;
  }
  return errDataNotSupported;
}

// Reading leaves the control as it was, except that asking a pop-up for its menu may create one
// through PopupMenuOf.
OSStatus GetControlData(ControlRef c, ControlPartCode part, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize) {
  if (!IsLive(c) || !c->widget) return errUnknownControl;
  if (tag == kControlFontStyleTag) {
    ControlExtras* e = FindExtras(c);
    return Put(e ? e->font : ControlFontStyleRec{}, bufferSize, buffer, actualSize);
  }
  if (IsTextKind(c)) return GetTextData(c, tag, bufferSize, buffer, actualSize);
  if (c->kind == kControlKindTabs) return GetTabData(c, part, tag, bufferSize, buffer, actualSize);
  if (c->kind == kControlKindPopupButton && tag == kControlPopupButtonMenuHandleTag) {
    MenuRef menu = PopupMenuOf(c);
    if (!menu) return errDataNotSupported;
    return Put(menu, bufferSize, buffer, actualSize);
  }
  if (c->kind == kControlKindBevelButton) {
    ControlExtras* e = FindExtras(c);
    if (tag == kControlBevelButtonOwnedMenuRefTag)
      return Put(e ? e->bevelMenu : MenuRef(nullptr), bufferSize, buffer, actualSize);
    if (tag == kControlBevelButtonLastMenuTag) return Put(e ? e->lastMenu : MenuID(0), bufferSize, buffer, actualSize);
    if (tag == kControlBevelButtonMenuValueTag)
      return Put(e ? e->lastMenuValue : SInt16(0), bufferSize, buffer, actualSize);
  }
  return errDataNotSupported;
}

OSStatus GetControlDataSize(ControlRef c, ControlPartCode part, ResType tag, Size* outSize) {
  if (!outSize) return paramErr;
  return GetControlData(c, part, tag, 0, nullptr, outSize);
}

OSStatus SetControlFontStyle(ControlRef c, const ControlFontStyleRec* style) {
  if (!IsLive(c) || !c->widget || !style) return errUnknownControl;
  // The record is stored whole, including fields whose flags are off, so GetControlData returns
  // exactly what was set.
  Extras(c)->font = *style;
  ApplyFont(c, *style);
  return noErr;
}

// The caller owns the result and frees it with KillPicture. Null is returned for an empty size, a
// side above 4096 or a stride too short for a row; the limit on the sides also keeps width * 4
// from overflowing. Source rows may be padded but are stored packed: width 3 with stride 16 copies
// 12 bytes per row and skips 4.
PicHandle NewPictureFromPixels(int width, int height, int stride, const unsigned char* pixels) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || stride < width * 4) return nullptr;
  auto* picture = new ControlImageRec;
  picture->width = width;
  picture->height = height;
  picture->argb.resize(size_t(width) * size_t(height));
  if (pixels)
    for (int y = 0; y < height; ++y)
      std::memcpy(&picture->argb[size_t(y) * size_t(width)], pixels + size_t(y) * size_t(stride), size_t(width) * 4);
  return picture;
}

// Null is allowed, since deleting a null pointer does nothing.
void KillPicture(PicHandle picture) { delete picture; }

OSStatus SetBevelButtonContentInfo(ControlRef c, const ControlButtonContentInfo* content) {
  if (!IsLive(c) || !content) return errUnknownControl;
  if (!qobject_cast<QAbstractButton*>(c->widget.data())) return errDataNotSupported;
  // The cast above has shown that a widget exists, so Extras cannot return null here.
  ControlExtras* e = Extras(c);
  // The picture is copied into the extras, so the caller may kill its own afterwards without
  // affecting the button.
  e->contentType = content->contentType;
  if (content->contentType == kControlContentTextOnly || !content->picture)
    e->content = ControlImageRec{};
  else
    e->content = *content->picture;
  ShowContent(c, e);
  return noErr;
}

OSStatus GetBevelButtonContentInfo(ControlRef c, ControlButtonContentInfo* content) {
  if (!IsLive(c) || !content) return errUnknownControl;
  ControlExtras* e = FindExtras(c);
  content->contentType = e ? e->contentType : SInt16(kControlContentTextOnly);
  // Points into the extras, not to a copy: the caller must not kill it, and its content changes
  // with the next SetBevelButtonContentInfo.
  content->picture = e && !e->content.argb.empty() ? &e->content : nullptr;
  return noErr;
}

// A button without extras reports 0, the same answer GetControlData gives for the menu value tag.
OSStatus GetBevelButtonMenuValue(ControlRef c, SInt16* outValue) {
  if (!IsLive(c) || !outValue) return errUnknownControl;
  ControlExtras* e = FindExtras(c);
  *outValue = e ? e->lastMenuValue : 0;
  return noErr;
}
