#include "library/entries/CDW_KoltFileEntryDigi.h"

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

constexpr int kDigiEntryReadFlags = CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags;
constexpr std::uint32_t kDigiEntryPreviewFlags = 0x1007;

// Resamples the picture into the rectangle and draws it at the rectangle's corner; frees it.
bool DigiEntryDrawPicture(CDW_Image* picture, CDW_DrawContext& context, const TDW_Rect& rect) {
  std::unique_ptr<CDW_Image> owned(picture);
  if (!owned || owned->GetWidth() <= 0 || owned->GetHeight() <= 0) return false;
  if (rect.Width() > 0 && rect.Height() > 0) owned->Resize(rect.Width(), rect.Height(), true);
  context.DrawImage(*owned, rect.left, rect.top, false);
  return true;
}

}  // namespace

CDW_KoltFileEntryKolt::CDW_KoltFileEntryKolt() : selection_(nullptr) { kind_ = kKoltEntryKolt; }

CDW_KoltFileEntryKolt::~CDW_KoltFileEntryKolt() = default;

bool CDW_KoltFileEntryKolt::AttachDigiFile(CDW_KoltDigiFile* file) {
  if (file == nullptr) return false;
  digiFile_.reset(file);
  readOnly_ = 1;
  const CDW_KoltDigiFile_TagContents* contents = file->GetContents();
  if (contents == nullptr || !contents->HasData()) return false;
  const CDW_KoltDigiFile_TagHeader* header = file->GetHeader();
  if (header == nullptr) return false;
  // The setters refuse empty and over-long texts, which leave the entry's own.
  SetTitle(header->title.GetText());
  SetArtist(header->artist.GetText());
  SetCategory(header->category.GetText());
  SetDescription(header->description.GetText());
  for (const CDW_String& keyword : header->keywords) AddKeyword(new CDW_String(keyword));
  return true;
}

CDW_KoltDigiFile* CDW_KoltFileEntryKolt::DetachDigiFile(bool take) {
  return take ? digiFile_.release() : digiFile_.get();
}

int CDW_KoltFileEntryKolt::GetExtraCount() const { return digiFile_ ? digiFile_->GetExtraCount() : 0; }

bool CDW_KoltFileEntryKolt::ReadDigital(const CDW_FilePath& path, std::int32_t /*flags*/,
                                        const TDW_DigiKeyStore* context) {
  loadError_ = 0;
  CDW_KoltFileEntry::SetFromPath(path, 0);
  if (!path.Exists() || path.IsFolder()) {
    loadError_ = kDigiErrorMissing;
    return false;
  }
  auto file = std::make_unique<CDW_KoltDigiFile>();
  if (file->ReadFile(path, kDigiEntryReadFlags, context)) return AttachDigiFile(file.release());
  loadError_ = file->GetErrorCode();
  if (const CDW_KoltDigiFile_TagHeader* header = file->GetHeader()) {
    SetTitle(header->title.GetText());
    failedDesignId_ = header->designId;
  }
  return false;
}

bool CDW_KoltFileEntryKolt::SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) {
  if (!AttachDigiFile(file)) return false;
  extension_.SetText("kolt");
  path_ = path;
  return true;
}

bool CDW_KoltFileEntryKolt::CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) {
  if (!CDW_KoltFileEntry::CopyFrom(entry, context)) return false;
  auto* other = dynamic_cast<CDW_KoltFileEntryKolt*>(entry);
  if (other == nullptr || !other->digiFile_) return false;
  if (!AttachDigiFile(other->digiFile_.release())) return false;
  if (design_) {
    design_.reset();
    Load(context);
  }
  return true;
}

bool CDW_KoltFileEntryKolt::IsLoaded() { return design_ != nullptr; }

bool CDW_KoltFileEntryKolt::Load(const TDW_DigiKeyStore* context) {
  if (design_) return true;
  if (!digiFile_ || digiFile_->GetContents() == nullptr) return false;
  const CDW_KoltDigiFile_TagContents* contents = digiFile_->GetContents();
  design_.reset(DigiLength() == 0 ? contents->ReadDesign(path_, context)
                                  : contents->ReadDesign(path_, DigiOffset(), DigiLength(), context));
  return design_ != nullptr;
}

bool CDW_KoltFileEntryKolt::Unload() {
  design_.reset();
  return true;
}

std::uint32_t CDW_KoltFileEntryKolt::GetDesignId() { return digiFile_ ? digiFile_->GetDesignId() : 0; }

bool CDW_KoltFileEntryKolt::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!design_) return true;
  context.Save();
  DrawInRect(*design_, context, rect, kDigiEntryPreviewFlags, 0, 0);
  context.Restore();
  return true;
}

bool CDW_KoltFileEntryKolt::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!digiFile_ || digiFile_->GetContents() == nullptr) return false;
  // Stand-alone files and bundle parts alike are drawn in their rectangle.
  return DigiEntryDrawPicture(digiFile_->GetContents()->ReadThumbnail(path_, DigiOffset()), context, rect);
}

TDW_Icon* CDW_KoltFileEntryKolt::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryKolt::DrawThumbnail));
}

bool CDW_KoltFileEntryKolt::HasExtras() { return digiFile_ && !digiFile_->GetExtraContents().empty(); }

bool CDW_KoltFileEntryKolt::HasHelp() { return digiFile_ && digiFile_->GetInstructions() != nullptr; }

bool CDW_KoltFileEntryKolt::ExtractHelp(const CDW_FilePath& folder) {
  if (!digiFile_ || digiFile_->GetInstructions() == nullptr) return false;
  if (folder.GetPosixText().empty() || folder.GetPosixText() == "/") return false;
  CDW_FilePath target(folder);
  if (!target.Exists() && !target.CreateFolder()) return false;
  if (!target.IsFolder()) return false;
  // Pages of an earlier design must not show with this one's.
  target.DeleteContents(true);
  target.EnsureTrailingSeparator();
  return digiFile_->GetInstructions()->WritePages(path_, DigiOffset(), target);
}

CDW_KoltObject* CDW_KoltFileEntryKolt::GetObject(const TDW_DigiKeyStore* context) {
  if (context != nullptr) Load(context);
  return design_.get();
}

CDW_KoltFileEntryKoltBundlePart::CDW_KoltFileEntryKoltBundlePart() {
  isBundlePart_ = 1;
  readOnly_ = 1;
}

CDW_KoltFileEntryFolderKoltBundle::CDW_KoltFileEntryFolderKoltBundle()
    : CDW_KoltFileEntryFolder(kKoltFolderKoltBundle, "") {}

bool CDW_KoltFileEntryFolderKoltBundle::ReadBundle(const CDW_FilePath& path, std::int32_t readFlags,
                                                   const TDW_DigiKeyStore* context) {
  CDW_KoltDigiBundle bundle;
  if (!bundle.ReadFile(path) || bundle.GetKind() != CDW_KoltDigiBundle::kDesigns) return false;
  CDW_KoltFileEntryFolder::SetFromPath(path, 0);
  std::vector<std::unique_ptr<CDW_KoltFileEntryKoltBundlePart>> parts;
  for (const TDW_DigiBundlePart& slot : bundle.GetParts()) {
    auto file = std::make_unique<CDW_KoltDigiFile>();
    // A damaged design is left out; the bundle's other designs still show.
    if (!file->ReadPart(path, slot.offset, slot.length, readFlags | kDigiEntryReadFlags, context)) continue;
    auto part = std::make_unique<CDW_KoltFileEntryKoltBundlePart>();
    part->SetPartOffset(slot.offset);
    part->SetPartLength(slot.length);
    part->SetName(name_.GetText());
    part->SetDate(date_.GetText());
    if (!part->SetFromDigiFile(file.release(), path)) continue;
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return false;
  for (auto& part : parts) AddChild(part.release(), 0);
  return true;
}
