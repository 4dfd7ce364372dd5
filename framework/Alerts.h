// Standard alerts and message boxes. The headline and a printf-style message (from texts or from
// the localized string table by numeric ID) are shown with the icon and buttons a flag word
// chooses; the answer is a four-character result code: 'ok  ' (first button: OK, yes, "Save",
// "Retry"), 'not!' (Cancel, "Ignore", and every failure to show), 'No!!' (no, "Don't Save",
// "Abort", the third custom label). Main thread only.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "base/CDW_String.h"
#include "windowing/CarbonTypes.h"

// Alert flag words.
enum : std::uint32_t {
  kAlertFlagOk = 0x1,
  kAlertFlagOkCancel = 0x2,
  kAlertFlagRetryCancel = 0x4,
  kAlertFlagYesNo = 0x8,
  kAlertFlagThreeLabels = 0x10,
  kAlertFlagSaveCancelDontSave = 0x20,
  kAlertFlagRetryIgnoreAbort = 0x40,
  kAlertFlagStopIcon = 0x100,
  kAlertFlagCautionIcon = 0x200,
  kAlertFlagNoteIcon = 0x400,
  kAlertFlagDefault1 = 0x1000,
  kAlertFlagDefault2 = 0x2000,
  kAlertFlagDefault3 = 0x4000,
  kAlertFlagSheet = 0x10000,
  kAlertFlagsError = 0x101,
  kAlertFlagsNote = 0x401,
  kAlertFlagsQuestion = 0x208,
};

// Result codes.
inline constexpr std::int32_t kAlertResultOk = FourCC("ok  ");
inline constexpr std::int32_t kAlertResultCancel = FourCC("not!");
inline constexpr std::int32_t kAlertResultNo = FourCC("No!!");

// Localized button labels.
enum : int { kStringIdAlertYes = 10024, kStringIdAlertNo = 10025, kStringIdAlertOk = 10026, kStringIdAlertCancel = 10027 };

using AlertCallback = void (*)(std::int32_t resultCode, void* userData);

// A request for MessageBoxById: the routines take it over and delete it.
struct CDW_AlertRequest {
  CDW_AlertRequest(WindowRef parent, std::uint32_t flags, AlertCallback callback, void* userData)
      : callback(callback), userData(userData), parentWindow(parent), flags(flags) {}

  AlertCallback callback = nullptr;
  void* userData = nullptr;
  WindowRef parentWindow = nullptr;
  std::uint32_t flags = 0;
  bool firstLabelSet = false;
  bool thirdLabelSet = false;
  bool secondLabelSet = false;
  CDW_String firstLabel;
  CDW_String thirdLabel;
  CDW_String secondLabel;
};

// Request form: a sheet on the request's parent when it has one and its flags carry 0x10000, else
// an application-modal alert; the code goes to the callback. The message is cut at 255 bytes.
bool MessageBoxById(CDW_AlertRequest* request, int headlineId, int formatId, ...);
bool MessageBoxByIdMain(WindowRef window, int headlineId, int formatId, ...);
bool MessageBoxMain(WindowRef window, const char* headline, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A sheet on the parent when one is given, else an application-modal alert; answer the code.
std::int32_t StandardAlertFormat(WindowRef parent, std::uint32_t flags, const char* headline, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
std::int32_t StandardAlertFormatV(WindowRef parent, std::uint32_t flags, const char* headline, const char* format,
                                  va_list args);
std::int32_t StandardAlertById(WindowRef parent, std::uint32_t flags, int headlineId, int formatId, ...);
std::int32_t MessageAlertFormat(WindowRef parent, const char* headline, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A template rather than a C variadic routine: va_start after a reference parameter is undefined.
template <typename... Args>
std::int32_t MessageAlertStrings(WindowRef parent, const CDW_String& headline, const CDW_String& format,
                                 Args... args) {
  return MessageAlertFormat(parent, headline.GetText(), format.GetText(), args...);
}
// A headline or format ID missing from the string table shows "Error".
std::int32_t ErrorAlertById(WindowRef parent, int headlineId, int formatId, ...);
std::int32_t NoteAlertById(WindowRef parent, int headlineId, int formatId, ...);
std::int32_t NoteAlertFormat(WindowRef parent, const char* headline, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The inner routines.
bool ShowAlertRequest(CDW_AlertRequest* request, const char* headline, const char* format, va_list args);
std::int32_t RunAlertBox(const char* headline, std::uint32_t flags, const char* message,
                         const CDW_AlertRequest* request);
std::int32_t RunAlertSheet(std::uint32_t flags, WindowRef parent, const char* headline, const char* message);
