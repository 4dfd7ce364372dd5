#include "text/CDW_KoltDigiFont.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "text/CDW_KoltFont.h"
#include "text/FontFileBytes.h"

namespace {

constexpr char kMagic[5] = {'F', 'K', 'O', 'L', 'T'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMaxText = 64 * 1024;

// A bounds-checked little-endian reader over one byte range.
class ByteCursor {
 public:
  ByteCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U8(std::uint8_t& v) {
    if (size_ - pos_ < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (size_ - pos_ < 4) return false;
    v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
        (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool Text(CDW_String& out) {
    std::uint32_t length = 0;
    if (!U32(length) || length > kMaxText || size_ - pos_ < length) return false;
    out.SetText(MakeValidUtf8(reinterpret_cast<const char*>(data_ + pos_), length).c_str());
    pos_ += length;
    return true;
  }
  const std::uint8_t* Here() const { return data_ + pos_; }
  std::size_t Left() const { return size_ - pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const char* text) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  PutU32(out, static_cast<std::uint32_t>(length));
  if (length > 0) out.insert(out.end(), text, text + length);
}

}  // namespace

CDW_KoltDigiFile_TagFontContent::CDW_KoltDigiFile_TagFontContent() = default;
CDW_KoltDigiFile_TagFontContent::~CDW_KoltDigiFile_TagFontContent() = default;

CDW_KoltDigiFont::CDW_KoltDigiFont() = default;
CDW_KoltDigiFont::~CDW_KoltDigiFont() = default;

bool CDW_KoltDigiFont::ReadFile(const CDW_FilePath& path, int selection, const TDW_DigiKeyStore* /*keyStore*/) {
  content_.reset();
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFontFile(path, kMaxDigiFontFileSize, bytes)) return false;
  if (!Parse(bytes, selection, path)) {
    content_.reset();
    return false;
  }
  return true;
}

bool CDW_KoltDigiFont::Parse(const std::vector<std::uint8_t>& bytes, int selection, const CDW_FilePath& path) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  ByteCursor table(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic);
  std::uint32_t version = 0, count = 0;
  if (!table.U32(version) || version != kVersion || !table.U32(count) || count > kMaxTags) return false;
  bool haveHeader = false, haveContent = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t type = 0, offset = 0, length = 0;
    if (!table.U32(type) || !table.U32(offset) || !table.U32(length)) return false;
    if (offset > bytes.size() || length > bytes.size() - offset) return false;
    ByteCursor tag(bytes.data() + offset, length);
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
      if (selection == kSelectFontData) content->fontData.assign(tag.Here(), tag.Here() + tag.Left());
      content_ = std::move(content);
      haveContent = true;
    }
  }
  if (!haveHeader || !haveContent) return false;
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
  PutU32(header, designNumber);
  PutText(header, title);
  PutText(header, text2);
  PutText(header, text3);
  std::vector<std::uint8_t> content;
  content.push_back(0);
  PutU32(content, 0);
  PutU32(content, 0);
  content.insert(content.end(), fontData.begin(), fontData.end());

  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, 2);
  const std::uint32_t tableEnd = static_cast<std::uint32_t>(out.size() + 2 * 12);
  PutU32(out, kTagHeader);
  PutU32(out, tableEnd);
  PutU32(out, static_cast<std::uint32_t>(header.size()));
  PutU32(out, kTagFontContent);
  PutU32(out, tableEnd + static_cast<std::uint32_t>(header.size()));
  PutU32(out, static_cast<std::uint32_t>(content.size()));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), content.begin(), content.end());

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.GetPathText().c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
  return std::fclose(file.release()) == 0 && written;
}
