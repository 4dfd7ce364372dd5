/*
 * Reads a digital font file into header values and a content object, and writes such files.
 * ReadFile loads the whole file and passes the bytes to Parse, which walks the tag table, fills
 * the members and then makes a font record for the same path. WriteFile builds the same two tags
 * in memory before it opens the file.
 */
#include "text/CDW_KoltDigiFont.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "text/CDW_KoltFont.h"
#include "text/FontFileBytes.h"

namespace {

constexpr char kDigiFontMagic[5] = {'F', 'K', 'O', 'L', 'T'};

}  // namespace

// Defined here because the header only declares CDW_KoltFont, and the unique_ptr member needs the
// complete type to delete it.
CDW_KoltDigiFile_TagFontContent::CDW_KoltDigiFile_TagFontContent() = default;
CDW_KoltDigiFile_TagFontContent::~CDW_KoltDigiFile_TagFontContent() = default;

CDW_KoltDigiFont::CDW_KoltDigiFont() = default;
CDW_KoltDigiFont::~CDW_KoltDigiFont() = default;

bool CDW_KoltDigiFont::ReadFile(const CDW_FilePath& path, int selection, const TDW_DigiKeyStore* /*keyStore*/) {
  content_.reset();
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFontFile(path, kMaxDigiFontFileSize, bytes)) return false;
  if (!Parse(bytes, selection, path)) {
    // Parse stores the content before its last checks, so a late failure would otherwise leave a
    // half-made result for GetFontContent.
    content_.reset();
    return false;
  }
  return true;
}

bool CDW_KoltDigiFont::Parse(const std::vector<std::uint8_t>& bytes, int selection, const CDW_FilePath& path) {
  CDW_DigiTagTable table;
  if (!table.Parse(bytes.data(), bytes.size(), kDigiFontMagic)) return false;
  bool haveHeader = false, haveContent = false;
  // Tags of other types are skipped, and the two known ones may come in either order; if one is
  // repeated, the last one counts.
  for (const TDW_DigiTag& entry : table.GetTags()) {
    const std::uint32_t type = entry.type;
    CDW_DigiByteCursor tag(bytes.data() + entry.offset, entry.length);
    if (type == kTagHeader) {
      if (!tag.U32(designNumber_) || !tag.Text(texts_[0]) || !tag.Text(texts_[1]) || !tag.Text(texts_[2])) {
        return false;
      }
      haveHeader = true;
    } else if (type == kTagFontContent) {
      auto content = std::make_unique<CDW_KoltDigiFile_TagFontContent>();
      std::uint8_t kind = 0;
      if (!tag.U8(kind) || !tag.U32(content->previewOffset) || !tag.U32(content->previewLength)) return false;
      content->previewKind = kind;
      // The font is what follows the 9 bytes just read (1 + 4 + 4): a tag of 109 bytes holds 100
      // font bytes.
      if (selection == kSelectFontData) content->fontData.assign(tag.Here(), tag.Here() + tag.Left());
      content_ = std::move(content);
      haveContent = true;
    }
  }
  if (!haveHeader || !haveContent) return false;
  // An empty font fails only when its bytes were asked for; a header read still succeeds.
  if (selection == kSelectFontData && content_->fontData.empty()) return false;
  // The record the file describes: a digital font named by the header's title.
  auto font = std::make_unique<CDW_KoltFont>();
  if (!font->SetDigitalFont(path)) return false;
  font->SetName(texts_[0].c_str());
  font->SetTag(static_cast<std::int32_t>(designNumber_));
  font->SetInfoText1(texts_[1].c_str());
  font->SetInfoText2(texts_[2].c_str());
  content_->font = std::move(font);
  return true;
}

bool CDW_KoltDigiFont::WriteFile(const CDW_FilePath& path, std::uint32_t designNumber, const char* title,
                                 const char* text2, const char* text3, const std::vector<std::uint8_t>& fontData) {
  std::vector<std::uint8_t> header;
  PutDigiU32(header, designNumber);
  PutDigiText(header, title);
  PutDigiText(header, text2);
  PutDigiText(header, text3);
  std::vector<std::uint8_t> content;
  content.push_back(0);
  PutDigiU32(content, 0);
  PutDigiU32(content, 0);
  content.insert(content.end(), fontData.begin(), fontData.end());
  const std::vector<std::uint8_t> out =
      BuildDigiFile(kDigiFontMagic, {kTagHeader, kTagFontContent}, {header, content});

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.GetPathText().c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
  // Released first so that the file is closed once, and closed even after a short write. A failing
  // fclose counts too, since buffered bytes may reach the disk only then.
  return std::fclose(file.release()) == 0 && written;
}
