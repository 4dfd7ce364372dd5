/*
 * Reads digital designs for the library and serves their thumbnail, design and help pages on
 * demand. ReadDigital reads just the header and tags and hands the file to AttachDigiFile; Load,
 * DrawThumbnail and ExtractHelp later go back to the file at path_, with DigiOffset telling where
 * its data starts. A bundle part runs the same code with its own offset and length, so path_ must
 * keep naming the file they belong to.
 */
#include "library/entries/CDW_KoltFileEntryDigi.h"

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

constexpr int kDigiEntryReadFlags = CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags;

}  // namespace

CDW_KoltFileEntryKolt::CDW_KoltFileEntryKolt() : selection_(nullptr) { kind_ = kKoltEntryKolt; }

CDW_KoltFileEntryKolt::~CDW_KoltFileEntryKolt() = default;

bool CDW_KoltFileEntryKolt::AttachDigiFile(CDW_KoltDigiFile* file) {
  if (file == nullptr) return false;
  // Ownership passes here, before the checks, so a caller must not delete the file after a false
  // result; null alone leaves the held file in place.
  digiFile_.reset(file);
  readOnly_ = 1;
  const CDW_KoltDigiFile_TagContents* contents = file->GetContents();
  if (contents == nullptr || !contents->HasData()) return false;
  const CDW_KoltDigiFile_TagHeader* header = file->GetHeader();
  if (header == nullptr) return false;
  TakeHeaderTexts(*header);
  return true;
}

int CDW_KoltFileEntryKolt::GetExtraCount() const { return digiFile_ ? digiFile_->GetExtraCount() : 0; }

bool CDW_KoltFileEntryKolt::ReadDigital(const CDW_FilePath& path, std::int32_t /*flags*/,
                                        const TDW_DigiKeyStore* context) {
  if (!BeginDigitalRead(path)) return false;
  auto file = std::make_unique<CDW_KoltDigiFile>();
  if (file->ReadFile(path, kDigiEntryReadFlags, context)) return AttachDigiFile(file.release());
  // The title lies in the header owned by file, so it is used before file is destroyed on return;
  // an empty or over-long one leaves the title taken from the path.
  if (const CDW_String* title = TakeReadFailure(*file)) SetTitle(title->GetText());
  return false;
}

bool CDW_KoltFileEntryKolt::SetFromDigiFile(CDW_KoltDigiFile* file, const CDW_FilePath& path) {
  return AttachWithPath(file, path, "kolt");
}

bool CDW_KoltFileEntryKolt::CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) {
  return CopyDigitalFrom(dynamic_cast<CDW_KoltFileEntryKolt*>(entry), entry, context);
}

bool CDW_KoltFileEntryKolt::Load(const TDW_DigiKeyStore* context) {
  if (design_) return true;
  if (!digiFile_ || digiFile_->GetContents() == nullptr) return false;
  const CDW_KoltDigiFile_TagContents* contents = digiFile_->GetContents();
  // Length 0 means the whole file: a stand-alone entry takes the first call, while a part at
  // offset 4096 with length 900 passes both numbers to the second.
  design_.reset(DigiLength() == 0 ? contents->ReadDesign(path_, context)
                                  : contents->ReadDesign(path_, DigiOffset(), DigiLength(), context));
  return design_ != nullptr;
}

bool CDW_KoltFileEntryKolt::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!digiFile_ || digiFile_->GetContents() == nullptr) return false;
  // Stand-alone files and bundle parts alike are drawn in their rectangle.
  return DrawPictureInRect(digiFile_->GetContents()->ReadThumbnail(path_, DigiOffset()), context, rect);
}

TDW_Icon* CDW_KoltFileEntryKolt::CreateIcon(int size) {
  // A pointer to a derived class's member does not convert to the base's type by itself; the cast
  // holds because this object is of the derived class.
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryKolt::DrawThumbnail));
}

bool CDW_KoltFileEntryKolt::HasExtras() { return digiFile_ && !digiFile_->GetExtraContents().empty(); }

bool CDW_KoltFileEntryKolt::HasHelp() { return digiFile_ && digiFile_->GetInstructions() != nullptr; }

bool CDW_KoltFileEntryKolt::ExtractHelp(const CDW_FilePath& folder) {
  if (!digiFile_ || digiFile_->GetInstructions() == nullptr) return false;
  // DeleteContents below empties this folder, so an empty path and the root are refused before
  // anything on disk is touched.
  if (folder.GetPosixText().empty() || folder.GetPosixText() == "/") return false;
  CDW_FilePath target(folder);
  if (!target.Exists() && !target.CreateFolder()) return false;
  if (!target.IsFolder()) return false;
  // Pages of an earlier design must not show with this one's.
  target.DeleteContents(true);
  target.EnsureTrailingSeparator();
  return digiFile_->GetInstructions()->WritePages(path_, DigiOffset(), target);
}

CDW_KoltFileEntryKoltBundlePart::CDW_KoltFileEntryKoltBundlePart() {
  isBundlePart_ = 1;
  readOnly_ = 1;
}

CDW_KoltFileEntryFolderKoltBundle::CDW_KoltFileEntryFolderKoltBundle()
    : CDW_KoltFileEntryFolder(kKoltFolderKoltBundle, "") {}

bool CDW_KoltFileEntryFolderKoltBundle::ReadBundle(const CDW_FilePath& path, std::int32_t readFlags,
                                                   const TDW_DigiKeyStore* context) {
  return ReadBundleParts(path, CDW_KoltDigiBundle::kDesigns, readFlags | kDigiEntryReadFlags, context,
                         [](std::uint32_t offset, std::uint32_t length) {
                           auto* part = new CDW_KoltFileEntryKoltBundlePart();
                           // Left at their defaults of 0, offset and length would make the part
                           // read from the start of the bundle.
                           part->SetPartOffset(offset);
                           part->SetPartLength(length);
                           return part;
                         });
}
