// The main window's file dialogs: opening and saving projects, importing artwork and images,
// choosing files for the library, and exporting the current page.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "engrave/ui/CDW_KoltExportImageOptionsDialog4.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "printcut/TDW_DesignRenderer.h"
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "printcut/TDW_ExportImageOptions.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/importers/CDW_MediaImporterTiff.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"
#include "workspace/window/TDW_FileKinds.h"

namespace {

// Both placements made in this file, of Illustrator artwork and of a traced picture, pass these
// same flags to PlaceImportedObject.
constexpr std::uint32_t kFileDialogsImportPlacement = 0x50;
// "Files of this kind cannot be imported.", for a name that no importer reads.
constexpr int kFileDialogsCannotImportText = 3101;
// Black with the top byte set, as traced outlines are stroked.
constexpr std::uint32_t kFileDialogsTraceStroke = 0xFF000000u;
// The level that splits an image into black and white before its outline is traced.
constexpr std::int32_t kFileDialogsTraceLevel = 120;

// Adds the title's flag bit to those already set, so it can be called before or after the filters
// are filled in.
void FileDialogsSetTitle(TDW_FileDialogSettings& settings, int textId) {
  settings.flags |= kFileDialogTitle;
  settings.title = CDW_String(textId);
}

// The export formats in the order of the export dialog's pop-up.
struct FileDialogsExportFormat {
  const char* pattern;
  const char* extension;
};
// The row order is a contract: the dialog's filterIndex is used directly as the format number, so
// row 2 (*.jpg) has to stay equal to kFileDialogsExportJpeg. A row inserted in the middle shifts
// the formats after it unless the constants below move too.
constexpr FileDialogsExportFormat kFileDialogsExportFormats[] = {
    {"*.svg", "svg"}, {"*.bmp", "bmp"}, {"*.jpg", "jpg"}, {"*.png", "png"}, {"*.tiff", "tiff"}, {"*.fcm", "fcm"},
    {"*.plt", "plt"},
};
// Row numbers of the table above. WriteExport tests the range from here to kFileDialogsExportFcm,
// so the formats written by the renderer have to stay contiguous.
constexpr std::int32_t kFileDialogsExportSvg = 0;
constexpr std::int32_t kFileDialogsExportBmp = 1;
constexpr std::int32_t kFileDialogsExportJpeg = 2;
constexpr std::int32_t kFileDialogsExportPng = 3;
constexpr std::int32_t kFileDialogsExportTiff = 4;
constexpr std::int32_t kFileDialogsExportFcm = 5;
// Lies outside that range on purpose of the check: PLT goes through WritePltExport and is dealt
// with before the renderer's formats.
constexpr std::int32_t kFileDialogsExportPlt = 6;
// The export command offers the selection box and sets the two bits the dialogs do not read.
constexpr std::int32_t kFileDialogsExportFlags = 7;
// Bounds the filter index the save dialog returns; it follows the table when rows are added.
constexpr int kFileDialogsExportFormatCount = int(std::size(kFileDialogsExportFormats));

}  // namespace

// ---- projects ----

bool CDW_KoltWorkspaceUI::ShowOpenDialog() {
  // The result mixes two meanings: without a path it tells whether the dialog was confirmed, with
  // a path whether the project was loaded.
  CDW_KoltChooseFileUI chooser(this);
  chooser.SetProjectFilters();
  // The project is read while the dialog is taken down.
  chooser.settings.whenChosen = [this](const TDW_FileDialogResult& chosen) {
    // Only a single chosen file is read ahead, since only result.first is opened afterwards.
    if (chosen.count == 1) StartEarlyProjectRead(chosen.first);
  };
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  const bool confirmed = dialog.Run(chooser.settings, result, GetWindow());
  if (!result.hasPaths) return confirmed;
  // The read started is this open's: LoadProject takes it up.
  if (earlyRead_ != nullptr) return LoadProject(result.first, 0);
  // Taken when no early read is under way, so the file is read from the start here.
  return OpenFile(result.first, 0);
}

// Each way out settles saveAnswer_, and a waiting close or quit goes ahead only after the project
// has been written. The caller prepares the dialog; the default name is switched on below but not
// set here, so it has to come with prepared.
bool CDW_KoltWorkspaceUI::RunSaveDialog(CDW_KoltSaveFileUI& prepared) {
  TDW_FileDialogSettings& settings = prepared.Settings();
  prepared.SetProjectFilter();
  settings.flags |= kFileDialogDefaultName | kFileDialogDefaultExtension;
  settings.defaultExtension = "vrun4";
  // Without application data the start folder flag stays off, and the dialog is not told of any
  // folder.
  if (const TDW_AppData* data = GetCurrentAppData()) {
    settings.startFolder = data->paths[kAppFolderMyProjects];
    settings.flags |= kFileDialogStartFolder;
  }
  settings.fileType = FourCC("pVr4");
  settings.creator = FourCC("KOt4");
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitSave();
  dialog.Run(settings, result, GetWindow());
  // The presence of a path decides, not the return value of Run.
  if (!result.hasPaths) {
    // Cancelled: a close or quit that waited for the save does not go on.
    saveAnswer_ = kAnswerCancelled;
    // Forgetting the waiting action keeps a later, unrelated save from closing the window or
    // quitting.
    pendingAction_ = kActionNone;
    return false;
  }
  // The extension is added to the name, not exchanged: "Poster" becomes "Poster.vrun4" and
  // "Poster.vrun3" becomes "Poster.vrun3.vrun4". The comparison ignores case, so "Poster.VRUN4" is
  // kept as typed.
  CDW_FilePath path(result.first);
  // Only this generation is written: a name typed without its extension gets it.
  if (strcasecmp(path.GetExtensionText(false).c_str(), "vrun4") != 0)
    path.SetPath((path.GetPosixText() + ".vrun4").c_str());
  // A failed write is kept apart from a cancelled dialog by its own answer, but it too drops the
  // waiting action, so the unsaved document is not closed.
  if (!WriteProject(path, 0)) {
    saveAnswer_ = kAnswerNotYet;
    pendingAction_ = kActionNone;
    return false;
  }
  // The answer is settled before the waiting action runs, so code reached from that action finds
  // the save already accepted.
  saveAnswer_ = kAnswerGoOn;
  PerformPendingAction();
  return true;
}

// ---- importing ----

bool CDW_KoltWorkspaceUI::ImportFile(CDW_FilePath* chosen) {
  // Works in two modes: with chosen set it only asks for a path and reads nothing; with null it
  // also imports the file. The canvas tools are reset before the dialog appears, so this happens
  // even when the user then cancels.
  ResetCanvasTools();
  // The window may have no properties panel, in which case no hint is shown.
  if (CDW_KoltPropertiesSectionUI4Hints* hints = GetPropertiesUI() ? GetPropertiesUI()->GetHintsSection() : nullptr)
    hints->ShowTopic(CDW_KoltPropertiesSectionUI4Hints::kTopicImport, false);
  CDW_KoltChooseFileUI chooser(this);
  chooser.SetReadableFilters();
  FileDialogsSetTitle(chooser.settings, kImportTitleText);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  dialog.Run(chooser.settings, result, GetWindow());
  if (!result.hasPaths) return false;
  const CDW_FilePath path(result.first);
  // The caller takes over from here; true means a path was picked, not that the file can be
  // imported.
  if (chosen != nullptr) {
    *chosen = path;
    return true;
  }
  // What the importers left out of the file, told once for the whole import.
  TDW_ImportNoticeScope notices;
  // Set by the kinds that leave the switch with break, which share the outcome message at the end.
  // Kinds that return directly must not reach that message, or a failure would be told twice.
  bool placed = false;
  switch (FileKindOfPath(path, TDW_FileRoad::kImport)) {
    // Projects, traced pictures, designs and pictures report their own failures.
    case TDW_FileKind::kProject: return OpenLibraryProject(path, true);
    case TDW_FileKind::kTracedPicture: return TraceImageForPrintAndCut(path, 1);
    case TDW_FileKind::kDigitalDesign: return ImportDigitalDesign(path);
    case TDW_FileKind::kPicture: return ImportImageFiles(path);
    case TDW_FileKind::kPdf: placed = ImportPdfFile(path); break;
    case TDW_FileKind::kWpc: placed = ImportWpcFile(path); break;
    case TDW_FileKind::kSvg: placed = ImportSvgFile(path); break;
    case TDW_FileKind::kIllustrator: placed = ImportAiFile(path); break;
    case TDW_FileKind::kPostScript: placed = ImportPostScriptFile(path); break;
    case TDW_FileKind::kGsd: placed = ImportGsdFile(path); break;
    case TDW_FileKind::kFcm: placed = ImportFcmFile(path); break;
    default:
      // A name typed past the dialog's filter may name a kind no importer reads.
      MessageBoxByIdMain(GetMainWindowRef(), kErrorTitleText, kFileDialogsCannotImportText);
      return false;
  }
  // The notices are fetched while their scope is still alive and told together with the outcome,
  // including when nothing was placed.
  TellImportOutcome(placed, notices.GetNotices());
  return placed;
}

// Returns whether the dialog was confirmed if it gave no path, otherwise the result of the import.
bool CDW_KoltWorkspaceUI::ImportImage() {
  CDW_KoltChooseFileUI chooser(this);
  TDW_FileDialogSettings& settings = chooser.settings;
  settings.flags |= kFileDialogFilters;
  const char* images[] = {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"};
  // The count has to match the array's length, as the patterns are passed as a bare pointer.
  settings.filters.AddFilter("All Images", 5, images, 65535);
  // The *.pct, *.psd and *.tga kinds get a filter of their own here but are not part of "All
  // Images".
  for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.pct", "*.png", "*.psd", "*.tiff", "*.tga"})
    settings.filters.AddKnownFilter(pattern, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  FileDialogsSetTitle(settings, kImageImportTitleText);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  const bool confirmed = dialog.Run(settings, result, GetWindow());
  if (!result.hasPaths) return confirmed;
  return ImportImageFiles(result.first);
}

// The bits of flags choose what is offered: 1 allows several files, 2 adds SVG, 4 projects, 8
// images and 16 fonts. With 9, for example, several images may be picked, and the combined filter
// holds just the five image patterns. A cancelled dialog returns false and leaves list untouched.
bool CDW_KoltWorkspaceDialog::ChooseImportFiles(FilePathList& list, std::uint32_t flags) {
  ResetCanvasTools();
  CDW_KoltChooseFileUI chooser(this);
  TDW_FileDialogSettings& settings = chooser.settings;
  settings.flags |= kFileDialogFilters;
  const char* projects[] = {"*.vrun", "*.vrun2", "*.vrun3", "*.vrun4"};
  const char* vectors[] = {"*.svg", "*.svgz"};
  const char* images[] = {"*.jpg", "*.gif", "*.bmp", "*.png", "*.tiff"};
  const char* fonts[] = {"*.ttf", "*.otf"};
  // Opens a combined filter that is filled pattern by pattern, because its contents depend on
  // flags. Fonts appear only in this one; the other kinds also get a filter of their own further
  // down.
  settings.filters.BeginFilter("All Readable Files");
  auto add = [&](std::uint32_t bit, std::initializer_list<const char*> patterns) {
    if ((flags & bit) == 0) return;
    for (const char* pattern : patterns) settings.filters.AddFilterPattern(pattern);
  };
  add(4, {projects[0], projects[1], projects[2], projects[3]});
  add(2, {vectors[0], vectors[1]});
  add(8, {images[0], images[1], images[2], images[3], images[4]});
  add(16, {fonts[0], fonts[1]});
  // The null pattern ends the combined filter and has to come before the separate filters are
  // added.
  settings.filters.AddFilterPattern(nullptr);
  if ((flags & 2) != 0) settings.filters.AddFilter("All Scalable Vector Graphic (*.svg, *.svgz)", 2, vectors, 65535);
  if ((flags & 4) != 0)
    settings.filters.AddFilter("All Koltwerk Project (*.vrun, *.vrun2, *.vrun3, *.vrun4)", 4, projects, 65535);
  if ((flags & 8) != 0) {
    const char* shown[] = {"*.bmp", "*.gif", "*.png", "*.jpg", "*.tiff"};
    settings.filters.AddFilter("All Images (*.bmp,*.gif,*.jpg,*.png,*.tiff)", 5, shown, 65535);
  }
  if ((flags & 1) != 0) settings.flags |= kFileDialogMultiple;
  // The image title wins whenever images are among the kinds, so flags of 12 (projects and images)
  // also shows it.
  FileDialogsSetTitle(settings, (flags & 8) != 0 ? kImageImportTitleText : kImportTitleText);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  dialog.Run(settings, result, GetWindow());
  if (!result.hasPaths) return false;
  // The first path is held apart from the further ones, so both have to be added to get the full
  // selection. Paths already in list are not cleared here.
  AddToFilePathList(list, result.first);
  for (const CDW_FilePath& path : result.further) AddToFilePathList(list, path);
  return true;
}

// The project is merged into the open document either way; asProject also lets it replace an empty
// one. True says only that the open was requested, as OpenFile's own result is not passed on.
bool CDW_KoltWorkspaceDialog::OpenLibraryProject(const CDW_FilePath& path, bool asProject) {
  OpenFile(path, asProject ? kOpenMerge | kOpenReplaceEmpty : kOpenMerge);
  return true;
}

bool CDW_KoltWorkspaceDialog::ImportAiFile(const CDW_FilePath& path) {
  // Checked before the read, so no time is spent on a file that would have no page to go to.
  if (GetCurrentPage() == nullptr) return false;
  // The lambda uses path and the cancel flag by reference, which works because the call hands back
  // the finished object before this method goes on. It must not touch the interface.
  CDW_KoltObject* read = ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) -> CDW_KoltObject* {
    CDW_KoltObjectImporterPs postscript;
    postscript.SetCancelFlag(&cancel);
    if (CDW_KoltObject* group = postscript.Import(path, 0)) return group;
    // An empty result can mean a cancelled read as well as a file that is not PostScript. Without
    // this test a cancel would start a second read as PDF.
    if (cancel.load()) return nullptr;
    // Illustrator files of later generations are PDF documents.
    CDW_KoltObjectImporterPdf pdf;
    pdf.SetCancelFlag(&cancel);
    return pdf.ImportPage(path, 0);
  });
  // A null result, whether from failure or cancel, skips the placing and gives false; the caller
  // reports it.
  return read != nullptr && PlaceImportedObject(read, kFileDialogsImportPlacement);
}

bool CDW_KoltWorkspaceDialog::TraceImageForPrintAndCut(const CDW_FilePath& path, std::int32_t flag) {
  (void)flag;
  // Reading and tracing run off the interface thread; only the placing is done here.
  bool tooLarge = false;
  // The lambda reports an oversized picture through tooLarge, which is read only after this call
  // has returned. The finished group holds the picture and its traced outline.
  CDW_KoltObject* group = ReadOffInterfaceThread([&](const std::atomic<bool>&) -> CDW_KoltObject* {
    // Held by a unique_ptr until the group accepts it, so the early returns below free it.
    auto image = std::make_unique<CDW_KoltObjectImage>();
    CDW_Image pixels;
    if (!image->LoadFromFile(path, nullptr)) {
      tooLarge = image->WasTooLarge();
      return nullptr;
    }
    // Loading the file is not enough: the tracer needs the actual pixels, so an image that yields
    // none ends here.
    if (!image->LoadImage(pixels) || pixels.GetPixels() == nullptr) return nullptr;
    CDW_Image blackWhite;
    // The target has the size of the source, so traced coordinates are in the source's pixels
    // until they are scaled below.
    blackWhite.Create(pixels.GetWidth(), pixels.GetHeight(), 8, nullptr, false);
    CDW_ImageFilterBlackWhite filter;
    filter.SetThreshold(kFileDialogsTraceLevel);
    CDW_FilePath svgPath;
    // The tracer is asked to write an SVG file as well, and it goes to a temporary item. The
    // outline placed on the page comes from the tracer's result, not from this file.
    svgPath.SetToTemporaryItem("tpng.svg", true);
    TDW_TraceParams params;
    params.writeSvgFile = 1;
    CDW_TraceBitmap4 tracer;
    // The filter runs only if the black and white image got its pixels; otherwise the trace is
    // skipped and counts as failed.
    const bool converted = blackWhite.GetPixels() != nullptr && filter.Convert(pixels, blackWhite, nullptr);
    const std::int32_t code =
        converted ? tracer.TraceImage(blackWhite, svgPath, params) : CDW_TraceBitmap4::kTraceBitmapFailed;
    // Taken over before the code is looked at, so an outline left by a failed trace is freed too.
    std::unique_ptr<CDW_KoltObject> traced(tracer.GetResult());
    // A failure to write the SVG file is accepted, since the outline in memory is still usable.
    if ((code != CDW_TraceBitmap4::kTraceOk && code != CDW_TraceBitmap4::kTraceSvgWriteFailed) || !traced)
      return nullptr;
    // Traced pixels become document units at the image's own resolution.
    const int xResolution = pixels.GetHorizontalResolution() > 0 ? pixels.GetHorizontalResolution() : 96;
    const int yResolution = pixels.GetVerticalResolution() > 0 ? pixels.GetVerticalResolution() : 96;
    // At 300 pixels per inch the factor is 96 / 300 = 0.32, so an outline 600 pixels wide becomes
    // 192 units. An image without a resolution counts as 96 and keeps its size. The two axes are
    // scaled separately because their resolutions may differ.
    traced->Scale(96.0 / xResolution, 96.0 / yResolution, kTransformStore);
    traced->SetFillType(kFillNone);
    traced->SetStrokeType(kStrokeNone);
    traced->SetStrokeColor(kFileDialogsTraceStroke);
    auto pair = std::make_unique<CDW_KoltObjectGroup>();
    // The group takes the picture's name first; the next lines rename the picture itself to
    // "Print", after which its own name is gone.
    pair->SetName(image->GetName());
    image->SetName(CDW_String("Print"));
    traced->SetName(CDW_String("Cut"));
    // Ownership is released only after the group has accepted the child. Releasing earlier would
    // leak the object when AddChild fails, and not releasing at all would free it twice.
    if (!pair->AddChild(image.get())) return nullptr;
    image.release();
    if (!pair->AddChild(traced.get())) return nullptr;
    traced.release();
    return pair.release();
  });
  // A read the user cancelled ends silently; otherwise the message tells an oversized picture from
  // a failed trace.
  if (group == nullptr) {
    if (!WasReadCancelled())
      ErrorAlertById(GetWindow(), kErrorTitleText, tooLarge ? kPictureTooLargeText : kTraceFailedText);
    return false;
  }
  return PlaceImportedObject(group, kFileDialogsImportPlacement);
}

// ---- exporting ----

bool CDW_KoltWorkspaceUI::RunExportFileDialog(std::int32_t& format, CDW_FilePath& path) {
  // True means a path was chosen, even if the format could not be told; format is then -1, which
  // the caller has to check. After a cancel, both outputs keep their old values.
  CDW_KoltSaveFileUI saver(this);
  TDW_FileDialogSettings& settings = saver.Settings();
  settings.flags |= kFileDialogFilters | kFileDialogDefaultName;
  for (const FileDialogsExportFormat& entry : kFileDialogsExportFormats)
    settings.filters.AddKnownFilter(entry.pattern, false, 0, 65535);
  // The project's own name, as Save As offers it, under the first format's extension.
  std::string name = "Untitled.svg";
  if (const TDW_KoltDocument* document = GetDocument()) {
    const CDW_FilePath& own = document->filePath;
    // A project that has no path yet leaves the name empty, and "Untitled.svg" is offered.
    const std::string file = own.GetPosixText().empty() ? std::string() : own.GetFileNameText(false);
    // The limit is tested on the file name with its project extension, in bytes. "Poster.vrun4"
    // has 12 and is offered as "Poster.svg"; a name of more than 30 falls back to "Untitled.svg".
    if (!file.empty() && file.size() <= 30) name = ReplaceFileNameExtension(file, "svg");
  }
  // The string is a local that lives until after Run, so the text stays valid while the dialog is
  // up.
  settings.defaultName = name.c_str();
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitSave();
  dialog.Run(settings, result, GetWindow());
  if (!result.hasPaths) return false;
  // An index outside the table becomes -1 instead of being used as a format.
  format = result.filterIndex >= 0 && result.filterIndex < kFileDialogsExportFormatCount ? result.filterIndex : -1;
  path = result.first;
  return true;
}

// Writes without asking anything, so options chosen in a dialog reach it only through the
// application settings. It shows no message itself; false covers a missing document or page as
// well as a failed write.
bool CDW_KoltWorkspaceUI::WriteExport(std::int32_t format, const CDW_FilePath& path) {
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  if (document == nullptr || page == nullptr || page->GetRoot() == nullptr) return false;
  if (format == kFileDialogsExportPlt) {
    // Without its dialog the PLT export takes the default options.
    TDW_ExportOptions plt;
    InitPltExportOptions(plt);
    return WritePltExport(path, plt);
  }
  // Also turns away the -1 that stands for an unknown format.
  if (format < kFileDialogsExportSvg || format > kFileDialogsExportFcm) return false;
  // The options the export dialogs left in the settings.
  TDW_ExportImageOptions record;
  record.flags = kFileDialogsExportFlags;
  LoadExportImageOptions(GetAppSettings(), record);
  TDW_DesignRenderer renderer;
  TDW_RenderOptions options;
  renderer.Init();
  options.Init();
  if (format == kFileDialogsExportSvg || format == kFileDialogsExportFcm) {
    // The vector exports take the resolution, marks, selection and SVG kind only.
    if (record.formatType >= 0 && record.formatType <= 3) options.svgUnits = record.formatType;
    // The record holds one resolution, used for both axes.
    options.horizontalResolution = options.verticalResolution = record.resolution;
    options.regMarks = record.regMarks;
    options.selectedOnly = record.selectionOnly;
    options.svgFixedDpi = record.svgDs;
  } else {
    // The raster formats take over the record as a whole.
    record.ToRenderOptions(options);
  }
  // Stays false if the renderer cannot be set up, so that counts as a failed export.
  bool written = false;
  if (renderer.Setup(document, page, options)) {
    switch (format) {
      case kFileDialogsExportSvg: written = renderer.ExportSvg(path); break;
      case kFileDialogsExportBmp: written = renderer.ExportBmp(path); break;
      case kFileDialogsExportJpeg: written = renderer.ExportJpeg(path); break;
      case kFileDialogsExportPng: written = renderer.RenderToPng(path); break;
      case kFileDialogsExportTiff: written = renderer.ExportTiff(path); break;
      case kFileDialogsExportFcm: written = renderer.ExportFcm(path); break;
      default: break;
    }
  }
  // Reached whether or not the setup succeeded, so no path after Init skips the release.
  renderer.Release();
  return written;
}

// Runs the options dialog of the format on a record filled from the settings; OK stores the
// choices into the settings, which WriteExport reads. False when the dialog was not confirmed.
static bool FileDialogsRunExportOptions(CDW_KoltWorkspaceUI& window, std::int32_t format) {
  // FCM has no options dialog, so it counts as confirmed and is written with what the settings
  // already hold.
  if (format == kFileDialogsExportFcm) return true;
  TDW_ExportImageOptions record;
  LoadExportImageOptions(GetAppSettings(), record);
  // Set after loading and before the bits of single formats are added; assigning it later would
  // wipe those bits.
  record.flags = kFileDialogsExportFlags;
  if (format == kFileDialogsExportSvg) {
    record.flags |= TDW_ExportImageOptions::kFlagSvgDs;
    CDW_KoltExportImageOptionsDialog dialog(&record, &GetAppSettings());
    return dialog.DoModal(GetMainNibRef(), CDW_KoltExportImageOptionsDialog::kWindowName, window.GetWindow(),
                          CDW_KoltExportImageOptionsDialog::kDialogId) == kDialogResultOk;
  }
  // Only PNG gets the transparency flag; BMP, JPEG and TIFF share the same dialog without it.
  if (format == kFileDialogsExportPng) record.flags |= TDW_ExportImageOptions::kFlagTransparent;
  CDW_KoltExportImageOptionsDialog4 dialog(&record, window.GetDocument(), &GetAppSettings());
  return dialog.DoModal(GetMainNibRef(), CDW_KoltExportImageOptionsDialog4::kWindowName, window.GetWindow(),
                        CDW_KoltExportImageOptionsDialog4::kDialogId) == kDialogResultOk;
}

// False means the file dialog was cancelled or the writing failed. A cancelled options dialog
// gives true although no file was written, so true is no proof of a file.
bool CDW_KoltWorkspaceUI::ExportFile() {
  std::int32_t format = -1;
  CDW_FilePath path;
  if (!RunExportFileDialog(format, path)) return false;
  // The dialog was confirmed but its filter names no known format, so nothing is written and no
  // error is shown.
  if (format < 0) return true;
  if (format == kFileDialogsExportPlt) {
    // The PLT export has options of its own; a cancelled dialog writes nothing.
    TDW_ExportOptions plt;
    // The defaults are filled in first, so the options dialog starts from them and not from an
    // empty record.
    InitPltExportOptions(plt);
    if (!RunPltExportOptions(plt)) return true;
    if (!WritePltExport(path, plt)) {
      ErrorAlertById(GetWindow(), kErrorTitleText, kExportFailedText, path.GetFileNameText(false).c_str());
      return false;
    }
    return true;
  }
  // A cancelled options dialog writes nothing; the export command itself was still confirmed.
  if (!FileDialogsRunExportOptions(*this, format)) return true;
  // By now the confirmed options are in the settings, which is where WriteExport picks them up;
  // the two calls must stay in this order.
  if (!WriteExport(format, path)) {
    ErrorAlertById(GetWindow(), kErrorTitleText, kExportFailedText, path.GetFileNameText(false).c_str());
    return false;
  }
  return true;
}

// ---- quitting from the window ----

void CDW_KoltWorkspaceDialog::QuitCommand() { RequestDocumentAction(kActionQuit, nullptr, 0); }
