/*
 * Starts the program's main window and routes its menu commands. OnInitDialog is one long sequence
 * in which later steps lean on earlier ones: controls are attached before they are anchored, and
 * the first document exists before recovery is offered. OnCommand then passes a command along a
 * chain, from the numbered menu ranges through the cutters and the base class to the window's own
 * code table, and the first taker ends it. The constructor records the window in a file-level
 * pointer, which other code reads through GetMainWorkspace until the destructor clears it.
 */
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "devices/transports/TDW_LogFile.h"
#include "framework/InterfaceBundle.h"
#include "framework/StartupLog.h"
#include "framework/TDW_AppSettings.h"
#include "platform/SystemInfo.h"
#include "windowing/ScrollViews.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Not owned: it is set and cleared by the window itself, so a caller must be ready for null before
// the window is constructed and after it is gone.
CDW_KoltWorkspaceDialog* gMainWorkspace = nullptr;

// The version the start-up log's header names.
constexpr int kDialogVersionMajor = 1;
// With the major number, the log's first header line reads "KOLT 1;11".
constexpr int kDialogVersionMinor = 11;

// One row of the command table. The call is a plain function pointer, so the lambdas in the table
// cannot capture anything; the window comes in as the argument, and the one table therefore serves
// whichever window dispatches.
struct WindowDispatchEntry {
  std::uint32_t code;
  void (*call)(CDW_KoltWorkspaceDialog& window);
};

}  // namespace

// The canvas receives the window as its owner while the window is still being built. The members
// declared after canvas_, such as the scroll view, page bar and footer, do not exist yet, so the
// canvas's constructor must only keep this pointer and not call back through it for them.
CDW_KoltWorkspaceDialog::CDW_KoltWorkspaceDialog() : canvas_(static_cast<CDW_KoltMatOwner*>(this)) {
  startupLogPath_.SetToDesktopItem("KOLTLog.txt");
  gMainWorkspace = this;
}

CDW_KoltWorkspaceDialog::~CDW_KoltWorkspaceDialog() {
  // The test matters when a second window was constructed before this one goes: the pointer then
  // names the newer window and must stay.
  if (gMainWorkspace == this) gMainWorkspace = nullptr;
  // The overlays refer to nothing of the document, but they are the window's to free.
  canvas_.ClearPreviewObjects(true);
}

CDW_KoltWorkspaceDialog* CDW_KoltWorkspaceDialog::GetMainWorkspace() { return gMainWorkspace; }

// Nothing here ends the sequence early: a part that cannot be made is left out and start-up goes
// on. When adding a step, place it after the controls, document or menus that it uses.
bool CDW_KoltWorkspaceDialog::OnInitDialog() {
  // Drops, the folder set, then the markers (which may turn the log on).
  EnableDrop(true);
  // Read before CheckStartupMarkers, which may turn the log on. Taken later, a log opened by the
  // markers would look like the application's own and would not be closed at the end.
  startupLogWasOn_ = IsStartupLogOn();
  InitUserFolders(GetStartupLog());
  CheckStartupMarkers();
  // Fetched again rather than reused, because the log handed to InitUserFolders can be null while
  // the markers have opened one since. It may still be null here; then only the header is skipped.
  TDW_LogFile* log = GetStartupLog();
  // The log's header.
  if (log != nullptr) {
    // Starts as an empty string, so the line below stays printable even if no version text is
    // filled in.
    char version[64] = "";
    ::GetOSVersionText(version, sizeof version);
    CDW_FilePath bundle, folder;
    bundle.SetToApplicationBundle();
    folder.SetToApplicationFolder();
    const char* user = std::getenv("USER");
    if (user == nullptr || *user == '\0') {
      // Used when USER is unset or empty. getpwuid returns null when the user id has no entry,
      // which gives an empty name, and its record lives in static storage that a later account
      // lookup may overwrite, so the name is used only within this block.
      const passwd* account = getpwuid(getuid());
      user = account != nullptr ? account->pw_name : "";
    }
    log->Write("KOLT %d;%d", kDialogVersionMajor, kDialogVersionMinor);
    log->Write("System: %s; %d;%d", version, ::GetOSMajorVersion(), ::GetOSMinorVersion());
    log->Write("HW: %f, %d", ::GetCpuSpeedGHz(), ::GetProcessorCount());
    log->Write("User: %s", user != nullptr ? user : "");
    log->Write("App: %s", bundle.GetPosixText().c_str());
    log->Write("Dir: %s", folder.GetPosixText().c_str());
    log->Write("---------------------");
    // Started after the header is written, so the first timed entry is the "time" step below.
    log->StartTiming();
  }
  // The settings' font scan switch goes with the font manager's window.
  KeepWindowRef();
  WriteStartupStep(log, "time", true);
  PrepareStart();
  // Step names go in ahead of their work, so the last name in a log that breaks off shows how far
  // start-up came. Some, like this one, are bare markers with no call of their own behind them.
  WriteStartupStep(log, "Init Undo");
  WriteStartupStep(log, "Set Title");
  SetTitle();
  InitSetupAndPresets(log);
  AfterSetup();
  SetSplashStatus(kSplashControlsText);
  // The controls of the nib window.
  WriteStartupStep(log, "Controls");
  WriteStartupStep(log, "Custom Colors");
  scrollView_.AttachByControlId(FourCC("uPgs"), GetWindowPtr(), 0);
  // Both views must be attached before they are joined, since the joining needs both controls. If
  // either control is null or the call fails, the canvas is not resized here and start-up goes on.
  canvas_.AttachByControlId(FourCC("uPgv"), GetWindowPtr(), 0);
  // The scroll view drives the canvas, which then takes the size of what it shows.
  if (scrollView_.GetControl() != nullptr && canvas_.GetControl() != nullptr &&
      HIScrollViewSetScrollable(scrollView_.GetControl(), canvas_.GetControl()) == noErr)
    canvas_.OnResize();
  pageMenuButton_.AttachByControlId(FourCC("bPgm"), GetWindowPtr(), 0);
  pageBar_.AttachByControlId(CDW_KoltControlPageBar::kControlId, GetWindowPtr(), 0);
  // The commands can be enabled only once the menu has been loaded; if loading fails, the loop is
  // skipped and start-up goes on without a page menu.
  if (pageMenu_.LoadFromNib(GetMainNibRef(), "IDR_MENU_PAGES"))
    for (std::uint32_t code : {FourCC("mPgn"), FourCC("mPgp"), FourCC("mPgd")}) EnableCommand(pageMenu_, code, true);
  // The download manager, library, properties, quick toolbar, tool palette, footer, side bar,
  // split bar and status bar come with their own windows; the layout follows the canvas.
  WriteStartupStep(log, "Layers");
  WriteStartupStep(log, "Download Manager");
  WriteStartupStep(log, "LibraryUI");
  InitLibraryWindow(log);
  WriteStartupStep(log, "Instructions");
  WriteStartupStep(log, "Properties");
  CreatePropertiesPanel();
  WriteStartupStep(log, "QuickUI");
  CreateQuickbar();
  WriteStartupStep(log, "Tools Panel");
  toolsPanel_ = std::make_unique<CDW_KoltToolsPanel>(this);
  // A palette that could not be placed is dropped again, so a non-null GetToolsPanel means a
  // palette that is really in the window.
  if (!toolsPanel_->CreateInWindow()) toolsPanel_.reset();
  WriteStartupStep(log, "Footer");
  InitFooter();
  WriteStartupStep(log, "Prop Splitter");
  // The two controls below are added to the same layout, which keeps pointers to them. The members
  // are declared ahead of windowLayout_, so the layout is destroyed first; keep that order when
  // adding anchored members.
  BindSideBarViews();
  // The page menu button keeps to the canvas's right edge.
  if (pageMenuButton_.GetControl() != nullptr) windowLayout_.AddControl(&pageMenuButton_, true, false, false, false);
  // The page bar keeps to the bottom of the canvas and widens with it.
  if (pageBar_.GetControl() != nullptr) windowLayout_.AddControl(&pageBar_, false, true, true, false);
  WriteStartupStep(log, "Status Bar");
  CreateStatusBar();
  WriteStartupStep(log, "Init Menus");
  WriteStartupStep(log, "Menus");
  LoadUndoLabels();
  InitMenus();
  WriteStartupStep(log, "Arrow Tool");
  SelectTool(kToolArrow);
  SetSplashStatus(kSplashToolsText);
  WriteStartupStep(log, "Load Font Menu");
  // The items get command 7000 plus the font's index in the all-fonts list. OnCommand looks the
  // index up in that same list, so the menu has to be rebuilt whenever the list changes order.
  LoadFontMenu();
  WriteStartupStep(log, "Ready");
  // Goes to pane 0, the pane that also carries tool descriptions, so it replaces the one
  // SelectTool may have put there for the arrow.
  SetStatusString("Ready");
  WriteStartupStep(log, "Recent");
  ReloadRecentMenu();
  // The first document, then the ended runs' autosaves.
  WriteStartupStep(log, "New");
  // The value 1 asks for the start-up kind, which empties the document to one new page. It has to
  // come before recovery, because emptying the document afterwards would throw away what recovery
  // had opened in it.
  NewDocument(1);
  WriteStartupStep(log, "Recovery");
  OfferRecovery();
  RemoveStaleSaveTemporaries();
  // The layout and the remembered mat.
  WriteStartupStep(log, "Show Workspace");
  SetSplashStatus(kSplashWorkspaceText);
  // True comes back only for a saved layout. With current workspace 102 and a third layout stored,
  // layout 2 is applied and the remembered mat is left alone; with 0, 1 or a number whose layout
  // is gone, a built-in arrangement is used and the remembered mat follows.
  if (!ApplyCurrentWorkspaceLayout()) ApplyRememberedMat();
  WriteStartupStep(log, "Update SnapMenu");
  UpdateSnapMenu();
  WriteStartupStep(log, "Shapes Default");
  WriteStartupStep(log, "Default Printer");
  // The print system (libcups with its TLS and Kerberos libraries, some 3 MB) is loaded by the
  // first command that prints, not by every start.
  printerTakesDefault_ = true;
  WriteStartupStep(log, "Update");
  UpdateMaterialSizeMenu();
  WriteStartupStep(log, "Update Checkmarks");
  ApplyStartZoom();
  WriteStartupStep(log, "Adjust Window");
  // Set only after the layout step, since a built-in arrangement keeps the side bar in one group
  // while the window is still starting. Code that asks HasStarted gets true from here on,
  // including during the default font step.
  started_ = true;
  StartWithDefaultFont(log);
  // The last use of log: if the markers opened it, it is closed next and the pointer must not be
  // used after that.
  WriteStartupStep(log, "Init Done");
  // The log the application opened for this start is the application's to close.
  if (!startupLogWasOn_) CloseStartupLog();
  GetClipboard().RegisterFormat(kObjectFlavor, kObjectFlavorCode);
  StartLocalServer(GetAppSettings().autostartServer);
  // Cleared at the very end, so the steps above can still tell a first run from a later one.
  GetAppSettings().firstRun = false;
  return true;
}

void CDW_KoltWorkspaceDialog::RefreshCanvas(std::uint32_t flags) { canvas_.Refresh(flags); }

void CDW_KoltWorkspaceDialog::SelectPage(int index) {
  // The base class changes the page first; the menus are then worked out from the new page's
  // selection and not from the old one's.
  CDW_KoltWorkspaceUI::SelectPage(index);
  UpdateSelectionMenus();
}

void CDW_KoltWorkspaceDialog::SetWindowTitle(const char* text) { SetTitle(text != nullptr ? text : ""); }

// The ranges start at 5000 for recent projects, 6000 for layouts and 7000 for fonts. Each test
// checks the lower bound before subtracting, because the unsigned difference would otherwise wrap,
// and then compares the index with the list's length. An id outside a list falls through to the
// next handler: page item 6500 gives layout index 500 and passes by unless more than 500 layouts
// are saved.
bool CDW_KoltWorkspaceDialog::OnCommand(std::uint32_t id, EventRef* event) {
  // Recent projects: the list's entries, opened through the save-changes question.
  if (id >= kFirstRecentCommand && id - kFirstRecentCommand < GetRecentList().GetCount()) {
    if (const CDW_FilePath* path = GetRecentList().GetAt(id - kFirstRecentCommand)) {
      // The command counts as taken whatever comes of it, so a project that the user declines to
      // open is not offered to the handlers below.
      OpenFile(*path, 4);
      return true;
    }
  }
  // Fonts of the font menu: the font at that index of the all-fonts list.
  if (id >= kFirstFontCommand && GetFontManager() != nullptr) {
    TDW_FontList& fonts = GetFontManager()->GetFontList(CDW_KoltFontManager::kListAll);
    // Four-character codes are far above 7000 and reach this line too: 'quit' is 1903520116,
    // giving index 1903513116. Only the size test below turns them away, so it must stay ahead of
    // the element access.
    const std::uint32_t index = id - kFirstFontCommand;
    if (index < fonts.size() && fonts[index] != nullptr) {
      ApplyFont(fonts[index], int(index), kApplyFontToSelection | kApplyFontRefreshText);
      return true;
    }
  }
  // Saved workspace layouts.
  TDW_AppSettings& settings = GetAppSettings();
  if (id >= kFirstWorkspaceCommand && id - kFirstWorkspaceCommand < std::uint32_t(settings.GetWorkspaceLayoutCount())) {
    const int index = int(id - kFirstWorkspaceCommand);
    // Saved layouts are stored from 100 up because 0 and 1 mean the built-in ones. Command 6002
    // gives index 2 and stores 102, which the next start reads back as layout 2;
    // ApplySavedWorkspace itself takes the bare index.
    settings.currentWorkspace = index + 100;
    RefreshCanvas(0);
    ApplySavedWorkspace(index);
    // Comes after the layout, since the new window frames decide how much room the mat has to fit
    // into.
    if (settings.autoScaleMatToFitWindow) ZoomToFit();
    RefreshCanvas(0);
    return true;
  }
  if (HandleCutterCommand(id)) return true;
  // The base class sees the code before the window's table does, so a table row for a code the
  // base class already takes would not be reached. Commands taken here or earlier also return
  // without the menu update below.
  if (CDW_KoltWorkspaceUI::OnCommand(id, event)) return true;
  if (!DispatchWindowCommand(id)) return false;
  // Runs after every code in the window's table, also those whose row does nothing. The window is
  // still in use at this point, so a handler must not destroy it before returning.
  UpdateSelectionMenus();
  return true;
}

// Looks the code up by binary search in a table built and sorted once, on the first call. The
// result says only whether the code is listed, not whether its handler achieved anything.
bool CDW_KoltWorkspaceDialog::DispatchWindowCommand(std::uint32_t code) {
  static const std::vector<WindowDispatchEntry> table = [] {
    // Rows may be added in any place, since they are sorted below, but a code should appear once:
    // among equal codes the search finds just one, and the sort does not promise which. Handlers
    // shared by several codes are passed the code to tell them apart. Rows with an empty body
    // still take their code, so the caller hears true instead of false.
    std::vector<WindowDispatchEntry> entries = {
      {FourCC("abou"), [](CDW_KoltWorkspaceDialog& w) { w.ShowAboutCommand(); }},
      {FourCC("bPgm"), [](CDW_KoltWorkspaceDialog& w) { w.ShowPageMenu(); }},
      {FourCC("help"), [](CDW_KoltWorkspaceDialog& w) { w.OpenHelpBook(); }},
      {FourCC("mDWM"), [](CDW_KoltWorkspaceDialog& w) { w.ShowDownloadManager(0); }},
      {FourCC("mFrm"), [](CDW_KoltWorkspaceDialog& w) { w.OpenSupportForum(); }},
      {FourCC("mLct"), [](CDW_KoltWorkspaceDialog& w) { w.ImportLibraryFile(); }},
      {FourCC("mMCb"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCc"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCe"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCg"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCh"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCo"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCp"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCr"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCv"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMCx"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMGc"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMGp"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMKk"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMKo"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMUc"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMVx"), [](CDW_KoltWorkspaceDialog& w) { w.RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat); }},
      {FourCC("mMoH"), [](CDW_KoltWorkspaceDialog& w) { w.SetMatOrientationCommand(FourCC("mMoH")); }},
      {FourCC("mMoV"), [](CDW_KoltWorkspaceDialog& w) { w.SetMatOrientationCommand(FourCC("mMoV")); }},
      {FourCC("mN2C"), [](CDW_KoltWorkspaceDialog& w) { w.SetSelectedNodeKind(FourCC("mN2C")); }},
      {FourCC("mN2E"), [](CDW_KoltWorkspaceDialog& w) { w.SetSelectedNodeKind(FourCC("mN2E")); }},
      {FourCC("mN2P"), [](CDW_KoltWorkspaceDialog& w) { w.SetSelectedNodeKind(FourCC("mN2P")); }},
      {FourCC("mN2S"), [](CDW_KoltWorkspaceDialog& w) { w.SetSelectedNodeKind(FourCC("mN2S")); }},
      {FourCC("mNdt"), [](CDW_KoltWorkspaceDialog& w) { w.ShowPathDetails(); }},
      {FourCC("mOxx"), [](CDW_KoltWorkspaceDialog& w) { w.OnDeleteKey(); }},
      {FourCC("mPbC"), [](CDW_KoltWorkspaceDialog& w) { w.ShowPublishEditor(); }},
      {FourCC("mPrO"), [](CDW_KoltWorkspaceDialog& w) { w.TogglePrintOutlinesOnly(); }},
      {FourCC("mPro"), [](CDW_KoltWorkspaceDialog& w) { w.ShowPreviewOptions(); }},
      {FourCC("mPsf"), [](CDW_KoltWorkspaceDialog& w) { w.PasteSpecial(); }},
      {FourCC("mPst"), [](CDW_KoltWorkspaceDialog& w) { w.PasteInPlace(); }},
      {FourCC("mPz1"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz1")); }},
      {FourCC("mPz2"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz2")); }},
      {FourCC("mPz3"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz3")); }},
      {FourCC("mPz4"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz4")); }},
      {FourCC("mPz5"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz5")); }},
      {FourCC("mPz6"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz6")); }},
      {FourCC("mPz7"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMaterialSize(FourCC("mPz7")); }},
      {FourCC("mShr"), [](CDW_KoltWorkspaceDialog& w) { w.ShareProject(); }},
      {FourCC("mSup"), [](CDW_KoltWorkspaceDialog& w) { w.OpenSupportPage(); }},
      {FourCC("mSys"), [](CDW_KoltWorkspaceDialog& w) { w.WriteSystemReport(); }},
      {FourCC("mSz1"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz1")); }},
      {FourCC("mSz2"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz2")); }},
      {FourCC("mSz3"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz3")); }},
      {FourCC("mSz4"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz4")); }},
      {FourCC("mSz5"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz5")); }},
      {FourCC("mSz6"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz6")); }},
      {FourCC("mSz7"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz7")); }},
      {FourCC("mSz8"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz8")); }},
      {FourCC("mSz9"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSz9")); }},
      {FourCC("mSzA"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSzA")); }},
      {FourCC("mSzB"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSzB")); }},
      {FourCC("mSzC"), [](CDW_KoltWorkspaceDialog& w) { w.SelectMatSize(FourCC("mSzC")); }},
      {FourCC("mTlf"), [](CDW_KoltWorkspaceDialog& w) { w.InstallFontCommand(); }},
      {FourCC("mTs0"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs0")); }},
      {FourCC("mTs1"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs1")); }},
      {FourCC("mTs2"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs2")); }},
      {FourCC("mTs3"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs3")); }},
      {FourCC("mTs4"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs4")); }},
      {FourCC("mTs5"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs5")); }},
      {FourCC("mTs6"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs6")); }},
      {FourCC("mTs7"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs7")); }},
      {FourCC("mTs8"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs8")); }},
      {FourCC("mTs9"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTs9")); }},
      {FourCC("mTso"), [](CDW_KoltWorkspaceDialog& w) { w.SetFontSize(FourCC("mTso")); }},
      {FourCC("mUpd"), [](CDW_KoltWorkspaceDialog& w) { w.CheckForUpdates(); }},
      {FourCC("mUsb"), [](CDW_KoltWorkspaceDialog& w) { w.InstallUsbDriver(); }},
      {FourCC("mVSs"), [](CDW_KoltWorkspaceDialog& w) { w.SnapExtraHook2(); }},
      {FourCC("mVSt"), [](CDW_KoltWorkspaceDialog& w) { w.SnapExtraHook(); }},
      {FourCC("mVid"), [](CDW_KoltWorkspaceDialog& w) { w.OpenTutorials(); }},
      {FourCC("mWNt"), [](CDW_KoltWorkspaceDialog& w) { w.ShowProjectInfo(); }},
      {FourCC("mWka"), [](CDW_KoltWorkspaceDialog& w) { w.ApplyAdvancedWorkspace(); }},
      {FourCC("mWkb"), [](CDW_KoltWorkspaceDialog& w) { w.ApplyBasicWorkspace(); }},
      {FourCC("mWkm"), [](CDW_KoltWorkspaceDialog& w) { w.ManageWorkspaces(); }},
      {FourCC("mWks"), [](CDW_KoltWorkspaceDialog& w) { w.SaveWorkspace(); }},
      {FourCC("mWlb"), [](CDW_KoltWorkspaceDialog& w) { w.ToggleLibrary(); }},
      {FourCC("mlD1"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlD1")); }},
      {FourCC("mlDE"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlDE")); }},
      {FourCC("mlEN"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlEN")); }},
      {FourCC("mlES"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlES")); }},
      {FourCC("mlFR"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlFR")); }},
      {FourCC("mlIT"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlIT")); }},
      {FourCC("mlNL"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlNL")); }},
      {FourCC("mlPT"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlPT")); }},
      {FourCC("mlZH"), [](CDW_KoltWorkspaceDialog& w) { w.SetLanguage(FourCC("mlZH")); }},
      {FourCC("page"), [](CDW_KoltWorkspaceDialog& w) { w.ShowPageSetup(); }},
      {FourCC("prnt"), [](CDW_KoltWorkspaceDialog& w) { w.PrintDesign(0); }},
      {FourCC("quit"), [](CDW_KoltWorkspaceDialog& w) { w.QuitCommand(); }},
      {FourCC("mCon"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mNsh"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mPra"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mWh?"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mWnf"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mWnl"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
      {FourCC("mWpl"), [](CDW_KoltWorkspaceDialog& w) { (void)w; }},
    };
    // The search below relies on ascending codes, compared as unsigned numbers; both comparisons
    // must keep using that same order.
    std::sort(entries.begin(), entries.end(),
              [](const WindowDispatchEntry& a, const WindowDispatchEntry& b) { return a.code < b.code; });
    return entries;
  }();
  const auto found =
      std::lower_bound(table.begin(), table.end(), code,
                       [](const WindowDispatchEntry& entry, std::uint32_t value) { return entry.code < value; });
  // The search stops at the first code that is not smaller, which need not be the one asked for:
  // 'mPz8' is not listed and lands on 'mShr', so the equality test rejects it. A code above the
  // largest entry, 'quit', gives the end, which must be tested before it is read.
  if (found == table.end() || found->code != code) return false;
  // The row calls the handler on this window, and where that handler is virtual a derived window's
  // override runs without any change to the table.
  found->call(*this);
  return true;
}
