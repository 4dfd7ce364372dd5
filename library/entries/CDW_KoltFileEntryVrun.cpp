/*
 * Presents a project file by the preview picture stored in it, or reads its title and help flag.
 * SetFromPath does one or the other: with kReadNotes it reads as far as project_notes and loads no
 * picture, otherwise it fills thumbnail_. DrawPreview loads the picture itself when none is held,
 * and ExtractHelp works only once the notes have set hasHelp_.
 */
#include "library/entries/CDW_KoltFileEntryVrun.h"

#include <cstring>

#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "project/CDW_KoltVrun.h"

namespace {

// The empty thumbnail of a project without a readable preview.
constexpr int kVrunEmptyThumbnailSize = 32;

}  // namespace

CDW_KoltFileEntryVrun::CDW_KoltFileEntryVrun() { kind_ = kKoltEntryVrun; }

CDW_KoltFileEntryVrun::~CDW_KoltFileEntryVrun() = default;

bool CDW_KoltFileEntryVrun::SetFromPath(const CDW_FilePath& path, std::int32_t flags) {
  // Cleared before the early returns, so a failed fill cannot keep the previous file's help flag.
  hasHelp_ = 0;
  CDW_KoltFileEntry::SetFromPath(path, flags);
  if (!path.Exists() || path.IsFolder()) return false;
  CDW_XmlReaderSAX reader;
  if (!reader.OpenFile(path)) return false;
  if ((flags & kReadNotes) == 0) return LoadThumbnail(nullptr);
  CDW_XmlReaderSAX::Record* notes = reader.ReadUntil("project_notes");
  if (notes == nullptr) return false;
  const char* title = CDW_XmlReaderSAX::FindAttribute(notes, "title");
  if (title != nullptr && title[0] != '\0') title_.SetText(title);
  const char* help = CDW_XmlReaderSAX::FindAttribute(notes, "help");
  // A missing attribute or the value "none" means no help; any other value, even an empty one,
  // sets the flag.
  hasHelp_ = help != nullptr && std::strcmp(help, "none") != 0 ? 1 : 0;
  return true;
}

bool CDW_KoltFileEntryVrun::CopyFrom(CDW_KoltFileEntry* entry, const TDW_DigiKeyStore* context) {
  if (!CDW_KoltFileEntry::CopyFrom(entry, context)) return false;
  return LoadThumbnail(nullptr);
}

bool CDW_KoltFileEntryVrun::Unload() {
  thumbnail_.Release();
  return true;
}

bool CDW_KoltFileEntryVrun::LoadThumbnail(const TDW_Rect* rect) {
  thumbnail_.Release();
  CDW_ImagePng picture;
  CDW_KoltVrun format(-1);
  if (!format.ReadPreview(path_, picture) || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) {
    // The blank picture is a real thumbnail, so later draws use it instead of reading the file
    // again.
    thumbnail_.Create(kVrunEmptyThumbnailSize, kVrunEmptyThumbnailSize, CDW_DrawContext::kKindImage);
    thumbnail_.Clear();
    return true;
  }
  // Without a rectangle, or with an empty one, the picture keeps its stored size.
  if (rect != nullptr && rect->Width() > 0 && rect->Height() > 0 &&
      (picture.GetWidth() > rect->Width() || picture.GetHeight() > rect->Height()))
    picture.Resize(rect->Width(), rect->Height(), true);
  thumbnail_.Create(picture.GetWidth(), picture.GetHeight(), CDW_DrawContext::kKindImage);
  thumbnail_.DrawImage(picture, 0, 0, false);
  return true;
}

bool CDW_KoltFileEntryVrun::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!thumbnail_.IsValid()) LoadThumbnail(&rect);
  const int width = thumbnail_.GetWidth();
  const int height = thumbnail_.GetHeight();
  if (width <= 0 || height <= 0) return true;
  // Fits the width first, then the height if that is still too tall. A 200 x 100 thumbnail in a
  // 100 x 40 rectangle starts at 0.5, which gives a height of 50, so the scale becomes 0.4 and it
  // covers 80 x 40.
  double scale = static_cast<double>(rect.Width()) / width;
  if (height * scale > rect.Height()) scale = static_cast<double>(rect.Height()) / height;
  context.Save();
  context.Translate(rect.left, rect.top);
  context.Scale(scale, scale);
  thumbnail_.PaintOnto(0, 0, context);
  context.Restore();
  return true;
}

bool CDW_KoltFileEntryVrun::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  return CDW_KoltFileEntryVrun::DrawPreview(context, rect);
}

bool CDW_KoltFileEntryVrun::HasHelp() { return hasHelp_ != 0; }

bool CDW_KoltFileEntryVrun::ExtractHelp(const CDW_FilePath& folder) {
  if (hasHelp_ == 0) return false;
  CDW_KoltProjectNotes notes;
  notes.title.Assign(title_);
  CDW_KoltVrun format(-1);
  return format.ReadHelp(path_, folder, notes);
}
