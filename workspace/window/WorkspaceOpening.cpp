// Opening files by extension, file previews and the importers that place a file's drawing on the
// current page. Every importer is made for one call; what it returns belongs to the page once
// AddObject has placed it and is deleted here otherwise.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/PictureReadCancel.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"
#include "formats/gsd/CDW_KoltObjectImporterGsd.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "formats/ui/CDW_KoltImportPdfDialog.h"
#include "formats/wpc/CDW_KoltObjectImporterWpc.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "online/CDW_KoltDigiFile.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "project/CDW_KoltVrun.h"
#include "raster/importers/CDW_MediaImporter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "workspace/window/CDW_KoltImportRun.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"
#include "workspace/window/TDW_FileKinds.h"

namespace {

// Placement of imported drawings and images: the canvas's placement point (0x10 is no position).
constexpr std::uint32_t kOpeningPlaceImported = CDW_KoltWorkspaceUI::kPlaceAtPlacementPoint | 0x10;
constexpr std::uint32_t kOpeningPlaceFcm = 0x10;
constexpr int kOpeningErrorTitle = 10000;
constexpr int kOpeningImageUnreadableText = 3096;
// "The text in this file was not imported.", after an import that read past text.
constexpr int kOpeningTextLeftOutText = 3100;
// "The drawing could not be read...", for a drawing an importer gave nothing of.
constexpr int kOpeningDrawingUnreadableText = 5121;
// "The drawing is larger than the program takes...", for one past an importer's bounds.
constexpr int kOpeningDrawingTooLargeText = 5122;
// "Parts of this drawing were not imported...", after content past a reader's bounds was left out.
constexpr int kOpeningContentLeftOutText = 5123;
// A preview leaves this many pixels free along each edge of the rectangle.
constexpr int kOpeningPreviewInset = 2;

struct OpeningObjectDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using OpeningObjectPtr = std::unique_ptr<CDW_KoltObject, OpeningObjectDeleter>;

char OpeningLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether the path's extension is one of the lower-case names, ASCII case ignored; a path without
// an extension matches nothing.
bool OpeningExtensionIs(const CDW_FilePath& path, std::initializer_list<const char*> names) {
  std::string extension = path.GetExtensionText(false);
  if (extension.empty()) return false;
  for (char& c : extension) c = OpeningLower(c);
  for (const char* name : names)
    if (extension == name) return true;
  return false;
}

// Fits the image into width x height keeping its proportions and draws it centred.
bool OpeningDrawImageCentred(CDW_Image& image, CDW_DrawContext& context, int width, int height) {
  if (width <= 0 || height <= 0 || image.GetPixels() == nullptr) return false;
  if (!image.Resize(width, height, true)) return false;
  context.DrawImage(image, (width - image.GetWidth()) / 2, (height - image.GetHeight()) / 2, false);
  return true;
}

}  // namespace

bool CDW_KoltWorkspaceUI::DrawFilePreview(const CDW_FilePath& path, CDW_DrawContext& context) {
  const TDW_Rect& bounds = context.GetBounds();
  const int width = bounds.Width(), height = bounds.Height();
  if (OpeningExtensionIs(path, {"svg", "svgz"})) {
    const TDW_Rect inside{kOpeningPreviewInset, kOpeningPreviewInset, width - kOpeningPreviewInset,
                          height - kOpeningPreviewInset};
    // A rectangle with no room inside its margins would turn the fitted drawing inside out.
    if (inside.Width() <= 0 || inside.Height() <= 0) return false;
    CDW_KoltObjectImporterSvg importer;
    OpeningObjectPtr group(importer.Import(path, 0));
    if (!group) return false;
    DrawInRect(*group, context, inside, kDrawStroke | kDrawFill | kDrawChildren, 0, 0);
    return true;
  }
  if (OpeningExtensionIs(path, {"vrun4", "vrun3", "vrun2"})) {
    CDW_KoltVrun reader;
    CDW_ImagePng image;
    if (!reader.ReadPreview(path, image)) return false;
    return OpeningDrawImageCentred(image, context, width, height);
  }
  TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
  if (registry == nullptr) return false;
  std::unique_ptr<CDW_MediaImporter> importer(registry->FindImporter(path, true, 1));
  if (!importer || !importer->CanOpen(path) || !importer->Open(path)) return false;
  CDW_Image image;
  if (!importer->RenderToImage(0, image, nullptr, 24)) return false;
  return OpeningDrawImageCentred(image, context, width, height);
}

bool CDW_KoltWorkspaceUI::OpenFileByExtension(const CDW_FilePath& path) {
  const TDW_FileKind kind = FileKindOfPath(path, TDW_FileRoad::kOpen);
  // What the importers left out of the file, told once for the whole open.
  TDW_ImportNoticeScope notices;
  bool placed = false;
  switch (kind) {
    case TDW_FileKind::kProject: return OpenLibraryProject(path, true);
    case TDW_FileKind::kTracedPicture: return TraceImageForPrintAndCut(path, 1);
    case TDW_FileKind::kDigitalDesign: return ImportDigitalDesign(path);
    case TDW_FileKind::kMds: return ImportMdsFile(path);
    case TDW_FileKind::kPdf: placed = ImportPdfFirstPage(path); break;
    case TDW_FileKind::kWpc: placed = ImportWpcFile(path); break;
    case TDW_FileKind::kSvg: placed = ImportSvgFile(path); break;
    case TDW_FileKind::kIllustrator: placed = ImportAiFile(path); break;
    case TDW_FileKind::kPostScript: placed = ImportPostScriptFile(path); break;
    default: return false;
  }
  // Opened, a drawing is placed as File > Import places it, and a file that gives nothing is told.
  TellImportOutcome(placed, notices.GetNotices());
  return placed;
}

void CDW_KoltWorkspaceUI::TellImportOutcome(bool placed, std::uint32_t notices) {
  if (!placed) {
    // The importers read quietly; the user who chose the file is told why nothing came of it,
    // unless the user stopped the reading.
    if (GetCurrentPage() == nullptr || WasReadCancelled()) return;
    const bool tooLarge = (notices & CDW_KoltObjectImporter::kNoticeTooLarge) != 0;
    MessageBoxByIdMain(GetMainWindowRef(), kOpeningErrorTitle,
                       tooLarge ? kOpeningDrawingTooLargeText : kOpeningDrawingUnreadableText);
    return;
  }
  if ((notices & CDW_KoltObjectImporter::kNoticeTextLeftOut) != 0)
    MessageBoxByIdMain(GetMainWindowRef(), kImportTitleText, kOpeningTextLeftOutText);
  if ((notices & CDW_KoltObjectImporter::kNoticeContentLeftOut) != 0)
    MessageBoxByIdMain(GetMainWindowRef(), kImportTitleText, kOpeningContentLeftOutText);
}

bool CDW_KoltWorkspaceUI::PlaceImportedObject(CDW_KoltObject* object, std::uint32_t flags) {
  if (object == nullptr) return false;
  if (AddObject(object, flags, 0, 0) != 0) return true;
  object->DeleteSelf();
  return false;
}

CDW_KoltObject* CDW_KoltWorkspaceUI::ReadOffInterfaceThread(
    const std::function<CDW_KoltObject*(const std::atomic<bool>&)>& reader) {
  bool cancelled = false;
  CDW_KoltObject* object = CDW_KoltImportRun::Read(reader, &cancelled);
  readCancelled_ = cancelled;
  return object;
}

bool CDW_KoltWorkspaceUI::ImportPdfFirstPage(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterPdf importer;
  return PlaceImportedObject(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
                               importer.SetCancelFlag(&cancel);
                               importer.GetPageCount(path);
                               return importer.ImportPage(path, 0);
                             }),
                             kOpeningPlaceImported);
}

bool CDW_KoltWorkspaceUI::ImportSvgFile(const CDW_FilePath& path) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* group = ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
    importer.SetCancelFlag(&cancel);
    return importer.Import(path, 0);
  });
  if (group == nullptr) return false;
  // A page rectangle in the file frames the page: its margins around the drawing, in inches.
  if (const CDW_KoltObject* frame = importer.GetRegMarksShape()) {
    const TDW_ObjectRect& outer = frame->GetBounds();
    const TDW_ObjectRect& inner = group->GetBounds();
    page->SetRegMarkType(1);
    page->SetRegMarkRect((inner.left - outer.left) / 96.0, (inner.top - outer.top) / 96.0,
                         (outer.right - inner.right) / 96.0, (outer.bottom - inner.bottom) / 96.0);
  } else {
    page->SetRegMarkType(0);
  }
  return PlaceImportedObject(group, kOpeningPlaceImported);
}

bool CDW_KoltWorkspaceUI::ImportGsdFile(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterGsd importer;
  return PlaceImportedObject(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
                               importer.SetCancelFlag(&cancel);
                               return importer.Import(path, 0);
                             }),
                             kOpeningPlaceImported);
}

bool CDW_KoltWorkspaceUI::ImportWpcFile(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterWpc importer;
  return PlaceImportedObject(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
                               importer.SetCancelFlag(&cancel);
                               return importer.Import(path, 0);
                             }),
                             kOpeningPlaceImported);
}

// Cut files keep the positions they record.
bool CDW_KoltWorkspaceUI::ImportFcmFile(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterFcm importer;
  return PlaceImportedObject(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
                               importer.SetCancelFlag(&cancel);
                               return importer.Import(path, 0);
                             }),
                             kOpeningPlaceFcm);
}

bool CDW_KoltWorkspaceUI::ImportImageFiles(const CDW_FilePath& path) {
  bool tooLarge = false;
  OpeningObjectPtr image(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) -> CDW_KoltObject* {
    const kolt_picture_cancel::Scope cancelScope(&cancel);
    OpeningObjectPtr read(new CDW_KoltObjectImage);
    auto* picture = static_cast<CDW_KoltObjectImage*>(read.get());
    if (!picture->LoadFromFile(path, nullptr)) {
      tooLarge = picture->WasTooLarge();
      return nullptr;
    }
    return read.release();
  }));
  if (!image) {
    if (!WasReadCancelled())
      MessageBoxByIdMain(GetMainWindowRef(), kOpeningErrorTitle,
                         tooLarge ? kPictureTooLargeText : kOpeningImageUnreadableText);
    return false;
  }
  return PlaceImportedObject(image.release(), kOpeningPlaceImported);
}

bool CDW_KoltWorkspaceUI::ImportPdfFile(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterPdf importer;
  int pages = 0;
  CDW_KoltObject* page = ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) -> CDW_KoltObject* {
    importer.SetCancelFlag(&cancel);
    pages = importer.GetPageCount(path);
    return pages < 2 ? importer.ImportPage(path, 0) : nullptr;
  });
  if (pages < 2 || WasReadCancelled()) return PlaceImportedObject(page, kOpeningPlaceImported);
  return ChoosePdfPages(path, pages);
}

bool CDW_KoltWorkspaceUI::ImportPostScriptFile(const CDW_FilePath& path) {
  if (GetCurrentPage() == nullptr) return false;
  CDW_KoltObjectImporterPs importer;
  return PlaceImportedObject(ReadOffInterfaceThread([&](const std::atomic<bool>& cancel) {
                               importer.SetCancelFlag(&cancel);
                               return importer.Import(path, 0);
                             }),
                             kOpeningPlaceImported);
}

bool CDW_KoltWorkspaceUI::ImportDigitalDesign(const CDW_FilePath& path) {
  // Read as the library reads its digital designs, every offset and length checked by the reader.
  CDW_KoltFileEntryKolt entry;
  const TDW_DigiKeyStore* context = GetLibraryHost()->GetDigiKeyStore();
  entry.ReadDigital(path, 0, context);
  // A file that was read is held even when it has no design to give.
  if (entry.DetachDigiFile(false) == nullptr) {
    digitalImportError_ = entry.GetLoadError() != 0 ? entry.GetLoadError() : std::int32_t(kDigiErrorMissing);
    return false;
  }
  digitalImportError_ = 0;
  // The design stays the entry's: the page takes a copy.
  if (CDW_KoltObject* design = entry.GetObject(context)) AddObject(design, kPlaceAtPlacementPoint | kPlaceCopy, 0, 0);
  return true;
}

bool CDW_KoltWorkspaceUI::DropLibraryData(const TDW_KoltDragRecord& record, int x, int y) {
  if (record.kind != TDW_KoltDragRecord::kKindLibraryEntries) return false;
  TDW_KoltDragList* list = TDW_KoltDragRegistry::Shared().Find(record);
  if (list == nullptr) return false;
  DropLibraryEntries(list, x, y);
  return true;
}

bool CDW_KoltWorkspaceUI::DropLibraryEntries(TDW_KoltDragList* list, int x, int y) {
  (void)x;
  (void)y;
  return list != nullptr;
}

namespace {

// The chooser places the page it imports through the window's own placement.
class OpeningPdfChooserHost : public CDW_KoltImportPdfHost {
 public:
  explicit OpeningPdfChooserHost(CDW_KoltWorkspaceUI& window) : window_(window) {}
  bool AddImportedObject(CDW_KoltObject* object, std::uint32_t flags) override {
    return object != nullptr && window_.AddObject(object, flags, 0, 0) != 0;
  }
  void RefreshCanvas() override { window_.RefreshCanvas(0); }
  CDW_KoltObject* ReadPage(const PageReader& reader) override { return window_.ReadOffInterfaceThread(reader); }

 private:
  CDW_KoltWorkspaceUI& window_;
};

}  // namespace

// The page chooser imports the page the user picks itself; without its window the first page is
// what the user gets, as from a file of one page.
bool CDW_KoltWorkspaceUI::ChoosePdfPages(const CDW_FilePath& path, int pageCount) {
  OpeningPdfChooserHost host(*this);
  CDW_KoltImportPdfDialog dialog(&host, path, pageCount);
  dialog.DoModal(GetMainNibRef(), CDW_KoltImportPdfDialog::kWindowName, GetWindow(), CDW_KoltImportPdfDialog::kDialogId);
  return dialog.WasOpened() || ImportPdfFirstPage(path);
}
