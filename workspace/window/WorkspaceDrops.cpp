// Drops on the main window: files are opened or imported by their extension; the only other data
// taken is the library's drag record, which names a list of this process's drag registry.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "framework/Alerts.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "platform/Pasteboard.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Opening a dropped project goes through the document actions with the save-changes question.
constexpr std::int32_t kDropOpenProjectFlags = 4;
// "could not be read", as Import Image says of a file it cannot read.
constexpr int kDropUnreadableText = 3096;
// "The text in this file was not imported.", after an import that read past text.
constexpr int kDropTextLeftOutText = 3100;

bool DropsExtensionIs(const std::string& extension, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (extension == name) return true;
  return false;
}

}  // namespace

void CDW_KoltWorkspaceDialog::OnDropFile(const CDW_FilePath& path, Point* mouse) {
  (void)mouse;
  std::string extension = path.GetExtensionText(false);
  if (extension.empty()) return;
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // Artwork importers read quietly: a dropped file that gives nothing is reported here. Projects,
  // pictures and designs report their own failures.
  bool artwork = true, placed = false;
  // What the importers left out of the file, told once for the whole drop.
  TDW_ImportNoticeScope notices;
  if (DropsExtensionIs(extension, {"svg", "svgz"}))
    placed = ImportSvgFile(path);
  else if (DropsExtensionIs(extension, {"pdf"}))
    placed = ImportPdfFile(path);
  else if (DropsExtensionIs(extension, {"ai"}))
    // The reader opening and File > Import choose for an Illustrator file: PostScript, or PDF for
    // the later generations, which are PDF documents.
    placed = ImportAiFile(path);
  else if (DropsExtensionIs(extension, {"eps"}))
    placed = ImportPostScriptFile(path);
  else if (DropsExtensionIs(extension, {"gsd"}))
    placed = ImportGsdFile(path);
  else
    artwork = false;
  if (artwork) {
    if (!placed && GetCurrentPage() != nullptr)
      MessageBoxByIdMain(GetMainWindowRef(), kErrorTitleText, kDropUnreadableText);
    if (placed && (notices.GetNotices() & CDW_KoltObjectImporter::kNoticeTextLeftOut) != 0)
      MessageBoxByIdMain(GetMainWindowRef(), kImportTitleText, kDropTextLeftOutText);
    return;
  }
  if (DropsExtensionIs(extension, {"vrun4", "vrun3", "vrun2"}))
    OpenFile(path, kDropOpenProjectFlags);
  else if (DropsExtensionIs(extension, {"koltorder"}))
    OpenDownloadOrder(path);
  else if (DropsExtensionIs(extension, {"kolt"}))
    ImportDigitalDesign(path);
  else if (DropsExtensionIs(extension, {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff"}))
    ImportImageFiles(path);
  else if (DropsExtensionIs(extension, {"zip"}))
    ImportZipFile(path);
  // "fcm" and every other extension: nothing.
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
