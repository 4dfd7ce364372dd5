// Drops on the main window: files are opened or imported by their extension; the only other data
// taken is the library's drag record, which names a list of this process's drag registry.
#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "framework/Alerts.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "platform/Pasteboard.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/TDW_FileKinds.h"

namespace {

// Opening a dropped project goes through the document actions with the save-changes question.
constexpr std::int32_t kDropOpenProjectFlags = 4;

}  // namespace

void CDW_KoltWorkspaceDialog::OnDropFile(const CDW_FilePath& path, Point* mouse) {
  (void)mouse;
  // What the importers left out of the file, told once for the whole drop.
  TDW_ImportNoticeScope notices;
  bool placed = false;
  // Artwork importers read quietly: a dropped file that gives nothing is reported below. Projects,
  // pictures and designs report their own failures. Kinds a drop does not read (among them cut
  // files and unknown extensions) are left alone.
  switch (FileKindOfPath(path, TDW_FileRoad::kDrop)) {
    case TDW_FileKind::kSvg: placed = ImportSvgFile(path); break;
    case TDW_FileKind::kPdf: placed = ImportPdfFile(path); break;
    // The reader opening and File > Import choose for an Illustrator file: PostScript, or PDF for
    // the later generations, which are PDF documents.
    case TDW_FileKind::kIllustrator: placed = ImportAiFile(path); break;
    case TDW_FileKind::kPostScript: placed = ImportPostScriptFile(path); break;
    case TDW_FileKind::kGsd: placed = ImportGsdFile(path); break;
    case TDW_FileKind::kProject: OpenFile(path, kDropOpenProjectFlags); return;
    case TDW_FileKind::kDownloadOrder: OpenDownloadOrder(path); return;
    case TDW_FileKind::kDigitalDesign: ImportDigitalDesign(path); return;
    case TDW_FileKind::kPicture: ImportImageFiles(path); return;
    case TDW_FileKind::kZip: ImportZipFile(path); return;
    default: return;
  }
  TellImportOutcome(placed, notices.GetNotices());
}

bool CDW_KoltWorkspaceDialog::OnDropFlavor(kolt::platform::Pasteboard* pasteboard, std::size_t itemId,
                                           const std::string* flavor, int x, int y) {
  if (pasteboard == nullptr || flavor == nullptr ||
      !kolt::platform::UTTypeConformsTo(*flavor, kKoltDragFlavor))
    return false;
  std::vector<std::uint8_t> data;
  TDW_KoltDragRecord record;
  // The record only names a registration; data that names none, from another program or a drag
  // that has ended, drops nothing.
  if (pasteboard->CopyItemFlavorData(itemId, *flavor, data) &&
      TDW_KoltDragRecord::FromBytes(data.data(), data.size(), record))
    DropLibraryData(record, x, y);
  return true;
}
