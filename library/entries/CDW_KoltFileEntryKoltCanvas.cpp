/*
 * Presents digital mat files, and bundles of them, as library entries. Reading attaches a
 * CDW_KoltDigiFile, which the entry then owns and from which it takes its texts; designs and
 * thumbnails are read later, through the tags of that file and the stored path. A bundle part does
 * the same with an offset and length inside the bundle file, which must be set before its design
 * or thumbnail is read. The bundle folder reads all the parts first and then makes the children.
 */
#include "library/entries/CDW_KoltFileEntryKoltCanvas.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

constexpr int kCanvasReadFlags = CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags;

// The canvas contents tag of a mat file; files written before canvas tags existed use contents.
const CDW_KoltDigiFile_TagContents* CanvasContentsOf(const CDW_KoltDigiFile* file) {
  // Accepts null so that callers can pass the held file without testing it first.
  if (file == nullptr) return nullptr;
  if (const CDW_KoltDigiFile_TagContents* canvas = file->GetCanvasContents()) return canvas;
  return file->GetContents();
}

}  // namespace

CDW_KoltFileEntryKoltCanvas::CDW_KoltFileEntryKoltCanvas() { kind_ = kKoltEntryKoltCanvas; }

CDW_KoltFileEntryKoltCanvas::~CDW_KoltFileEntryKoltCanvas() = default;

bool CDW_KoltFileEntryKoltCanvas::AttachDigiFile(CDW_KoltDigiFile* file) {
  if (file == nullptr) return false;
  // Ownership passes before any check, so a caller must not delete the file after a false answer.
  digiFile_.reset(file);
  readOnly_ = 1;
  // The list describes the previous file, so it goes with it; ListExtraCanvases fills it again.
  extraCanvases_.clear();
  const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(file);
  // Contents and header are both checked before any text is taken, so a refused file leaves the
  // title, artist and other texts unchanged.
  if (contents == nullptr || !contents->HasData()) return false;
  const CDW_KoltDigiFile_TagHeader* header = file->GetHeader();
  if (header == nullptr) return false;
  title_.Assign(header->title);
  artist_.Assign(header->artist);
  category_.Assign(header->category);
  description_.Assign(header->description);
  // Each keyword is copied because the header belongs to the held file, which the next attach
  // deletes.
  for (const CDW_String& keyword : header->keywords) AddKeyword(new CDW_String(keyword));
  return true;
}

bool CDW_KoltFileEntryKoltCanvas::ReadDigital(const CDW_FilePath& path, std::int32_t /*flags*/,
                                              const TDW_DigiKeyStore* context) {
  loadError_ = 0;
  // Comes before the existence test, so the entry has its path even when the file is missing.
  CDW_KoltFileEntry::SetFromPath(path, 0);
  if (!path.Exists()) return false;
  auto file = std::make_unique<CDW_KoltDigiFile>();
  if (file->ReadFile(path, kCanvasReadFlags, context)) return AttachDigiFile(file.release());
  // A failed read can still yield a title; it then replaces the one the entry has.
  if (const CDW_String* title = TakeReadFailure(*file)) title_.Assign(*title);
  return false;
}

bool CDW_KoltFileEntryKoltCanvas::SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) {
  return AttachWithPath(file, path, "koltmat");
}

bool CDW_KoltFileEntryKoltCanvas::CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) {
  // For an entry of another class the cast gives null, and CopyDigitalFrom receives that null
  // together with the entry itself.
  return CopyDigitalFrom(dynamic_cast<CDW_KoltFileEntryKoltCanvas*>(entry), entry, context);
}

bool CDW_KoltFileEntryKoltCanvas::Load(const TDW_DigiKeyStore* context) {
  // A design is read once and kept. A failed read leaves it null, so the next call tries again.
  if (design_) return true;
  const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(digiFile_.get());
  if (contents == nullptr) return false;
  design_.reset(contents->ReadDesign(path_, context));
  return design_ != nullptr;
}

bool CDW_KoltFileEntryKoltCanvas::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(digiFile_.get());
  if (contents == nullptr) return false;
  return DrawPictureInRect(contents->ReadThumbnail(path_), context, rect);
}

TDW_Icon* CDW_KoltFileEntryKoltCanvas::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryKoltCanvas::DrawThumbnail));
}

CDW_KoltObject* CDW_KoltFileEntryKoltCanvas::LoadExtraDesign(std::int32_t /*index*/,
                                                             const TDW_DigiKeyStore* /*context*/) {
  // Only bundle parts give out extra designs; a whole canvas file has none to offer through this
  // call.
  return nullptr;
}

int CDW_KoltFileEntryKoltCanvas::ListExtraCanvases() {
  extraCanvases_.clear();
  if (!digiFile_) return 0;
  std::int32_t index = 0;
  // The index runs on from tag to tag. With tags of two and three designs and the title "Mat", the
  // items are "Mat 1" to "Mat 5" with indexes 0 to 4. The names are fixed here, so list again
  // after a title change.
  for (const CDW_KoltDigiFile_TagExtraContents& tag : digiFile_->GetExtraCanvas()) {
    for (std::size_t i = 0; i < tag.designs.size(); ++i) {
      // The tags carry no names: each item is shown as the mat's title with its number.
      TDW_KoltExtraCanvas item;
      item.name.Format("%s %d", title_.GetText(), index + 1);
      item.index = index++;
      extraCanvases_.push_back(std::move(item));
    }
  }
  return static_cast<int>(extraCanvases_.size());
}

CDW_KoltFileEntryKoltBundleCanvasPart::CDW_KoltFileEntryKoltBundleCanvasPart() {
  kind_ = kKoltEntryKoltCanvas;
  isPart_ = 1;
  readOnly_ = 1;
}

CDW_KoltObject* CDW_KoltFileEntryKoltBundleCanvasPart::LoadExtraDesign(std::int32_t index,
                                                                       const TDW_DigiKeyStore* context) {
  // A negative index, or one past the first tag's designs, gives null before anything is read.
  if (!digiFile_ || index < 0) return nullptr;
  const auto& tags = digiFile_->GetExtraCanvas();
  if (tags.empty() || static_cast<std::size_t>(index) >= tags.front().designs.size()) return nullptr;
  // The item is read as a contents block of the part, so the part's bounds checks apply to it.
  CDW_KoltDigiFile_TagContents item;
  item.design = tags.front().designs[static_cast<std::size_t>(index)];
  // The item starts out as an empty contents block, so the part's protection flag has to be
  // carried over for the read to treat both alike.
  if (const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(digiFile_.get()))
    item.isProtected = contents->isProtected;
  return item.ReadDesign(path_, partOffset_, partLength_, context);
}

bool CDW_KoltFileEntryKoltBundleCanvasPart::Load(const TDW_DigiKeyStore* context) {
  if (design_) return true;
  if (!digiFile_) return false;
  // Extra canvases take precedence. When the first one fails to load, the answer is false, with no
  // second try on the canvas contents.
  if (!digiFile_->GetExtraCanvas().empty()) {
    design_.reset(LoadExtraDesign(0, context));
    return design_ != nullptr;
  }
  const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(digiFile_.get());
  if (contents == nullptr) return false;
  design_.reset(contents->ReadDesign(path_, partOffset_, partLength_, context));
  return design_ != nullptr;
}

bool CDW_KoltFileEntryKoltBundleCanvasPart::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  const CDW_KoltDigiFile_TagContents* contents = CanvasContentsOf(digiFile_.get());
  if (contents == nullptr) return false;
  return DrawPictureInRect(contents->ReadThumbnail(path_, partOffset_), context, rect);
}

CDW_KoltFileEntryFolderKoltBundleCanvas::CDW_KoltFileEntryFolderKoltBundleCanvas()
    : CDW_KoltFileEntryFolder(kKoltFolderKoltBundleCanvas, "") {}

bool CDW_KoltFileEntryFolderKoltBundleCanvas::ReadBundle(const CDW_FilePath& path, std::int32_t readFlags,
                                                         const TDW_DigiKeyStore* context) {
  // Done before the checks, so the folder has its path and name even when the bundle is refused.
  CDW_KoltFileEntryFolder::SetFromPath(path, 0);
  if (!path.Exists() || !bundle_.ReadFile(path) || bundle_.GetKind() != CDW_KoltDigiBundle::kCanvas) return false;
  // Bit 1 wins over bit 0: flags 3 and 2 give mode 4, flags 1 gives mode 3, and flags 0 gives mode
  // 0.
  const int mode = (readFlags & 2) != 0 ? 4 : (readFlags & 1) != 0 ? 3 : 0;
  // Every part is read before anything is added: a bundle none of whose parts is a digital file
  // is refused whole.
  const std::vector<TDW_DigiBundlePart>& partTable = bundle_.GetParts();
  // Both lists get one item per slot, also for a failed read, so that index i means the same part
  // in all three. A failed file is kept because its header may still supply a title.
  std::vector<std::unique_ptr<CDW_KoltDigiFile>> files;
  std::vector<bool> read;
  for (const TDW_DigiBundlePart& slot : partTable) {
    auto file = std::make_unique<CDW_KoltDigiFile>();
    read.push_back(file->ReadPart(path, slot.offset, slot.length, mode, context));
    files.push_back(std::move(file));
  }
  // An empty table passes this test and gives an empty folder.
  if (!partTable.empty() && std::find(read.begin(), read.end(), true) == read.end()) return false;
  for (std::size_t i = 0; i < partTable.size(); ++i) {
    auto part = std::make_unique<CDW_KoltFileEntryKoltBundleCanvasPart>();
    part->SetPartOffset(partTable[i].offset);
    part->SetPartLength(partTable[i].length);
    part->SetName(name_.GetText());
    // Taken before the release below, since the list's own pointer is null afterwards. The part
    // lives to the end of the pass, so this pointer still holds when the title is read.
    const CDW_KoltDigiFile* file = files[i].get();
    // The part holds the file from here on, also when it refuses it.
    if (read[i] && part->SetFromDigiFile(files[i].release(), path)) {
      part->SetDate(date_.GetText());
      AddChild(part.release(), 0);
      continue;
    }
    // When several parts without a child have headers, the last one's title stays.
    if (file->GetHeader() != nullptr) title_.Assign(file->GetHeader()->title);
  }
  return true;
}
