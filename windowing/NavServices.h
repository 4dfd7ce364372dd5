// Open, save, choose-file and choose-folder dialogs, on Qt's own file dialog (never the desktop's,
// so that they behave the same everywhere). The caller fills the creation options, creates a
// dialog with its event and filter callbacks, runs it modally and reads the reply. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

struct OpaqueNavDialogRef;
using NavDialogRef = OpaqueNavDialogRef*;

enum : UInt32 {
  kNavNoTypePopup = 0x1,
  kNavAllowMultipleFiles = 0x80,
  kNavAllowInvisibleFiles = 0x100,
  kNavPreserveSaveFileExtension = 0x20000,
};

// Texts are copied when the dialog is created; popupExtension lists the format popup's items.
struct NavDialogCreationOptions {
  UInt32 optionFlags = kNavNoTypePopup;
  WindowRef parentWindow = nullptr;
  CFStringRef windowTitle = nullptr;
  CFStringRef message = nullptr;
  CFStringRef actionButtonLabel = nullptr;
  CFStringRef cancelButtonLabel = nullptr;
  CFStringRef saveFileName = nullptr;
  std::vector<std::string> popupExtension;
};
OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options);

enum NavEventCallbackMessage : SInt32 {
  kNavCBStart = 5,
  kNavCBPopupMenuSelect = 10,
  kNavCBTerminate = 3,
};
// The popup item chosen (kNavCBPopupMenuSelect): creator 'extn' and the 0-based item as its type
// for an item of popupExtension.
struct NavMenuItemSpec {
  OSType menuCreator = 0;
  OSType menuType = 0;
};
struct NavCBRec {
  NavDialogRef context = nullptr;
  NavMenuItemSpec* menuItem = nullptr;
};
using NavEventProcPtr = void (*)(NavEventCallbackMessage message, NavCBRec* params, void* userData);
// Whether an item is listed: its POSIX path and whether it is a folder.
using NavObjectFilterProcPtr = Boolean (*)(const char* path, Boolean isFolder, void* userData);

OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType, OSType creator,
                                NavEventProcPtr eventProc, void* userData, NavDialogRef* outDialog);
OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                   NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                     NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog);
// Runs the dialog modally until the user confirms or cancels.
OSStatus NavDialogRun(NavDialogRef dialog);
void NavDialogDispose(NavDialogRef dialog);

// The answer: valid when confirmed; the chosen items as POSIX paths (a save dialog gives the chosen
// folder, and the typed name in saveFileName).
struct NavReplyRecord {
  bool validRecord = false;
  std::vector<std::string> selection;
  std::string saveFileName;
};
OSStatus NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply);
OSStatus NavDisposeReply(NavReplyRecord* reply);

// Controls of a running dialog: the folder shown (a path), and the file name being edited.
enum NavCustomControlMessage : SInt32 {
  kNavCtlSetLocation = 4,
  kNavCtlGetEditFileName = 29,
  kNavCtlSetEditFileName = 18,
};
// kNavCtlSetLocation takes const char* (a folder path); the file-name calls take std::string*.
OSStatus NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms);

// Test affordances. Each dialog that runs takes the oldest queued answer once it is up.
using TestNavAnswer = std::function<void(NavDialogRef dialog)>;
void TestQueueNavAnswer(TestNavAnswer answer);
int TestPendingNavAnswers();
void TestClearNavAnswers();
// What a user does in the running dialog: pick the popup item (0-based), type a file name, look at
// the listing, confirm with items (open: files; save: the folder, the typed name is kept; choose
// folder: the folder), or cancel.
bool TestNavChooseFilter(NavDialogRef dialog, int index);
bool TestNavSetFileName(NavDialogRef dialog, const std::string& name);
std::string TestNavGetFileName(NavDialogRef dialog);
// Whether the item is listed under the current popup item.
bool TestNavIsListed(NavDialogRef dialog, const std::string& path);
std::string TestNavCurrentFolder(NavDialogRef dialog);
std::vector<std::string> TestNavPopupItems(NavDialogRef dialog);
std::string TestNavWindowTitle(NavDialogRef dialog);
bool TestNavConfirm(NavDialogRef dialog, const std::vector<std::string>& items);
bool TestNavCancel(NavDialogRef dialog);
