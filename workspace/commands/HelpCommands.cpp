// The main window's help, language, library-file, text size and export commands.
#include "workspace/commands/HelpCommands.h"

#include <strings.h>

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/OSServices.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "draw/HelpBook.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "cutting/ui/CDW_KoltInstallUsbDriverDialog.h"
#include "geometry/ui/CDW_KoltPathDetailDialog.h"
#include "printcut/TDW_DesignRenderer.h"
#include "printcut/TDW_ExportImageOptions.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontSizeDialog.h"
#include "workspace/panels/CDW_KoltProjectInfoPanes.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Ids of the alert titles and texts shown below; kHelpTextSizeStep is the exception and goes to
// CreateUndoAction.
constexpr int kHelpErrorTitle = 10000;
constexpr int kHelpAddressFailedText = 3031;
constexpr int kHelpSupportFailedText = 3097;
constexpr int kHelpLibraryCopyFailedText = 3039;
constexpr int kHelpLanguageTitle = 3192;
constexpr int kHelpLanguageText = 3193;
constexpr int kHelpInfoTitle = 11067;
constexpr int kHelpInfoText = 11068;
constexpr int kHelpTextSizeStep = 4051;
constexpr int kHelpExportFailedText = 10508;
// Bit of ExportImageFile's flags that asks for FileSaved to be called after a successful write.
constexpr std::uint32_t kHelpAnnounceWrite = 0x40;

// Pairs a menu command with its language code. The codes are string literals, so a pointer handed
// out by the lookup stays valid for the whole run.
struct HelpLanguage {
  std::uint32_t command;
  const char* code;
};

constexpr HelpLanguage kHelpLanguages[] = {
    {FourCC("mlDE"), "DE"}, {FourCC("mlEN"), "EN"}, {FourCC("mlES"), "ES"}, {FourCC("mlFR"), "FR"},
    {FourCC("mlIT"), "IT"}, {FourCC("mlNL"), "NL"}, {FourCC("mlPT"), "PT"}, {FourCC("mlZH"), "ZH"},
};

// The export writers by extension.
enum class HelpExportKind { kNone, kSvg, kJpeg, kPng, kBmp, kTiff };

// Goes by the text after the last dot and ignores case: "card.v2.SVG" gives kSvg, while
// "card.svg.bak" and a name without a dot give kNone. An extension missing from this list makes
// ExportImageFile report a failed export.
HelpExportKind HelpExportKindOf(const CDW_FilePath& path) {
  const std::string name = path.GetFileNameText(false);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return HelpExportKind::kNone;
  const char* extension = name.c_str() + dot + 1;
  if (strcasecmp(extension, "svg") == 0 || strcasecmp(extension, "svgz") == 0) return HelpExportKind::kSvg;
  if (strcasecmp(extension, "jpg") == 0) return HelpExportKind::kJpeg;
  if (strcasecmp(extension, "png") == 0) return HelpExportKind::kPng;
  if (strcasecmp(extension, "bmp") == 0) return HelpExportKind::kBmp;
  if (strcasecmp(extension, "tiff") == 0) return HelpExportKind::kTiff;
  return HelpExportKind::kNone;
}

}  // namespace

// Built on the first call and shared by every caller. The reference is writable, so a change made
// through it is seen by all later calls.
TDW_WebAddresses& GetWebAddresses() {
  static TDW_WebAddresses addresses;
  return addresses;
}

// Returns a reference to a member of the addresses passed in, so that struct must outlive the
// result. The maker and model count only when hasCutter is set.
const std::string& ChooseSupportAddress(const TDW_WebAddresses& addresses, bool hasCutter, int makerId, int modelIndex,
                                        std::int32_t installerKind) {
  const std::string* chosen = &addresses.support;
  if (hasCutter) {
    if (makerId == 11 || (makerId == 10 && modelIndex == 23))
      chosen = &addresses.qelContact;
    else if (makerId == 18 || makerId == 32)
      chosen = &addresses.tollentShop;
  }
  // Tested after the cutter so that the edition wins: a maker 18 cutter first picks tollentShop,
  // but with kInstallerQel the result is qelContact.
  if (installerKind == kInstallerTollent) chosen = &addresses.tollentShop;
  if (installerKind == kInstallerQel) chosen = &addresses.qelContact;
  return *chosen;
}

// The result is null for a command outside the table, which SetLanguage takes as a reason to do
// nothing.
const char* LanguageCodeForCommand(std::uint32_t command) {
  for (const HelpLanguage& language : kHelpLanguages)
    if (language.command == command) return language.code;
  return nullptr;
}

bool LoadLanguageNib(const char* code) {
  // Codes without a language folder, and null, are settled here and count as success, so the
  // bundle check further down is only for languages that have a folder.
  if (code == nullptr || LanguageFolderForCode(code) == nullptr) {
    SetInterfaceLanguage(code != nullptr ? code : "EN");
    return true;
  }
  // A refused switch ends here, before the holder is looked at.
  if (!SetInterfaceLanguage(code)) return false;
  // A successful switch is not enough by itself: the holder must also have its interface file
  // loaded, or the bundle is released and the caller gets false.
  const TDW_LanguageBundle* holder = GetLanguageNibHolder();
  if (holder != nullptr && holder->nib != nullptr) return true;
  // A folder without its interface file: English rather than a half-loaded language.
  ReleaseLanguageBundle();
  return false;
}

std::int32_t SvgExportDpi(std::int32_t setting) { return setting == 1 ? 90 : 72; }

// The caller supplies room for two values; null is accepted and nothing is written.
void SetDefaultExportResolution(std::int32_t resolution[2]) {
  if (resolution == nullptr) return;
  resolution[0] = 96;
  resolution[1] = 96;
}

double TextSizeForCommand(std::uint32_t command) {
  if (command == FourCC("mTs0")) return 10;
  // Adding the digit to the code relies on FourCC keeping the last character in the lowest byte:
  // 'mTs0' plus 7 is 'mTs7', which gives 7. 'mTs0' itself is taken above, as it stands for 10 and
  // not 0.
  for (int size = 1; size <= 9; ++size)
    if (command == FourCC("mTs0") + std::uint32_t(size)) return size;
  return 0;
}

// ---- the window's commands ----

void CDW_KoltWorkspaceDialog::OpenHelpBook() { OpenHelp(nullptr, nullptr); }

// The alert appears only when OpenURL reports failure; the same holds for the other address
// commands.
void CDW_KoltWorkspaceDialog::OpenSupportForum() {
  if (!OpenURL(CDW_String(GetWebAddresses().forum.c_str())))
    ErrorAlertById(GetWindow(), kHelpErrorTitle, kHelpAddressFailedText);
}

void CDW_KoltWorkspaceDialog::OpenTutorials() {
  if (!OpenURL(CDW_String(GetWebAddresses().tutorials.c_str())))
    ErrorAlertById(GetWindow(), kHelpErrorTitle, kHelpAddressFailedText);
}

void CDW_KoltWorkspaceDialog::OpenSupportPage() {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  // Without a cutter the zeros are mere placeholders, since hasCutter is false and only the
  // installer kind can then change the address. The reference points into the shared address
  // struct, so it is still valid when the page is opened.
  const std::string& address =
      ChooseSupportAddress(GetWebAddresses(), cutter != nullptr, cutter != nullptr ? cutter->GetCompanyId() : 0,
                           cutter != nullptr ? cutter->GetModelIndex() : 0, GetInstallerKind());
  if (!OpenURL(CDW_String(address.c_str()))) ErrorAlertById(GetWindow(), kHelpErrorTitle, kHelpSupportFailedText);
}

void CDW_KoltWorkspaceDialog::InstallUsbDriver() {
  CDW_KoltInstallUsbDriverDialog dialog;
  RunDialogModal(dialog, "IDD_INSTALL_USB_DRIVER", CDW_KoltInstallUsbDriverDialog::kDialogId, GetWindow());
}

// Loads the interface first and stores the code only if that worked, so a failed switch keeps the
// earlier langCode and shows no alert.
void CDW_KoltWorkspaceDialog::SetLanguage(std::uint32_t command) {
  const char* code = LanguageCodeForCommand(command);
  if (code == nullptr || !LoadLanguageNib(code)) return;
  GetAppSettings().langCode = code;
  StandardAlertById(GetWindow(), 1, kHelpLanguageTitle, kHelpLanguageText);
}

// Lets the user choose one library file and copies it into the library folder from the settings.
void CDW_KoltWorkspaceDialog::ImportLibraryFile() {
  CDW_KoltChooseFileUI chooser(this);
  TDW_FileDialogSettings& settings = chooser.settings;
  static const char* const kPatterns[] = {"*.jaxo2"};
  // The bits are added to the chooser's own flags rather than replacing them.
  settings.flags |= kFileDialogFilters | kFileDialogTitle;
  settings.filters.AddFilter("KOLT Library (*.jaxo2)", 1, kPatterns, 65535);
  settings.title = "KOLT Library (*.jaxo2)";
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  dialog.Run(settings, result, GetWindow());
  // Leaving the dialog without a choice is no error, so it ends without a message.
  if (!result.hasPaths) return;
  // The copy keeps the file's own name (a plain name: the chooser gives no folder parts there).
  const CDW_FilePath& source = result.first;
  const std::string name = source.GetFileNameText(false);
  const CDW_FilePath& folder = GetAppSettings().libraryFolder;
  // The name and the folder are tested before CopyTo runs, so an empty one skips the copy and
  // shows the same message as a failed copy.
  if (name.empty() || folder.GetPosixText().empty() || !source.CopyTo(folder, name.c_str(), true, nullptr))
    MessageBoxByIdMain(GetWindow(), kHelpErrorTitle, kHelpLibraryCopyFailedText);
}

void CDW_KoltWorkspaceDialog::ShowPathDetails() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  std::vector<CDW_KoltObject*> objects;
  TDW_ObjectSelection& selection = page->GetSelection();
  // Empty slots are skipped, so the dialog gets only real objects. With nothing selected it still
  // opens, on an empty list.
  for (int i = 0; i < selection.Count(); ++i)
    if (CDW_KoltObject* object = selection.At(i)) objects.push_back(object);
  CDW_KoltPathDetailDialog dialog(objects);
  RunDialogModal(dialog, CDW_KoltPathDetailDialog::kWindowName, CDW_KoltPathDetailDialog::kDialogId, GetWindow());
}

void CDW_KoltWorkspaceDialog::ShowProjectInfo() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // Declared before the dialog that is given its address, so it is destroyed after it.
  CDW_KoltProjectInfoPaneMaker owner(this);
  CDW_KoltProjectInfoDialog dialog(&owner, document);
  RunDialogModal(dialog, CDW_KoltProjectInfoDialog::kWindowName, CDW_KoltProjectInfoDialog::kDialogId, GetWindow());
  // Runs whatever the dialog's result was, so the side bar's icon is brought up to date after a
  // cancel too.
  if (CDW_KoltPropSideBarUI* sideBar = GetPropSideBar()) sideBar->UpdateDocumentIcon();
}

// Sets the size in the current text format first, then in the selected texts if the whole
// selection is text. With no such selection only the format changes, and no undo step is made.
void CDW_KoltWorkspaceDialog::SetFontSize(std::uint32_t command) {
  TDW_TextFont& format = CurrentTextFormat();
  double size = 0;
  // 'mTso' asks for the size in a dialog; every other command carries its size in its code.
  if (command == FourCC("mTso")) {
    TDW_KoltDocument* document = GetDocument();
    CDW_KoltFontSizeDialog dialog(document != nullptr ? document->units : 0, &format);
    if (RunDialogModal(dialog, CDW_KoltFontSizeDialog::kWindowName, CDW_KoltFontSizeDialog::kDialogId,
                       GetWindow()) != kAlertResultOk)
      return;
    // The dialog was given the format itself, so the size entered is read back from there.
    size = format.GetSize();
  } else {
    size = TextSizeForCommand(command);
  }
  // A size the format refuses ends the command before the page or an undo step is touched. This
  // includes the 0 of an unknown command, should the format turn it down.
  if (!format.SetSize(size)) return;
  TDW_KoltPage* page = GetCurrentPage();
  TDW_KoltDocument* document = GetDocument();
  if (page != nullptr && page->GetSelection().Count() > 0 && page->GetSelection().IsAllText()) {
    // The arrow and node tools size whole texts; the text tools their selected glyphs.
    const bool wholeTexts = document == nullptr || document->toolData.currentTool < 2;
    // The counter is reset before the change so that its value below tells whether this command
    // altered anything; a size that changes no text should not leave a step behind.
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(kHelpTextSizeStep, 0);
    // The step can be null, so the snapshot is guarded. It must begin before SetFontSize, or it
    // would hold the new sizes.
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    page->GetSelection().SetFontSize(size, wholeTexts, step);
    CommitUndoActionIfChanged(step, GetChangeCounter(false) != 0);
    format.SetSize(size);
    RefreshCanvas(0);
  }
  // Runs on the path without selected texts too, since the current format has changed there as
  // well.
  RefreshProperties();
}

// ---- the logic's writers ----

bool CDW_KoltWorkspaceUI::ExportImageFile(const CDW_FilePath& path, const TDW_ExportImageOptions& options,
                                          std::uint32_t flags) {
  // The file name's extension picks the writer; the options do not. An unknown extension, a
  // missing document or a missing page leaves written false and ends in the alert below.
  const HelpExportKind kind = HelpExportKindOf(path);
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  bool written = false;
  if (kind != HelpExportKind::kNone && document != nullptr && page != nullptr) {
    TDW_DesignRenderer renderer;
    TDW_RenderOptions render;
    renderer.Init();
    render.Init();
    // Comes after Init, so the caller's options replace the defaults and not the other way round.
    options.ToRenderOptions(render);
    if (kind == HelpExportKind::kSvg) {
      // Only 0 to 3 are passed on as units; with any other value, such as 4 or -1, svgUnits keeps
      // what it held before.
      if (options.formatType >= 0 && options.formatType <= 3) render.svgUnits = options.formatType;
      render.svgFixedDpi = options.svgDs;
    }
    // No writer runs unless Setup succeeded; written then stays false.
    if (renderer.Setup(document, page, render)) {
      switch (kind) {
        case HelpExportKind::kSvg: written = renderer.ExportSvg(path); break;
        case HelpExportKind::kJpeg: written = renderer.ExportJpeg(path); break;
        case HelpExportKind::kPng: written = renderer.RenderToPng(path); break;
        case HelpExportKind::kBmp: written = renderer.ExportBmp(path); break;
        case HelpExportKind::kTiff: written = renderer.ExportTiff(path); break;
        // Already ruled out by the outer test; listed so that the switch names every kind.
        case HelpExportKind::kNone: break;
      }
    }
    // Outside the Setup test, so the renderer is released after a failed Setup too.
    renderer.Release();
  }
  // A write that did not happen is reported, never answered as done.
  if (!written) {
    ErrorAlertById(GetWindow(), kHelpErrorTitle, kHelpExportFailedText, path.GetFileNameText(false).c_str());
    return false;
  }
  // Announced only if the caller asked and the file is found on disk; the result is true either
  // way.
  if ((flags & kHelpAnnounceWrite) != 0 && path.Exists()) FileSaved(path, true);
  return true;
}

// Writes the current page with the resolution from the settings instead of passed options. Unlike
// ExportImageFile it shows no alert, so the caller must act on false.
bool CDW_KoltWorkspaceUI::ExportSvgFile(const CDW_FilePath& path) {
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  if (document == nullptr || page == nullptr) return false;
  TDW_DesignRenderer renderer;
  TDW_RenderOptions render;
  renderer.Init();
  render.Init();
  // Both directions get the same value, as with svgDpi 1, where each becomes 90.
  render.horizontalResolution = render.verticalResolution = SvgExportDpi(GetAppSettings().svgDpi);
  // The renderer takes the mat from the document, turned when the document is.
  const bool written = renderer.Setup(document, page, render) && renderer.ExportSvg(path);
  // The result is kept in written first, so that the release comes after the writing and happens
  // on failure too.
  renderer.Release();
  return written;
}

void CDW_KoltWorkspaceUI::ShowInfoAlert() { NoteAlertById(GetWindow(), kHelpInfoTitle, kHelpInfoText); }
