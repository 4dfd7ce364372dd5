/*
 * Checks that command codes given to the main window reach the right handlers, and that its menus
 * are set up for this edition. A window subclass overrides the handlers to note their names and
 * arguments in a list instead of acting. The tests send codes through OnCommand and compare the
 * list with two tables: codes of the window logic, which are followed by a key-up to the canvas,
 * and the window's own codes, which are not. Codes made of a base and an index are tried inside
 * and just past their ranges. The menu test reads the menus of a real window back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The reverse of CodeOf: the highest byte comes out first, and the result has four characters, so
// the space at the end of "new " is kept.
std::string CodeText(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((code >> shift) & 0xFF);
  return text;
}

// The window with every handler of the command tables recorded instead of run.
class RecordingWindow : public CDW_KoltWorkspaceDialog {
 public:
  // Handlers in the order they were called, with their arguments where the tables name them. The
  // tests empty it before the commands they check, so that an extra or a repeated call shows up as
  // a difference.
  std::vector<std::string> calls;
  // Counted apart from calls, so that the expected lists hold handlers alone and the key-up can be
  // checked by itself.
  int keyUps = 0;

  void Note(const std::string& name) { calls.push_back(name); }
  // The argument is written as its four characters, which gives entries such as
  // "SetUnitsCommand(mRu1)" that can be compared with the table as they stand.
  void NoteCode(const char* name, std::uint32_t code) { calls.push_back(std::string(name) + "(" + CodeText(code) + ")"); }
  // long long holds both the signed and the unsigned 32 bit arguments of the handlers without
  // changing their value.
  void NoteInt(const char* name, long long value) { calls.push_back(std::string(name) + "(" + std::to_string(value) + ")"); }

  // Does not go into calls; the logic's codes have to raise the count by one and the window's own
  // codes have to leave it at zero.
  void SendCanvasKeyUp() override { ++keyUps; }

// The name is turned into text by the preprocessor, so the recorded entry cannot differ from the
// method's name. The override keyword makes the build fail when the base class has no such virtual
// method, instead of leaving a recorder that is never reached.
#define KOLT_RECORD(name) \
  void name() override { Note(#name); }
// For handlers that several codes share and that get the code itself as argument, such as
// SelectMatSize for "mSz1" to "mSzC".
#define KOLT_RECORD_CODE(name) \
  void name(std::uint32_t code) override { NoteCode(#name, code); }
// For handlers whose number is fixed by the command: "mLhd" and "mLsw" both reach
// SetAllLayersVisible, with 0 and with 1.
#define KOLT_RECORD_INT(name) \
  void name(std::int32_t value) override { NoteInt(#name, value); }
  KOLT_RECORD(CloseCommand)
  KOLT_RECORD(NewCommand)
  KOLT_RECORD(OpenCommand)
  bool Save() override { Note("Save"); return false; }
  bool SaveAs() override { Note("SaveAs"); return false; }
  bool ImportFile(CDW_FilePath* path) override {
    (void)path;
    // The path is left out of the entry, because the table expects the plain name for "mImp".
    Note("ImportFile");
    return false;
  }
  bool ImportImage() override { Note("ImportImage"); return false; }
  bool ExportFile() override { Note("ExportFile"); return false; }
  KOLT_RECORD(SendToVersion2)
  KOLT_RECORD(ShowStore)
  KOLT_RECORD(ShowBatchFcm)
  KOLT_RECORD(ShowScanAndCut)
  KOLT_RECORD(ShowPublishLogin)
  KOLT_RECORD(ShowMissingDesignsDialog)
  KOLT_RECORD(ShowWifiServer)
  KOLT_RECORD(ShowFontPreview)
  KOLT_RECORD(ShowGridOptions)
  KOLT_RECORD(ToggleGrid)
  KOLT_RECORD(ToggleRulers)
  KOLT_RECORD(ToggleMatCircles)
  KOLT_RECORD(ToggleOutlinesOnly)
  KOLT_RECORD(ToggleLibrary)
  KOLT_RECORD_CODE(ToggleSnapOption)
  KOLT_RECORD_CODE(SetUnitsCommand)
  KOLT_RECORD(ZoomActualSize)
  KOLT_RECORD(ZoomToFit)
  KOLT_RECORD(ZoomIn)
  KOLT_RECORD(ZoomOut)
  KOLT_RECORD(ZoomToSelection)
  KOLT_RECORD(AddPage)
  KOLT_RECORD(DeletePageAsk)
  KOLT_RECORD(ShowPageProperties)
  KOLT_RECORD(ShowPreview)
  void RunDeviceCommand(std::int32_t operation, std::int32_t argument) override {
    // Written without a space after the comma; the table's text "RunDeviceCommand(0,1)" has to
    // match it character by character.
    Note("RunDeviceCommand(" + std::to_string(operation) + "," + std::to_string(argument) + ")");
  }
  KOLT_RECORD_INT(SetAllLayersVisible)
  KOLT_RECORD_INT(SetAllLayersLocked)
  KOLT_RECORD(ToggleAllLayersVisible)
  KOLT_RECORD(ToggleAllLayersLocked)
  KOLT_RECORD(LayerCommandHook)
  KOLT_RECORD(ApplyLayerOperation)
  KOLT_RECORD(DuplicateLayers)
  KOLT_RECORD(DeleteLayers)
  KOLT_RECORD(NewLayer)
  KOLT_RECORD(ShowLayerProperties)
  KOLT_RECORD(RunSendToPageDialog)
  KOLT_RECORD(BringToFront)
  KOLT_RECORD(BringForward)
  KOLT_RECORD(SendBackward)
  KOLT_RECORD(SendToBack)
  KOLT_RECORD(SubtractBackFromFront)
  KOLT_RECORD(SubtractFrontFromBack)
  KOLT_RECORD(CloseSelectedPaths)
  KOLT_RECORD(ExcludeSelection)
  KOLT_RECORD(IntersectSelection)
  KOLT_RECORD(JoinPaths)
  KOLT_RECORD(ShowPathOffset)
  KOLT_RECORD(ReverseSelectedPaths)
  KOLT_RECORD(ShowSimplify)
  KOLT_RECORD(SeparatePaths)
  KOLT_RECORD(ConvertToPath)
  KOLT_RECORD(WeldSelection)
  KOLT_RECORD(ShowExtrude)
  KOLT_RECORD(OpenFx3dRotate)
  KOLT_RECORD(OpenFxArch)
  KOLT_RECORD(OpenFxBarrelDistortion)
  KOLT_RECORD(OpenFxBulge)
  KOLT_RECORD(OpenFxPerspective)
  KOLT_RECORD(OpenFxWave)
  KOLT_RECORD(OpenFxRandomEdge)
  KOLT_RECORD(OpenFxWrapper)
  KOLT_RECORD(OpenFxSphericalMap)
  KOLT_RECORD(OpenFxTitleCrawl)
  KOLT_RECORD(OpenFxTunaCan)
  KOLT_RECORD(ShowStencilBridge)
  KOLT_RECORD_INT(SelectDistributeMode)
  KOLT_RECORD(DistributeBottom)
  KOLT_RECORD(DistributeHorizontalCenters)
  KOLT_RECORD(DistributeLeft)
  KOLT_RECORD(DistributeRight)
  KOLT_RECORD(DistributeTop)
  KOLT_RECORD(DistributeVerticalCenters)
  KOLT_RECORD(DistributeHorizontally)
  KOLT_RECORD(DistributeVertically)
  KOLT_RECORD(ShowKnockout)
  KOLT_RECORD(ShowLattice)
  KOLT_RECORD(ShowObjectOnPath)
  KOLT_RECORD(ShowPuzzle)
  KOLT_RECORD(TilingCommand)
  KOLT_RECORD(ShowWeed)
  KOLT_RECORD(BreakApartSelection)
  KOLT_RECORD(GroupSelection)
  KOLT_RECORD(HideSelection)
  KOLT_RECORD(UnlockAllObjects)
  KOLT_RECORD(LockSelection)
  KOLT_RECORD(ShowAllObjects)
  KOLT_RECORD(UngroupSelection)
  KOLT_RECORD(ShowRotatedDuplicate)
  KOLT_RECORD(ShowDuplicate)
  KOLT_RECORD(AlignBottom)
  KOLT_RECORD(AlignCenters)
  KOLT_RECORD(AlignHorizontalCenters)
  KOLT_RECORD(AlignLeft)
  KOLT_RECORD(AlignToPage)
  KOLT_RECORD(AlignRight)
  KOLT_RECORD(AlignToSelection)
  KOLT_RECORD(AlignTop)
  KOLT_RECORD(AlignVerticalCenters)
  KOLT_RECORD(ShowLineFill)
  KOLT_RECORD(MergeSelection)
  KOLT_RECORD(ShowPierce)
  KOLT_RECORD(ShowRhinestone)
  KOLT_RECORD(RemoveEffects)
  KOLT_RECORD(ShowShadowLayer)
  KOLT_RECORD(FitSelectionToMat)
  KOLT_RECORD(FlipSelectionHorizontal)
  KOLT_RECORD(FlipSelectionVertical)
  KOLT_RECORD(ShowMove)
  KOLT_RECORD(ShowRotate)
  KOLT_RECORD(ShowScale)
  KOLT_RECORD(Undo)
  KOLT_RECORD(Redo)
  KOLT_RECORD(CopySelection)
  KOLT_RECORD(CutSelection)
  KOLT_RECORD(Paste)
  KOLT_RECORD(PasteInPlace)
  KOLT_RECORD(SelectAll)
  KOLT_RECORD(DeselectAll)
  KOLT_RECORD_INT(ShowImageFx)
  bool ShowAutotrace() override {
    Note("ShowAutotrace");
    return false;
  }
  std::int32_t StartCutJob(std::uint32_t mode) override {
    // The mode is written as a decimal number, so "mCtS" is expected as StartCutJob(2048).
    NoteInt("StartCutJob", mode);
    return 0;
  }
  std::int32_t SendToEngraver() override {
    Note("SendToEngraver");
    return 0;
  }
  std::int32_t CalibrateCutter() override {
    Note("CalibrateCutter");
    return 0;
  }
  std::int32_t CalibrateOrigin() override {
    Note("CalibrateOrigin");
    return 0;
  }
  bool ShowCutterManager() override {
    Note("ShowCutterManager");
    return true;
  }
  bool ShowPreferences() override {
    Note("ShowPreferences");
    return true;
  }
  void SelectPage(int index) override { NoteInt("SelectPage", index); }

  // The window's own codes.
  void RefreshCanvas(std::uint32_t flags) override { NoteInt("RefreshCanvas", flags); }
  bool OpenFile(const CDW_FilePath& path, std::int32_t flags) override {
    // Path and flags are both recorded, which lets the recent projects test tell which file a code
    // picked as well as how it is opened.
    Note("OpenFile(" + path.GetPosixText() + "," + std::to_string(flags) + ")");
    return true;
  }
  void ApplySavedWorkspace(int index) override { NoteInt("ApplySavedWorkspace", index); }
  KOLT_RECORD(ShowPageMenu)
  KOLT_RECORD(OpenHelpBook)
  KOLT_RECORD_INT(ShowDownloadManager)
  KOLT_RECORD(OpenSupportForum)
  KOLT_RECORD(ImportLibraryFile)
  KOLT_RECORD_CODE(SetMatOrientationCommand)
  KOLT_RECORD_CODE(SetSelectedNodeKind)
  KOLT_RECORD(ShowPathDetails)
  KOLT_RECORD(OnDeleteKey)
  KOLT_RECORD(ShowPublishEditor)
  KOLT_RECORD(TogglePrintOutlinesOnly)
  KOLT_RECORD(ShowPreviewOptions)
  KOLT_RECORD(PasteSpecial)
  KOLT_RECORD_CODE(SelectMaterialSize)
  KOLT_RECORD(ShareProject)
  KOLT_RECORD(OpenSupportPage)
  KOLT_RECORD(WriteSystemReport)
  KOLT_RECORD_CODE(SelectMatSize)
  KOLT_RECORD(InstallFontCommand)
  KOLT_RECORD_CODE(SetFontSize)
  KOLT_RECORD(CheckForUpdates)
  KOLT_RECORD(InstallUsbDriver)
  KOLT_RECORD(SnapExtraHook)
  KOLT_RECORD(SnapExtraHook2)
  KOLT_RECORD(OpenTutorials)
  KOLT_RECORD(ShowProjectInfo)
  KOLT_RECORD(ApplyAdvancedWorkspace)
  KOLT_RECORD(ApplyBasicWorkspace)
  KOLT_RECORD(ManageWorkspaces)
  KOLT_RECORD(SaveWorkspace)
  KOLT_RECORD_CODE(SetLanguage)
  KOLT_RECORD(ShowPageSetup)
  KOLT_RECORD_INT(PrintDesign)
  KOLT_RECORD(QuitCommand)
  KOLT_RECORD(ShowAboutCommand)
#undef KOLT_RECORD
#undef KOLT_RECORD_CODE
#undef KOLT_RECORD_INT
};

// Packs the first character into the highest byte. The text must hold four characters, since four
// are read without looking for its end; short codes are therefore written with their space, as in
// "cut ". The step through uint8_t keeps a character above 127 from spreading its sign into the
// other bytes.
std::uint32_t CodeOf(const char* text) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// One line of a dispatch table. The handler text is compared with what RecordingWindow notes, so
// it has to be spelled exactly as the recorder writes it, arguments included.
struct CommandCase {
  const char* code;
  const char* handler;  // empty: answered without a handler
};

// The window logic's table: each code and the handler (with its fixed arguments) it reaches.
const CommandCase kLogicCommands[] = {
      {"clos", "CloseCommand"},
      {"copy", "CopySelection"},
      {"cut ", "CutSelection"},
      {"m2s2", "SendToVersion2"},
      {"mBuy", "ShowStore"},
      {"mClb", "CalibrateCutter"},
      {"mClo", "CalibrateOrigin"},
      {"mClz", "StartCutJob(2)"},
      {"mCtP", "StartCutJob(4)"},
      {"mCtS", "StartCutJob(2048)"},
      {"mCut", "SendToEngraver"},
      {"mDou", "ToggleOutlinesOnly"},
      {"mDsl", "DeselectAll"},
      {"mExp", "ExportFile"},
      {"mFCM", "ShowBatchFcm"},
      {"mFPv", "ShowFontPreview"},
      {"mGrc", "ShowGridOptions"},
      {"mGrd", "ToggleGrid"},
      {"mIbr", "ShowImageFx(2)"},
      {"mIbw", "ShowImageFx(1)"},
      {"mIgr", "ShowImageFx(3)"},
      {"mIhf", "ShowImageFx(4)"},
      {"mImg", "ImportImage"},
      {"mImp", "ImportFile"},
      {"mIsp", "ShowImageFx(0)"},
      {"mLgI", "ShowPublishLogin"},
      {"mLhd", "SetAllLayersVisible(0)"},
      {"mLlk", "SetAllLayersLocked(1)"},
      {"mLlt", "ToggleAllLayersLocked"},
      {"mLmd", "LayerCommandHook"},
      {"mLmu", "LayerCommandHook"},
      {"mLsw", "SetAllLayersVisible(1)"},
      {"mLun", "SetAllLayersLocked(0)"},
      {"mLvt", "ToggleAllLayersVisible"},
      {"mLxE", "ApplyLayerOperation"},
      {"mLy0", "BringToFront"},
      {"mLy1", "BringForward"},
      {"mLy2", "SendBackward"},
      {"mLy3", "SendToBack"},
      {"mLyc", "DuplicateLayers"},
      {"mLyd", "DeleteLayers"},
      {"mLyf", "NewLayer"},
      {"mLyh", "LayerCommandHook"},
      {"mLyk", "LayerCommandHook"},
      {"mLyp", "ShowLayerProperties"},
      {"mLyv", "RunSendToPageDialog"},
      {"mMTl", "RunDeviceCommand(0,1)"},
      {"mMTt", "RunDeviceCommand(2,0)"},
      {"mMTu", "RunDeviceCommand(1,0)"},
      {"mMgC", "ShowCutterManager"},
      {"mNab", "SubtractBackFromFront"},
      {"mNba", "SubtractFrontFromBack"},
      {"mNcl", "CloseSelectedPaths"},
      {"mNex", "ExcludeSelection"},
      {"mNin", "IntersectSelection"},
      {"mNjn", "JoinPaths"},
      {"mNof", "ShowPathOffset"},
      {"mNrv", "ReverseSelectedPaths"},
      {"mNsm", "ShowSimplify"},
      {"mNsp", "SeparatePaths"},
      {"mNtx", "ConvertToPath"},
      {"mNun", "WeldSelection"},
      {"mO2P", "ConvertToPath"},
      {"mO3d", "ShowExtrude"},
      {"mO3r", "OpenFx3dRotate"},
      {"mOAr", "OpenFxArch"},
      {"mOBg", "ShowStencilBridge"},
      {"mOBl", "OpenFxBulge"},
      {"mOBr", "OpenFxBarrelDistortion"},
      {"mODB", "SelectDistributeMode(2)"},
      {"mODb", "DistributeBottom"},
      {"mODh", "DistributeHorizontalCenters"},
      {"mODl", "DistributeLeft"},
      {"mODp", "SelectDistributeMode(0)"},
      {"mODr", "DistributeRight"},
      {"mODs", "SelectDistributeMode(1)"},
      {"mODt", "DistributeTop"},
      {"mODv", "DistributeVerticalCenters"},
      {"mODx", "DistributeHorizontally"},
      {"mODy", "DistributeVertically"},
      {"mOKn", "ShowKnockout"},
      {"mOLt", "ShowLattice"},
      {"mOOp", "ShowObjectOnPath"},
      {"mOPr", "OpenFxPerspective"},
      {"mOPz", "ShowPuzzle"},
      {"mORe", "OpenFxRandomEdge"},
      {"mOSm", "OpenFxSphericalMap"},
      {"mOTc", "OpenFxTitleCrawl"},
      {"mOTl", "TilingCommand"},
      {"mOTu", "OpenFxTunaCan"},
      {"mOWd", "ShowWeed"},
      {"mOWr", "OpenFxWrapper"},
      {"mOWv", "OpenFxWave"},
      {"mOaB", "SendToBack"},
      {"mOaF", "BringToFront"},
      {"mOab", "SendBackward"},
      {"mOaf", "BringForward"},
      {"mObb", "BreakApartSelection"},
      {"mObg", "GroupSelection"},
      {"mObh", "HideSelection"},
      {"mObk", "UnlockAllObjects"},
      {"mObl", "LockSelection"},
      {"mObs", "ShowAllObjects"},
      {"mObu", "UngroupSelection"},
      {"mOdr", "ShowRotatedDuplicate"},
      {"mOdu", "ShowDuplicate"},
      {"mOlB", "AlignBottom"},
      {"mOlC", "AlignCenters"},
      {"mOlH", "AlignHorizontalCenters"},
      {"mOlL", "AlignLeft"},
      {"mOlP", "AlignToPage"},
      {"mOlR", "AlignRight"},
      {"mOlS", "AlignToSelection"},
      {"mOlT", "AlignTop"},
      {"mOlV", "AlignVerticalCenters"},
      {"mOlf", "ShowLineFill"},
      {"mOmg", "MergeSelection"},
      {"mOpc", "ShowPierce"},
      {"mOrh", "ShowRhinestone"},
      {"mOrx", "RemoveEffects"},
      {"mOsh", "ShowShadowLayer"},
      {"mOtF", "FitSelectionToMat"},
      {"mOth", "FlipSelectionHorizontal"},
      {"mOtm", "ShowMove"},
      {"mOtr", "ShowRotate"},
      {"mOts", "ShowScale"},
      {"mOtv", "FlipSelectionVertical"},
      {"mP2c", "StartCutJob(1)"},
      {"mPgd", "DeletePageAsk"},
      {"mPgn", "AddPage"},
      {"mPgp", "ShowPageProperties"},
      {"mPrv", "ShowPreview"},
      {"mRu1", "SetUnitsCommand(mRu1)"},
      {"mRu2", "SetUnitsCommand(mRu2)"},
      {"mRu3", "SetUnitsCommand(mRu3)"},
      {"mS2C", "ShowScanAndCut"},
      {"mScc", "ToggleMatCircles"},
      {"mSnc", "ShowMissingDesignsDialog"},
      {"mSrl", "ToggleRulers"},
      {"mTbm", "ShowAutotrace"},
      {"mVSb", "ToggleSnapOption(mVSb)"},
      {"mVSc", "ToggleSnapOption(mVSc)"},
      {"mVSg", "ToggleSnapOption(mVSg)"},
      {"mVSl", "ToggleSnapOption(mVSl)"},
      {"mWif", "ShowWifiServer"},
      {"mWns", "ToggleLibrary"},
      {"mZma", "ZoomActualSize"},
      {"mZmf", "ZoomToFit"},
      {"mZmi", "ZoomIn"},
      {"mZmo", "ZoomOut"},
      {"mZms", "ZoomToSelection"},
      {"new ", "NewCommand"},
      {"open", "OpenCommand"},
      {"past", "Paste"},
      {"pref", "ShowPreferences"},
      {"redV", "Redo"},
      {"sall", "SelectAll"},
      {"save", "Save"},
      {"svas", "SaveAs"},
      {"undV", "Undo"},
      {"mVSd", "ToggleSnapOption(mVSd)"},
};

// The window's own codes.
const CommandCase kWindowCommands[] = {
      {"abou", "ShowAboutCommand"},
      {"bPgm", "ShowPageMenu"},
      {"help", "OpenHelpBook"},
      {"mDWM", "ShowDownloadManager(0)"},
      {"mFrm", "OpenSupportForum"},
      {"mLct", "ImportLibraryFile"},
      {"mMCb", "RefreshCanvas(1)"},
      {"mMCc", "RefreshCanvas(1)"},
      {"mMCe", "RefreshCanvas(1)"},
      {"mMCg", "RefreshCanvas(1)"},
      {"mMCh", "RefreshCanvas(1)"},
      {"mMCo", "RefreshCanvas(1)"},
      {"mMCp", "RefreshCanvas(1)"},
      {"mMCr", "RefreshCanvas(1)"},
      {"mMCv", "RefreshCanvas(1)"},
      {"mMCx", "RefreshCanvas(1)"},
      {"mMGc", "RefreshCanvas(1)"},
      {"mMGp", "RefreshCanvas(1)"},
      {"mMKk", "RefreshCanvas(1)"},
      {"mMKo", "RefreshCanvas(1)"},
      {"mMUc", "RefreshCanvas(1)"},
      {"mMVx", "RefreshCanvas(1)"},
      {"mMoH", "SetMatOrientationCommand(mMoH)"},
      {"mMoV", "SetMatOrientationCommand(mMoV)"},
      {"mN2C", "SetSelectedNodeKind(mN2C)"},
      {"mN2E", "SetSelectedNodeKind(mN2E)"},
      {"mN2P", "SetSelectedNodeKind(mN2P)"},
      {"mN2S", "SetSelectedNodeKind(mN2S)"},
      {"mNdt", "ShowPathDetails"},
      {"mOxx", "OnDeleteKey"},
      {"mPbC", "ShowPublishEditor"},
      {"mPrO", "TogglePrintOutlinesOnly"},
      {"mPro", "ShowPreviewOptions"},
      {"mPsf", "PasteSpecial"},
      {"mPst", "PasteInPlace"},
      {"mPz1", "SelectMaterialSize(mPz1)"},
      {"mPz2", "SelectMaterialSize(mPz2)"},
      {"mPz3", "SelectMaterialSize(mPz3)"},
      {"mPz4", "SelectMaterialSize(mPz4)"},
      {"mPz5", "SelectMaterialSize(mPz5)"},
      {"mPz6", "SelectMaterialSize(mPz6)"},
      {"mPz7", "SelectMaterialSize(mPz7)"},
      {"mShr", "ShareProject"},
      {"mSup", "OpenSupportPage"},
      {"mSys", "WriteSystemReport"},
      {"mSz1", "SelectMatSize(mSz1)"},
      {"mSz2", "SelectMatSize(mSz2)"},
      {"mSz3", "SelectMatSize(mSz3)"},
      {"mSz4", "SelectMatSize(mSz4)"},
      {"mSz5", "SelectMatSize(mSz5)"},
      {"mSz6", "SelectMatSize(mSz6)"},
      {"mSz7", "SelectMatSize(mSz7)"},
      {"mSz8", "SelectMatSize(mSz8)"},
      {"mSz9", "SelectMatSize(mSz9)"},
      {"mSzA", "SelectMatSize(mSzA)"},
      {"mSzB", "SelectMatSize(mSzB)"},
      {"mSzC", "SelectMatSize(mSzC)"},
      {"mTlf", "InstallFontCommand"},
      {"mTs0", "SetFontSize(mTs0)"},
      {"mTs1", "SetFontSize(mTs1)"},
      {"mTs2", "SetFontSize(mTs2)"},
      {"mTs3", "SetFontSize(mTs3)"},
      {"mTs4", "SetFontSize(mTs4)"},
      {"mTs5", "SetFontSize(mTs5)"},
      {"mTs6", "SetFontSize(mTs6)"},
      {"mTs7", "SetFontSize(mTs7)"},
      {"mTs8", "SetFontSize(mTs8)"},
      {"mTs9", "SetFontSize(mTs9)"},
      {"mTso", "SetFontSize(mTso)"},
      {"mUpd", "CheckForUpdates"},
      {"mUsb", "InstallUsbDriver"},
      {"mVSs", "SnapExtraHook2"},
      {"mVSt", "SnapExtraHook"},
      {"mVid", "OpenTutorials"},
      {"mWNt", "ShowProjectInfo"},
      {"mWka", "ApplyAdvancedWorkspace"},
      {"mWkb", "ApplyBasicWorkspace"},
      {"mWkm", "ManageWorkspaces"},
      {"mWks", "SaveWorkspace"},
      {"mWlb", "ToggleLibrary"},
      {"mlD1", "SetLanguage(mlD1)"},
      {"mlDE", "SetLanguage(mlDE)"},
      {"mlEN", "SetLanguage(mlEN)"},
      {"mlES", "SetLanguage(mlES)"},
      {"mlFR", "SetLanguage(mlFR)"},
      {"mlIT", "SetLanguage(mlIT)"},
      {"mlNL", "SetLanguage(mlNL)"},
      {"mlPT", "SetLanguage(mlPT)"},
      {"mlZH", "SetLanguage(mlZH)"},
      {"page", "ShowPageSetup"},
      {"prnt", "PrintDesign(0)"},
      {"quit", "QuitCommand"},
      {"mCon", ""},
      {"mNsh", ""},
      {"mPra", ""},
      {"mWh?", ""},
      {"mWnf", ""},
      {"mWnl", ""},
      {"mWpl", ""},
};

// Opens the main window's resources around each test, since the windows made here take their menus
// and texts from them.
class WorkspaceCommandDispatch : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // A fatal failure inside the helper returns from the helper alone; the wrapper makes SetUp
    // stop as well, so that no test body runs without its resources.
    ASSERT_NO_FATAL_FAILURE(kolt::test::OpenMainWindowResources());
  }
  void TearDown() override {
    // Closed before the base environment is taken down, in the reverse order of SetUp.
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  // A page with one selected object, so that the commands that need a selection act.
  static void GiveSelection(CDW_KoltWorkspaceUI& window) {
    // The page goes into the document that the window already has, so the window's commands find
    // it as their current page.
    TDW_KoltDocument* document = window.GetDocument();
    ASSERT_NE(document, nullptr);
    auto* page = new TDW_KoltPage(document);
    document->AddPage(page);
    CDW_KoltObject* shape = kolt::test::MakeRectShape(0, 0, 96, 96);
    ASSERT_TRUE(page->AddObject(shape, 0, nullptr));
    // The object has to be on the page before it is selected. The later menu test adds a second
    // object to this same selection.
    page->GetSelection().Add(shape, false, false);
  }
};

}  // namespace

TEST_F(WorkspaceCommandDispatch, EachCodeOfTheLogicsTableReachesItsHandlerOnceFollowedByOneKeyUp) {
  RecordingWindow window;
  // Needed for entries such as "mOLt" and "mOrh", whose dialogs are not called while nothing is
  // selected.
  GiveSelection(window);
  // Pins the size of the table, so that an entry lost or added by mistake is noticed; a wanted
  // change of the table has to change this number too.
  ASSERT_EQ(std::size(kLogicCommands), 161u);
  for (const CommandCase& c : kLogicCommands) {
    SCOPED_TRACE(c.code);
    window.calls.clear();
    window.keyUps = 0;
    EXPECT_TRUE(window.OnCommand(CodeOf(c.code), nullptr));
    // Comparing the whole list checks three things at once: the right handler, the right argument
    // and no second call. "mClz", for example, must leave exactly {"StartCutJob(2)"}.
    EXPECT_EQ(window.calls, std::vector<std::string>{c.handler});
    // The key-up is due whatever the handler answers: the recorded Save returns false and
    // ShowPreferences returns true, and both are followed by one.
    EXPECT_EQ(window.keyUps, 1);
  }
}

TEST_F(WorkspaceCommandDispatch, EachWindowCodeReachesItsHandlerOnceWithoutAKeyUp) {
  RecordingWindow window;
  // No page or selection is set up here, so these codes have to reach their handlers in a window
  // without either.
  for (const CommandCase& c : kWindowCommands) {
    SCOPED_TRACE(c.code);
    window.calls.clear();
    window.keyUps = 0;
    EXPECT_TRUE(window.OnCommand(CodeOf(c.code), nullptr));
    // Entries with empty text, such as "mCon", are codes the window must answer with true while no
    // recorded handler is called.
    if (*c.handler == '\0')
      EXPECT_TRUE(window.calls.empty());
    else
      EXPECT_EQ(window.calls, std::vector<std::string>{c.handler});
    // The key-up belongs to the way a code is dispatched and not to the handler: ToggleLibrary
    // gets one when reached by "mWns" but none when reached by "mWlb".
    EXPECT_EQ(window.keyUps, 0);
  }
}

TEST_F(WorkspaceCommandDispatch, PairedCodesShareTheirHandlerAndSelectionDialogsNeedASelection) {
  RecordingWindow window;
  // The first code of each pair and the second one appear under different numbers in the menus or
  // keys, but must end in the same call.
  const std::pair<const char*, const char*> pairs[] = {
      {"mNtx", "mO2P"}, {"mOaF", "mLy0"}, {"mOaf", "mLy1"}, {"mOab", "mLy2"}, {"mOaB", "mLy3"}};
  for (const auto& [first, second] : pairs) {
    window.calls.clear();
    ASSERT_TRUE(window.OnCommand(CodeOf(first), nullptr));
    ASSERT_TRUE(window.OnCommand(CodeOf(second), nullptr));
    // Has to be a fatal check, because the next line reads both entries by index.
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[0], window.calls[1]) << first << " " << second;
  }
  // Without a selection the lattice and rhinestone dialogs are not called, yet the code is answered.
  window.calls.clear();
  // The pairs above were dispatched in this same window without a selection, so the missing calls
  // here come from a condition on these two codes and not from the window as a whole.
  EXPECT_TRUE(window.OnCommand(CodeOf("mOLt"), nullptr));
  EXPECT_TRUE(window.OnCommand(CodeOf("mOrh"), nullptr));
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(WorkspaceCommandDispatch, NumericRangesReachTheirHandlersWithinTheirCountsOnly) {
  RecordingWindow window;
  // Recent projects 5000 + i.
  window.GetRecentList().Add(CDW_FilePath("/tmp/older.vrun4"));
  // Added last, so it has to be listed first: 5000 opens newer.vrun4 and 5001 opens older.vrun4.
  window.GetRecentList().Add(CDW_FilePath("/tmp/newer.vrun4"));
  // Pages 6500 + i, as many as the page menu lists.
  window.SetPageListCount(2);
  // Saved workspace layouts 6000 + i.
  TDW_AppSettings& settings = GetAppSettings();
  // The settings object outlives this test, so both values changed here are kept and put back at
  // the end; otherwise later tests would start with them.
  const std::int32_t savedWorkspace = settings.currentWorkspace;
  const bool savedAutoScale = settings.autoScaleMatToFitWindow;
  // Turned on for the layout case below, whose expected calls include ZoomToFit between applying
  // the workspace and the last refresh.
  settings.autoScaleMatToFitWindow = true;
  auto* layout = new TDW_WorkspaceLayout();
  layout->name.SetText("mw-test-layout");
  ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(layout));
  // Taken as the last entry, since the count may already include other layouts. With one layout in
  // all the index is 0, so 6000 must be handled and 6001 must not.
  const int layoutIndex = settings.GetWorkspaceLayoutCount() - 1;

  // A code, whether the window is to answer it, and the handlers it has to reach in order. An
  // unanswered code expects an empty list.
  struct RangeCase {
    std::uint32_t code;
    bool handled;
    std::vector<std::string> calls;
  };
  // Each list that has entries is also tried one past its end: two recent projects make 5002 the
  // first unknown code, two pages make it 6502. Lists without entries must refuse even their first
  // code, and "zzzz" stands for a code that belongs to no range.
  const RangeCase cases[] = {
      {5000, true, {"OpenFile(/tmp/newer.vrun4,4)"}},
      {5001, true, {"OpenFile(/tmp/older.vrun4,4)"}},
      {5002, false, {}},
      {6500, true, {"SelectPage(0)"}},
      {6501, true, {"SelectPage(1)"}},
      {6502, false, {}},
      {6000 + std::uint32_t(layoutIndex), true,
       {"RefreshCanvas(0)", "ApplySavedWorkspace(" + std::to_string(layoutIndex) + ")", "ZoomToFit", "RefreshCanvas(0)"}},
      {6000 + std::uint32_t(layoutIndex) + 1, false, {}},
      // No configured cutter, no custom mat sizes and no fonts are listed.
      {6600, false, {}},
      {6900, false, {}},
      {7000, false, {}},
      {CodeOf("zzzz"), false, {}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.code);
    window.calls.clear();
    window.keyUps = 0;
    // The return value tells an unknown code apart from one that is answered without a call, which
    // the list of calls alone could not do.
    EXPECT_EQ(window.OnCommand(c.code, nullptr), c.handled);
    EXPECT_EQ(window.calls, c.calls);
    EXPECT_EQ(window.keyUps, 0);
  }
  // A saved layout is stored as the current workspace with 100 added, so index 0 is kept as 100.
  // The recorder's ApplySavedWorkspace changes nothing, so the value has to be set by the dispatch
  // itself.
  EXPECT_EQ(settings.currentWorkspace, layoutIndex + 100);
  // The checks above do not end the test when they fail, so the settings are put back and the
  // added layout is removed in that case too.
  settings.currentWorkspace = savedWorkspace;
  settings.autoScaleMatToFitWindow = savedAutoScale;
  settings.RemoveWorkspaceLayout(layout);
}

namespace {

std::vector<std::string> MenuCommands(CDW_Menu& menu) {
  std::vector<std::string> codes;
  MenuRef ref = menu.GetMenuRef();
  // Menu items are counted from 1, unlike the zero-based indexes used elsewhere in these tests. A
  // menu without a reference gives an empty list.
  for (UInt16 item = 1; ref != nullptr && item <= CountMenuItems(ref); ++item) {
    // Items without a command, such as separators, are left out. A position in the result is
    // therefore the position in the menu only when every item before it has a command.
    MenuCommand command = 0;
    if (GetMenuItemCommandID(ref, item, &command) == noErr && command != 0) codes.push_back(CodeText(command));
  }
  return codes;
}

std::string MenuItemText(MenuRef menu, int index) {
  CFStringRef text = nullptr;
  // The index counts from 0 and is raised by one for the menu call. An item whose text cannot be
  // read gives an empty string, which then fails against any expected title.
  if (CopyMenuItemTextAsCFString(menu, MenuItemIndex(index + 1), &text) != noErr || !text) return "";
  char buffer[256] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  // The text comes from a Copy function, so the caller owns it and has to release it once it is in
  // the buffer.
  CFRelease(text);
  return buffer;
}

bool Contains(const std::vector<std::string>& list, const char* code) {
  // The list holds std::string, so codes are compared by their characters and not by the address
  // of the literal.
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

TEST_F(WorkspaceCommandDispatch, TheMenusAreBoundAndConfiguredForThisEdition) {
  // The real window is used here because the test reads menus and runs no command.
  CDW_KoltWorkspaceDialog window;
  // Comes first, since the calls after it change the loaded menus; without menus the rest of the
  // test would mean nothing, hence the fatal check.
  ASSERT_TRUE(window.LoadMenus());
  window.ConfigureMenus();
  window.RebuildCutterMenu();
  window.CurrentCutterChanged();

  // Help has its own id; its first item names the edition.
  ASSERT_EQ(window.HelpMenu().GetMenuRef(), GetMenuHandle(9999));
  EXPECT_EQ(MenuItemText(window.HelpMenu().GetMenuRef(), 0), "About ZOL Vadav...");
  const std::vector<std::string> help = MenuCommands(window.HelpMenu());
  EXPECT_FALSE(Contains(help, "mVid"));
  EXPECT_FALSE(Contains(help, "mWh?"));

  // The device menu keeps engraving and the manager; the cutting commands are not offered here.
  const std::vector<std::string> device = MenuCommands(window.DeviceMenu());
  // These commands are missing from the menu only. The dispatch tables still contain each of them,
  // so removing an item here must not remove its handler.
  for (const char* gone : {"mClz", "mCtP", "mP2c", "mClb", "mCtS", "mCon", "mClo", "mMTl", "mMTu", "mPra", "mWif"})
    EXPECT_FALSE(Contains(device, gone)) << gone;
  EXPECT_TRUE(Contains(device, "mCut"));
  EXPECT_TRUE(Contains(device, "mMgC"));
  EXPECT_EQ(window.CutterMenu().GetMenuRef(), GetMenuHandle(CDW_KoltWorkspaceUI::kCutterMenuId));
  // The index counts from 0, as MenuItemText expects it.
  const int engrave = window.DeviceMenu().IndexOfCommand(FourCC("mCut"));
  // The title is compared with text 1341 as loaded, so the check holds in whatever language the
  // texts are in.
  EXPECT_EQ(MenuItemText(window.DeviceMenu().GetMenuRef(), engrave), std::string(CDW_String(1341).GetText()));

  const std::vector<std::string> effects = MenuCommands(window.EffectsMenu());
  // As with the device menu, the logic's table still answers these codes although the menu does
  // not offer them.
  for (const char* gone : {"mOWd", "mO3d", "mOTl", "mOBg", "mOAr", "mOPr", "mORe", "mOSm"})
    EXPECT_FALSE(Contains(effects, gone)) << gone;
  const std::vector<std::string> file = MenuCommands(window.FileMenu());
  EXPECT_FALSE(Contains(file, "mS2C"));
  EXPECT_FALSE(Contains(file, "mFCM"));
  EXPECT_NE(GetMenuHandle(CDW_KoltWorkspaceUI::kRecentMenuId), nullptr);

  // The language submenu in its order, titled by texts 1420 to 1428.
  const std::vector<std::string> languages = MenuCommands(window.LanguageMenu());
  // The order matters as much as the content, because the titles below are found by position: the
  // third code, "mlZH", goes with text 1422.
  EXPECT_EQ(languages, (std::vector<std::string>{"mlD1", "mlEN", "mlZH", "mlNL", "mlFR", "mlDE", "mlIT", "mlPT", "mlES"}));
  for (int i = 0; i < int(languages.size()); ++i)
    EXPECT_EQ(MenuItemText(window.LanguageMenu().GetMenuRef(), i), std::string(CDW_String(1420 + i).GetText()));

  // Enabling follows the selection, but never turns on a command still to come.
  GiveSelection(window);
  TDW_KoltPage* page = window.GetCurrentPage();
  // Lies beside the first object, which spans 0 to 96, and makes a selection of two, so that
  // grouping and welding have something to combine.
  CDW_KoltObject* second = kolt::test::MakeRectShape(200, 0, 296, 96);
  ASSERT_TRUE(page->AddObject(second, 0, nullptr));
  page->GetSelection().Add(second, false, false);
  // The menus are brought up to date by hand after the selection has changed. This call also
  // governs Copy and Cut in the Edit menu, as the checks on that menu show.
  window.UpdateObjectMenu(true, &page->GetSelection());
  window.UpdatePathMenu(true, &page->GetSelection());
  // A code that the menu does not contain counts as not enabled, and the test of the index keeps a
  // missing item from being asked for as item 0.
  auto enabled = [](CDW_Menu& menu, std::uint32_t code) {
    const int index = menu.IndexOfCommand(code);
    return index >= 0 && IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1));
  };
  EXPECT_TRUE(enabled(window.EditMenu(), FourCC("copy")));
  EXPECT_TRUE(enabled(window.EditMenu(), FourCC("cut ")));
  EXPECT_TRUE(enabled(window.ObjectMenu(), FourCC("mObg")));
  EXPECT_TRUE(enabled(window.PathMenu(), FourCC("mNun")));
  // Its code is dispatched to ShowPublishEditor, but the menu item has to stay off even with
  // objects selected.
  EXPECT_FALSE(enabled(window.FileMenu(), FourCC("mPbC")));
  // False with a null selection is the state without anything to act on. Copy has to go off again,
  // while Select All does not depend on a selection and stays on.
  window.UpdateObjectMenu(false, nullptr);
  EXPECT_FALSE(enabled(window.EditMenu(), FourCC("copy")));
  EXPECT_TRUE(enabled(window.EditMenu(), FourCC("sall")));
}
