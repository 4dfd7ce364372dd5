// Standard alerts and sheets built as windows of this layer.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "windowing/QtWindowWidget.h"
#include "windowing/StandardAlerts.h"

// Ties an alert's window to its answer. itemHit stays 0 until AlertHandler records a button, and
// handler stays null unless RunStandardAlert installs one. DisposeDialog frees the record.
struct OpaqueDialogPtr {
  WindowRef window = nullptr;
  SInt16 itemHit = 0;
  EventHandlerRef handler = nullptr;
};

namespace {
constexpr int kWidth = 440;
constexpr int kMargin = 20;
constexpr int kIconSize = 48;
constexpr int kButtonHeight = 28;

QString ButtonText(CFStringRef text, const char* fallback) {
  // Compares the pointer and not the text: the sentinel is a marker, so it has to be caught before
  // it is converted as a string.
  if (text == kAlertDefaultOKText) return QString::fromUtf8(fallback);  // same sentinel for Cancel
  return QStringFromCF(text);
}

// Plain alerts also reach the default case's type range, but Build skips the icon for them before
// asking.
QStyle::StandardPixmap IconOf(AlertType type) {
  switch (type) {
    case kAlertStopAlert: return QStyle::SP_MessageBoxCritical;
    case kAlertCautionAlert: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// Takes the right edge and grows to the left, so buttons can be placed in a row from the right.
// The signature serves as both control ID and command ID; AlertHandler recognises the button by
// the former.
ControlRef AddButton(WindowRef window, const QString& text, OSType signature, int right, int top) {
  QPushButton probe(text);
  // The throwaway button measures the text in the current style: a hint of 60 gives the minimum
  // 88, a hint of 100 gives 112.
  const int width = std::max(88, probe.sizeHint().width() + 12);
  const Rect r{SInt16(top), SInt16(right - width), SInt16(top + kButtonHeight), SInt16(right)};
  ControlRef c = nullptr;
  CFStringRef title = CFStringFromQ(text);
  CreatePushButtonControl(window, &r, title, &c);
  CFRelease(title);
  const ControlID id{signature, 0};
  SetControlID(c, &id);
  SetControlCommandID(c, signature);
  return c;
}

// Measures the texts before creating the window, because the window's height depends on how they
// wrap. On success the caller gets a new dialog record in *out; if no window can be made, *out is
// not written.
OSStatus Build(AlertType type, CFStringRef headline, CFStringRef message, const AlertStdCFStringAlertParamRec* param,
               WindowClass windowClass, DialogRef* out) {
  if (!out) return paramErr;
  AlertStdCFStringAlertParamRec defaults;
  const AlertStdCFStringAlertParamRec& p = param ? *param : defaults;
  const QString head = QStringFromCF(headline), text = QStringFromCF(message);
  const bool icon = type != kAlertPlainAlert;
  // With an icon the text starts at 20 + 48 + 16 = 84 and is 336 wide; without one it starts at 20
  // and is 400 wide.
  const int textLeft = kMargin + (icon ? kIconSize + 16 : 0);
  const int textWidth = kWidth - textLeft - kMargin;
  QLabel probeHead(head), probeText(text);
  QFont bold = probeHead.font();
  bold.setBold(true);
  // The font has to be set before measuring, since bold text is wider and may wrap onto more
  // lines. Word wrap is needed too, as a label without it has no height for a given width.
  probeHead.setFont(bold);
  probeHead.setWordWrap(true);
  probeText.setWordWrap(true);
  const int headHeight = head.isEmpty() ? 0 : probeHead.heightForWidth(textWidth);
  const int textHeight = text.isEmpty() ? 0 : probeText.heightForWidth(textWidth);
  // The gap of 8 counts when both texts are present: heights 20 and 40 give 20 + 20 + 8 + 40 = 88.
  const int textBottom = kMargin + headHeight + (headHeight && textHeight ? 8 : 0) + textHeight;
  // The buttons go below the taller of text and icon: with 88 against 68 they start at 108, and
  // the window is 108 + 28 + 20 = 156 high.
  const int buttonsTop = std::max(textBottom, kMargin + (icon ? kIconSize : 0)) + 20;
  const int height = buttonsTop + kButtonHeight + kMargin;
  const Rect bounds{100, 100, SInt16(100 + height), SInt16(100 + kWidth)};
  WindowRef window = nullptr;
  if (OSStatus s = CreateNewWindow(windowClass, kWindowStandardHandlerAttribute, &bounds, &window); s != noErr) return s;
  window->widget->setWindowTitle(QApplication::applicationDisplayName());
  QWidget* content = window->root->widget;
  if (icon) {
    auto* iconLabel = new QLabel(content);
    iconLabel->setPixmap(QApplication::style()->standardIcon(IconOf(type)).pixmap(kIconSize, kIconSize));
    iconLabel->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
  }
  if (!head.isEmpty()) {
    auto* h = new QLabel(head, content);
    h->setFont(bold);
    h->setWordWrap(true);
    // Shows the caller's text as typed, where Qt would otherwise guess whether it is rich text.
    h->setTextFormat(Qt::PlainText);
    h->setGeometry(textLeft, kMargin, textWidth, headHeight);
  }
  if (!text.isEmpty()) {
    auto* t = new QLabel(text, content);
    t->setWordWrap(true);
    t->setTextFormat(Qt::PlainText);
    // Taking the height off the bottom gives the top under the headline and gap, in the example 88
    // - 40 = 48.
    t->setGeometry(textLeft, textBottom - textHeight, textWidth, textHeight);
  }
  // Buttons from the right: default, cancel; the other button at the left edge.
  int right = kWidth - kMargin;
  ControlRef buttons[3] = {};
  if (p.defaultText) {
    buttons[0] = AddButton(window, ButtonText(p.defaultText, "OK"), kHICommandOK, right, buttonsTop);
    Rect r;
    // Leaves 12 between the buttons: a default button 88 wide spans 332 to 420, so cancel ends at
    // 320.
    right = GetControlBounds(buttons[0], &r)->left - 12;
  }
  if (p.cancelText) buttons[1] = AddButton(window, ButtonText(p.cancelText, "Cancel"), kHICommandCancel, right, buttonsTop);
  if (p.otherText) {
    QPushButton probe(QStringFromCF(p.otherText));
    // Must match the width worked out in AddButton, which wants a right edge: 88 gives 108,
    // putting the left edge on the margin at 20.
    const int width = std::max(88, probe.sizeHint().width() + 12);
    buttons[2] = AddButton(window, QStringFromCF(p.otherText), kHICommandOther, kMargin + width, buttonsTop);
  }
  // The parameter counts from 1, so 0 is taken as 1 and 5 as 3 before it becomes an index. If that
  // button was not created, the first one is used, which may be null as well.
  const int def = std::clamp<int>(p.defaultButton, 1, 3) - 1;
  window->defaultButton = buttons[def] ? buttons[def] : buttons[0];
  if (auto* b = window->defaultButton ? qobject_cast<QPushButton*>(window->defaultButton->widget.data()) : nullptr)
    b->setDefault(true);
  window->cancelButton = buttons[1];
  auto* dialog = new OpaqueDialogPtr;
  dialog->window = window;
  *out = dialog;
  return noErr;
}

// Handles both event types registered by RunStandardAlert: it records the answer in the dialog and
// ends the modal loop. A control that is not one of the three buttons returns eventNotHandledErr,
// and the alert stays open.
OSStatus AlertHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* dialog = static_cast<OpaqueDialogPtr*>(data);
  if (GetEventClass(event) == kEventClassWindow) {
    // Closing the alert answers its cancel button, or the default one.
    dialog->itemHit = dialog->window->cancelButton ? kAlertStdAlertCancelButton : kAlertStdAlertOKButton;
  } else {
    ControlRef control = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
    ControlID id;
    if (GetControlID(control, &id) != noErr) return eventNotHandledErr;
    if (id.signature == kHICommandOK)
      dialog->itemHit = kAlertStdAlertOKButton;
    else if (id.signature == kHICommandCancel)
      dialog->itemHit = kAlertStdAlertCancelButton;
    else if (id.signature == kHICommandOther)
      dialog->itemHit = kAlertStdAlertOtherButton;
    else
      return eventNotHandledErr;
  }
  // Hidden while the loop still holds it modal, so that Qt unblocks the windows under it.
  HideWindow(dialog->window);
  // Makes RunAppModalLoopForWindow return in RunStandardAlert, which then reads itemHit. The
  // window must still exist at this point, so it is hidden here and disposed of there.
  QuitAppModalLoopForWindow(dialog->window);
  return noErr;
}
}  // namespace

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version) {
  if (!param) return paramErr;
  *param = AlertStdCFStringAlertParamRec{};
  param->version = version;
  return noErr;
}

OSStatus CreateStandardAlert(AlertType type, CFStringRef headline, CFStringRef message,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert) {
  return Build(type, headline, message, param, kMovableAlertWindowClass, outAlert);
}

// Uses up the alert: once past the first check it is disposed of whatever the outcome, so the
// caller must not use or dispose of it again. After paramErr it has not been touched.
OSStatus RunStandardAlert(DialogRef alert, void*, SInt16* outItemHit) {
  if (!alert || !IsLive(alert->window)) return paramErr;
  const EventTypeSpec types[] = {{kEventClassControl, kEventControlHit}, {kEventClassWindow, kEventWindowClose}};
  InstallWindowEventHandler(alert->window, AlertHandler, 2, types, alert, &alert->handler);
  // The window that had the keyboard gets it back when the alert has gone: without a window
  // manager nobody else would give it.
  const QPointer<QWidget> previous = KeyboardWindowBefore(alert->window->widget);
  RepositionWindow(alert->window, nullptr, kWindowCenterOnMainScreen);
  SetWindowModality(alert->window, kWindowModalityAppModal, nullptr);
  ShowWindow(alert->window);
  const OSStatus status = RunAppModalLoopForWindow(alert->window);
  // Copied out now because DisposeDialog frees the record.
  const SInt16 item = alert->itemHit;
  DisposeDialog(alert);
  HandKeyboardBack(previous, true);
  if (status != noErr) return status;
  if (outItemHit) *outItemHit = item;
  // An item of 0 means that the loop ended without an answer from AlertHandler.
  return item ? noErr : userCanceledErr;
}

// Builds the sheet without running it. Its buttons carry command IDs and the window's command
// target is set to notifyTarget; no AlertHandler is installed, so the caller has to dispose of the
// dialog itself.
OSStatus CreateStandardSheet(AlertType type, CFStringRef headline, CFStringRef message,
                             const AlertStdCFStringAlertParamRec* param, EventTargetRef notifyTarget,
                             DialogRef* outSheet) {
  const OSStatus status = Build(type, headline, message, param, kSheetWindowClass, outSheet);
  if (status == noErr) (*outSheet)->window->commandTarget = notifyTarget;
  return status;
}

WindowRef GetDialogWindow(DialogRef dialog) { return dialog && IsLive(dialog->window) ? dialog->window : nullptr; }

// The handler is removed first because its user data is this record, which is about to be deleted.
void DisposeDialog(DialogRef dialog) {
  if (!dialog) return;
  if (dialog->handler) RemoveEventHandler(dialog->handler);
  DisposeWindow(dialog->window);
  delete dialog;
}
