/*
 * Turns a flag word, a headline and a printf-style message into a Carbon standard alert or a sheet
 * and answers with a result code. The public routines differ in where their texts come from and
 * meet in RunAlertBox, an application-modal alert, or RunAlertSheet, a sheet on a parent window.
 * Both first let Buttons reduce the flags to one button set, build a Params record from it, show
 * the dialog, and translate the pressed button back by that same set. RunAlertSheet pumps events
 * itself until it has an answer, so it too blocks its caller, and it falls back to RunAlertBox
 * when the sheet cannot be shown.
 */
#include "framework/Alerts.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/StandardAlerts.h"

namespace {
// The format applied once; the result is shown as it stands.
std::string FormatText(const char* format, va_list args) {
  if (!format) return {};
  std::vector<char> buffer(256);
  for (;;) {
    // vsnprintf uses up the list it is given, so each pass works on a fresh copy and args stays
    // good for a second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n < 0) return {};
    // The result n excludes the terminating null, hence the strict comparison. A text of 300
    // characters fails it at 256, the buffer grows to 301, and the second pass returns all 300.
    if (std::size_t(n) < buffer.size()) return std::string(buffer.data(), std::size_t(n));
    buffer.resize(std::size_t(n) + 1);
  }
}

// The table's text, or missing when the table has no such ID (a lookup that falls back to the
// key itself counts as missing).
bool LoadText(int id, CDW_String& text) {
  if (!text.LoadResourceString(id)) return false;
  // With ID 10026, a loaded text of "10026" is taken as a failed lookup, so a real entry that
  // reads like its own ID can't be shown.
  return text.ToStdString() != std::to_string(id);
}

// The fallback becomes a std::string, so missing must not be null; pass "" for no text.
std::string TextById(int id, const char* missing) {
  CDW_String text;
  return LoadText(id, text) ? text.ToStdString() : missing;
}

// The caller owns the result and must release it. An empty string replaces a failed conversion
// because CFRelease does not accept null.
CFStringRef CF(const std::string& text) {
  CDW_String s(text.c_str());
  CFStringRef cf = s.CreateCFString();
  return cf ? cf : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

// The labels stand in dialog order: index 0 is button 1 (default text), index 1 is button 2
// (cancel text) and index 2 is button 3 (other text). DefaultButton and AnswerOf rely on these
// positions, so reordering labels changes the answers.
struct ButtonSet {
  std::uint32_t set = 0;  // the deciding button bit, 0 for none
  std::string labels[3];
  int count = 1;
};

// The lowest button bit wins when several are given: 0x30 yields 0x10. Icon and default bits are
// ignored, so 0x208 yields 0x8.
std::uint32_t DecidingBit(std::uint32_t flags) {
  for (std::uint32_t bit : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u})
    if (flags & bit) return bit;
  return 0;
}

// Chooses the labels and the set that later decides the answer. A sheet has no form for 0x2, 0x4
// and 0x40; these break out of the switch and end as a single OK with set 0, so flags of 0x2 give
// two buttons in a box but one on a sheet.
ButtonSet Buttons(std::uint32_t flags, const CDW_AlertRequest* request, bool sheet) {
  ButtonSet b;
  b.set = DecidingBit(flags);
  const std::string ok = TextById(kStringIdAlertOk, "OK"), cancel = TextById(kStringIdAlertCancel, "Cancel");
  const std::string yes = TextById(kStringIdAlertYes, "Yes"), no = TextById(kStringIdAlertNo, "No");
  // A request's own label counts only in a box and only when its set flag is true; otherwise the
  // fallback is used.
  auto custom = [&](bool set, const CDW_String& label, const std::string& fallback) {
    return !sheet && request && set ? label.ToStdString() : fallback;
  };
  switch (b.set) {
    case 0x2:
      if (sheet) break;
      b.labels[0] = custom(request && request->firstLabelSet, request ? request->firstLabel : CDW_String(), ok);
      b.labels[1] = custom(request && request->secondLabelSet, request ? request->secondLabel : CDW_String(), cancel);
      b.count = 2;
      return b;
    case 0x4:
      if (sheet) break;
      b.labels[0] = "Retry";
      b.labels[1] = cancel;
      b.count = 2;
      return b;
    case 0x8:
      b.labels[0] = yes;
      b.labels[1] = no;
      b.count = 2;
      return b;
    case 0x10:
      // The second label goes to the cancel position and the third to the other position, so here
      // the order is yes, cancel, no.
      b.labels[0] = custom(request && request->firstLabelSet, request ? request->firstLabel : CDW_String(), yes);
      b.labels[1] = custom(request && request->secondLabelSet, request ? request->secondLabel : CDW_String(), cancel);
      b.labels[2] = custom(request && request->thirdLabelSet, request ? request->thirdLabel : CDW_String(), no);
      b.count = 3;
      return b;
    case 0x20:
      b.labels[0] = "Save";
      b.labels[1] = "Cancel";
      b.labels[2] = "Don't Save";
      b.count = 3;
      return b;
    case 0x40:
      if (sheet) break;
      b.labels[0] = "Retry";
      b.labels[1] = "Ignore";
      b.labels[2] = "Abort";
      b.count = 3;
      return b;
    default: break;
  }
  // OK alone: no button bit, 0x1, and every set a sheet does not know.
  b.set = sheet && b.set != 0x1 ? 0 : b.set;
  b.labels[0] = ok;
  b.count = 1;
  return b;
}

// With several icon bits the more severe one wins: stop before caution before note. No icon bit
// gives the plain alert.
AlertType IconOf(std::uint32_t flags) {
  if (flags & kAlertFlagStopIcon) return kAlertStopAlert;
  if (flags & kAlertFlagCautionIcon) return kAlertCautionAlert;
  if (flags & kAlertFlagNoteIcon) return kAlertNoteAlert;
  return kAlertPlainAlert;
}

// Returns a button position counted from 1, not a label's logical rank. In set 0x10 the "no" label
// sits at position 3 and "cancel" at 2, which is why Default2 gives 3 and Default3 gives 2. For
// the yes/no set Default1 overrides Default2, and the remaining sets keep button 1.
SInt16 DefaultButton(std::uint32_t flags, std::uint32_t set) {
  if (set == 0x8 && (flags & kAlertFlagDefault2) && !(flags & kAlertFlagDefault1)) return 2;
  if (set == 0x10) {
    if (flags & kAlertFlagDefault1) return 1;
    if (flags & kAlertFlagDefault2) return 3;
    if (flags & kAlertFlagDefault3) return 2;
  }
  return 1;
}

// Holds the CFStrings of the parameter record for its lifetime.
struct Params {
  AlertStdCFStringAlertParamRec rec;
  CFStringRef texts[3] = {};
  Params(const ButtonSet& b, std::uint32_t flags) {
    GetStandardAlertDefaultParams(&rec, kStdCFStringAlertVersionOne);
    // Entries from count upwards stay null, which tells the standard alert to leave that button
    // out.
    for (int i = 0; i < b.count; ++i) texts[i] = CF(b.labels[i]);
    rec.defaultText = texts[0];
    rec.cancelText = texts[1];
    rec.otherText = texts[2];
    rec.defaultButton = DefaultButton(flags, b.set);
    // Button 2 also answers the Escape key; in the yes/no set that is "no". A lone button gets 0,
    // meaning no cancel button.
    rec.cancelButton = b.count > 1 ? 2 : 0;
  }
  ~Params() {
    for (CFStringRef t : texts)
      if (t) CFRelease(t);
  }
};

// Maps a box's button number to a result code. Button 2 means "no" in set 0x8 but cancel in 0x10,
// where "no" is button 3. Any combination not listed counts as cancel.
std::int32_t AnswerOf(std::uint32_t set, int button) {
  if (button == 1) return kAlertResultOk;
  if (button == 2) {
    if (set == 0x2 || set == 0x4 || set == 0x10 || set == 0x20 || set == 0x40) return kAlertResultCancel;
    if (set == 0x8) return kAlertResultNo;
  }
  if (button == 3 && (set == 0x10 || set == 0x20 || set == 0x40)) return kAlertResultNo;
  return kAlertResultCancel;
}

// Receives control hits in the sheet's window and stores the command of a standard button through
// data, which ends the wait in RunAlertSheet. Hits on other controls leave the stored value alone.
OSStatus SheetHandler(EventHandlerCallRef, EventRef event, void* data) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  UInt32 command = 0;
  GetControlCommandID(control, &command);
  if (command == kHICommandOK || command == kHICommandCancel || command == kHICommandOther)
    *static_cast<UInt32*>(data) = command;
  return noErr;  // consumed: the parent window gets no command from the sheet
}

// Formats once, then picks the sheet when a parent is given and the box otherwise. The finished
// message is passed on as plain text, so percent signs in it are not read again.
std::int32_t RunFormatted(WindowRef parent, std::uint32_t flags, const std::string& headline, const char* format,
                          va_list args) {
  const std::string message = FormatText(format, args);
  if (parent) return RunAlertSheet(flags, parent, headline.c_str(), message.c_str());
  return RunAlertBox(headline.c_str(), flags, message.c_str(), nullptr);
}
}  // namespace

std::int32_t RunAlertBox(const char* headline, std::uint32_t flags, const char* message,
                         const CDW_AlertRequest* request) {
  const ButtonSet buttons = Buttons(flags, request, false);
  // params owns the label strings and must outlive the creation call, which reads them through
  // rec.
  Params params(buttons, flags);
  CFStringRef head = CF(headline ? headline : ""), text = CF(message ? message : "");
  DialogRef alert = nullptr;
  const OSStatus created = CreateStandardAlert(IconOf(flags), head, text, &params.rec, &alert);
  CFRelease(head);
  CFRelease(text);
  if (created != noErr) return kAlertResultCancel;
  SInt16 item = 0;
  // RunStandardAlert also disposes of the alert once it has run, so no DisposeDialog follows here
  // as it does for the sheet.
  if (RunStandardAlert(alert, nullptr, &item) != noErr) return kAlertResultCancel;
  return AnswerOf(buttons.set ? buttons.set : 0x1, item);
}

std::int32_t RunAlertSheet(std::uint32_t flags, WindowRef parent, const char* headline, const char* message) {
  const ButtonSet buttons = Buttons(flags, nullptr, true);
  Params params(buttons, flags);
  CFStringRef head = CF(headline ? headline : ""), text = CF(message ? message : "");
  DialogRef sheet = nullptr;
  const OSStatus created =
      CreateStandardSheet(IconOf(flags), head, text, &params.rec, GetWindowEventTarget(parent), &sheet);
  CFRelease(head);
  CFRelease(text);
  if (created != noErr) return kAlertResultCancel;
  // Zero means no answer yet. The handler writes to this local by address, so it must be removed
  // before the function returns.
  UInt32 recorded = 0;
  WindowRef window = GetDialogWindow(sheet);
  const EventTypeSpec hit{kEventClassControl, kEventControlHit};
  EventHandlerRef handler = nullptr;
  InstallWindowEventHandler(window, SheetHandler, 1, &hit, &recorded, &handler);
  if (ShowSheetWindow(window, parent) != noErr) {
    RemoveEventHandler(handler);
    DisposeDialog(sheet);
    // The box interprets the original flags afresh, so a set the sheet had cut down to OK appears
    // with its full buttons.
    return RunAlertBox(headline, flags, message, nullptr);
  }
  // Pump events until a button answers, or the sheet goes away with its parent.
  while (!recorded && IsValidWindowPtr(window)) RunCurrentEventLoop(0.05);
  RemoveEventHandler(handler);
  if (IsValidWindowPtr(window)) HideSheetWindow(window);
  DisposeDialog(sheet);
  // Here everything but OK means "no", including a sheet that vanished without an answer; the
  // other sets report cancel in that case.
  if (buttons.set == 0x8) return recorded == kHICommandOK ? kAlertResultOk : kAlertResultNo;
  if (buttons.set == 0x10 || buttons.set == 0x20) {
    if (recorded == kHICommandOther) return kAlertResultNo;
    return recorded == kHICommandOK ? kAlertResultOk : kAlertResultCancel;
  }
  return recorded == kHICommandOK ? kAlertResultOk : kAlertResultCancel;
}

// Takes over the request: it is deleted after the alert, and a null request is the one case that
// returns false. The result code reaches the caller through the callback alone.
bool ShowAlertRequest(CDW_AlertRequest* request, const char* headline, const char* format, va_list args) {
  if (!request) return false;
  // The request form keeps its message to 255 bytes.
  char buffer[256];
  buffer[0] = '\0';
  if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
  // The cut at 255 bytes can fall inside a multi-byte character, so the text is made valid UTF-8
  // again before it becomes a CFString.
  const std::string message = MakeValidUtf8(buffer, std::strlen(buffer));
  std::int32_t code;
  // Custom labels are passed on only to the box; a sheet shows the standard ones.
  if (request->parentWindow && (request->flags & kAlertFlagSheet))
    code = RunAlertSheet(request->flags, request->parentWindow, headline, message.c_str());
  else
    code = RunAlertBox(headline, request->flags, message.c_str(), request);
  // The callback runs before the delete, so userData may still refer to things that live as long
  // as the request.
  if (request->callback) request->callback(code, request->userData);
  delete request;
  return true;
}

bool MessageBoxById(CDW_AlertRequest* request, int headlineId, int formatId, ...) {
  const std::string headline = TextById(headlineId, ""), format = TextById(formatId, "");
  va_list args;
  va_start(args, formatId);
  const bool ok = ShowAlertRequest(request, headline.c_str(), format.c_str(), args);
  va_end(args);
  return ok;
}

bool MessageBoxByIdMain(WindowRef window, int headlineId, int formatId, ...) {
  const std::string headline = TextById(headlineId, ""), format = TextById(formatId, "");
  va_list args;
  va_start(args, formatId);
  // The window only travels in the request: the alert is application-modal.
  const bool ok = ShowAlertRequest(new CDW_AlertRequest(window, kAlertFlagsError, nullptr, nullptr), headline.c_str(),
                                   format.c_str(), args);
  va_end(args);
  return ok;
}

bool MessageBoxMain(WindowRef window, const char* headline, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatText(format, args);
  va_end(args);
  (void)window;
  // This path formats without the 255-byte limit of the request form, and the result code is
  // dropped: the return value is true even if the alert could not be shown.
  RunAlertBox(headline, kAlertFlagsError, message.c_str(), nullptr);
  return true;
}

// The caller keeps ownership of args and must call va_end on it afterwards.
std::int32_t StandardAlertFormatV(WindowRef parent, std::uint32_t flags, const char* headline, const char* format,
                                  va_list args) {
  return RunFormatted(parent, flags, headline ? headline : "", format, args);
}

std::int32_t StandardAlertFormat(WindowRef parent, std::uint32_t flags, const char* headline, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::int32_t code = RunFormatted(parent, flags, headline ? headline : "", format, args);
  va_end(args);
  return code;
}

std::int32_t StandardAlertById(WindowRef parent, std::uint32_t flags, int headlineId, int formatId, ...) {
  const std::string headline = TextById(headlineId, ""), format = TextById(formatId, "");
  va_list args;
  va_start(args, formatId);
  const std::int32_t code = RunFormatted(parent, flags, headline, format.c_str(), args);
  va_end(args);
  return code;
}

std::int32_t MessageAlertFormat(WindowRef parent, const char* headline, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::int32_t code = RunFormatted(parent, kAlertFlagsError, headline ? headline : "", format, args);
  va_end(args);
  return code;
}

std::int32_t ErrorAlertById(WindowRef parent, int headlineId, int formatId, ...) {
  const std::string headline = TextById(headlineId, "Error");
  CDW_String format;
  // The format is checked before va_start, because the replacement text has no place for the
  // arguments.
  if (!LoadText(formatId, format)) {
    // Without its format the message is "Error" and the arguments are not used.
    if (parent) return RunAlertSheet(kAlertFlagsError, parent, headline.c_str(), "Error");
    return RunAlertBox(headline.c_str(), kAlertFlagsError, "Error", nullptr);
  }
  va_list args;
  va_start(args, formatId);
  const std::int32_t code = RunFormatted(parent, kAlertFlagsError, headline, format.GetText(), args);
  va_end(args);
  return code;
}

std::int32_t NoteAlertById(WindowRef parent, int headlineId, int formatId, ...) {
  const std::string headline = TextById(headlineId, ""), format = TextById(formatId, "");
  va_list args;
  va_start(args, formatId);
  const std::int32_t code = RunFormatted(parent, kAlertFlagsNote, headline, format.c_str(), args);
  va_end(args);
  return code;
}

std::int32_t NoteAlertFormat(WindowRef parent, const char* headline, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::int32_t code = RunFormatted(parent, kAlertFlagsNote, headline ? headline : "", format, args);
  va_end(args);
  return code;
}
