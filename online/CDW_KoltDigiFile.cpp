/*
 * Reads and writes digital files and bundles of them. A file's bytes are checked for their magic
 * and parsed tag by tag, but the tags keep only the offset and length of designs and pictures;
 * those are read from the path and decoded when asked for. Offsets count from the start of the
 * digital file, so for a part of a bundle its own offset is added on each later read. Each read
 * starts from a cleared state and leaves its reason in error_ when it fails. The writer lays out
 * magic, tag table, tag bodies and then the data blocks they point to.
 */
#include "online/CDW_KoltDigiFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"

namespace {

// Upper limits for counts taken from a file, tested together with the bytes left before a vector
// is sized from them.
constexpr std::uint32_t kDigiFileMaxKeywords = 1024;
constexpr std::uint32_t kDigiFileMaxPages = 1024;
constexpr std::uint32_t kDigiFileMaxExtras = 4096;
// Shared by DigiFileDecodeDesign and DesignBytes, so that designs are read with the key they are
// written with.
constexpr std::int32_t kDigiFileStreamKey = 0;

// Subtracts instead of adding, as a 32-bit sum could wrap: offset 100 and length 4294967290 would
// add up to 94 and seem to fit in 200 bytes, while here the length is compared with 100. An empty
// block right at the end is inside.
bool DigiFileBlockInside(const TDW_DigiBlock& block, std::size_t size) {
  return block.offset <= size && block.length <= size - block.offset;
}

// The body is 18 bytes: the picture kind, the thumbnail's offset and length, the flags, the
// design's offset and length. Build writes them in this order.
bool DigiFileReadContents(CDW_DigiByteCursor& tag, std::size_t size, CDW_KoltDigiFile_TagContents& out) {
  std::uint8_t kind = 0, flags = 0;
  if (!tag.U8(kind) || !tag.U32(out.thumbnail.offset) || !tag.U32(out.thumbnail.length) || !tag.U8(flags) ||
      !tag.U32(out.design.offset) || !tag.U32(out.design.length)) {
    return false;
  }
  // 0 stands for no thumbnail, 2 for JPEG and 3 for PNG, the kinds DigiFileDecodePicture knows.
  if (kind != 0 && kind != 2 && kind != 3) return false;
  out.thumbnailKind = kind;
  out.isProtected = (flags & 1) != 0;
  // The size is that of the whole digital file, not of the tag, because the blocks lie outside the
  // tag's body.
  return DigiFileBlockInside(out.thumbnail, size) && DigiFileBlockInside(out.design, size);
}

bool DigiFileReadExtras(CDW_DigiByteCursor& tag, std::size_t size, CDW_KoltDigiFile_TagExtraContents& out) {
  std::uint32_t count = 0;
  // A block takes 8 bytes, so 20 bytes left allow two and a count of 3 is refused. Dividing keeps
  // a huge count from overflowing a product.
  if (!tag.U32(count) || count > kDigiFileMaxExtras || tag.Left() / 8 < count) return false;
  out.designs.resize(count);
  for (TDW_DigiBlock& block : out.designs) {
    if (!tag.U32(block.offset) || !tag.U32(block.length) || !DigiFileBlockInside(block, size)) return false;
  }
  return true;
}

bool DigiFileReadInstructions(CDW_DigiByteCursor& tag, std::size_t size, CDW_KoltDigiFile_TagInstructions& out) {
  std::uint32_t count = 0;
  // Each page takes at least 12 bytes of the tag: an empty name, offset and length.
  if (!tag.U32(count) || count > kDigiFileMaxPages || tag.Left() / 12 < count) return false;
  out.pages.resize(count);
  for (TDW_DigiPage& page : out.pages) {
    if (!tag.Text(page.name) || !tag.U32(page.block.offset) || !tag.U32(page.block.length) ||
        !DigiFileBlockInside(page.block, size)) {
      return false;
    }
  }
  return true;
}

// A new picture decoded from JPEG (kind 2) or PNG (kind 3) bytes, or null.
CDW_Image* DigiFileDecodePicture(std::int32_t kind, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  if (kind == 2) {
    auto image = std::make_unique<CDW_ImageJpg>();
    if (!image->DecodeFromMemory(bytes.data(), bytes.size())) return nullptr;
    return image.release();
  }
  if (kind == 3) {
    auto image = std::make_unique<CDW_ImagePng>();
    if (!image->DecodePng(bytes.data(), bytes.size(), 32)) return nullptr;
    return image.release();
  }
  return nullptr;
}

CDW_KoltObject* DigiFileDecodeDesign(const std::vector<std::uint8_t>& bytes) {
  // The reader takes its length as an int, so larger inputs are refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                   CDW_BitReader::kCopyBuffer);
  auto group = std::make_unique<CDW_KoltObjectGroup>();
  // Any result but kOk discards the group, along with whatever it had read by then.
  if (group->ReadFromStream(reader, kDigiFileStreamKey) != StreamResult::kOk) return nullptr;
  return group.release();
}

// The bytes of a block of the digital file that starts at base inside the file at path.
bool DigiFileReadBlock(const CDW_FilePath& path, std::uint64_t base, const TDW_DigiBlock& block,
                       std::vector<std::uint8_t>& out) {
  // The base has 64 bits, so adding the block's 32-bit offset to a part's offset does not wrap.
  return ReadDigiFileRange(path, base + block.offset, block.length, kMaxDigiFileSize, out);
}

// A design block of a digital file of partLength bytes (0: to the end of the file) at base.
CDW_KoltObject* DigiFileReadDesignAt(const CDW_FilePath& path, std::uint64_t base, std::uint32_t partLength,
                                     const TDW_DigiBlock& block, bool isProtected) {
  // Without a store there are no keys: a protected payload cannot be read.
  if (isProtected || block.length == 0) return nullptr;
  // Keeps a block from reaching into the next part of a bundle: in a part of 1000 bytes a block of
  // 200 at offset 900 is refused.
  if (partLength != 0 && !DigiFileBlockInside(block, partLength)) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!DigiFileReadBlock(path, base, block, bytes)) return nullptr;
  return DigiFileDecodeDesign(bytes);
}

// Refuses what could lead out of the target folder when joined to it: separators, a colon, "." and
// "..". WritePages relies on this for names taken from the file.
bool DigiFileIsPlainName(const CDW_String& name) {
  const std::string text = name.c_str();
  if (text.empty() || text == "." || text == ".." || text.size() > 255) return false;
  for (const char c : text) {
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  }
  return true;
}

// Why a whole file could not be read: missing or unreadable, empty, or too large.
std::int32_t DigiFileReadError(const CDW_FilePath& path) {
  // Looks at the file anew after the read has failed. The error_code forms turn a failed lookup
  // into kDigiErrorMissing instead of an exception.
  std::error_code ec;
  const std::string text = path.GetPosixText();
  const bool regular = !text.empty() && std::filesystem::is_regular_file(text, ec);
  const std::uintmax_t size = regular ? std::filesystem::file_size(text, ec) : 0;
  if (!regular || ec) return kDigiErrorMissing;
  if (size == 0) return kDigiErrorNotDigital;
  if (size > static_cast<std::uintmax_t>(kMaxDigiFileSize)) return kDigiErrorTooLarge;
  return kDigiErrorMissing;  // there but unreadable
}

}  // namespace

// Gives the canvas tags the same decoding as the designs of a digital file. The caller owns the
// object; null stands for empty bytes or a failed read.
CDW_KoltObject* DecodeDigiDesign(const std::vector<std::uint8_t>& bytes) { return DigiFileDecodeDesign(bytes); }

// ---- Tags -------------------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltDigiFile_TagContents::ReadDesign(const CDW_FilePath& path,
                                                         const TDW_DigiKeyStore* /*context*/) const {
  // The second 0 sets no limit of a part; the block was already checked against the file's size
  // when the tag was parsed.
  return DigiFileReadDesignAt(path, 0, 0, design, isProtected);
}

CDW_KoltObject* CDW_KoltDigiFile_TagContents::ReadDesign(const CDW_FilePath& path, std::uint32_t partOffset,
                                                         std::uint32_t partLength,
                                                         const TDW_DigiKeyStore* /*context*/) const {
  // A length of 0 has to stop here, since DigiFileReadDesignAt would take it as no limit at all.
  if (partLength == 0) return nullptr;
  return DigiFileReadDesignAt(path, partOffset, partLength, design, isProtected);
}

CDW_Image* CDW_KoltDigiFile_TagContents::ReadThumbnail(const CDW_FilePath& path) const {
  return ReadThumbnail(path, 0);
}

// partOffset must be where the digital file holding this tag begins, as the thumbnail's offset
// counts from there. With 0 the path is that file itself.
CDW_Image* CDW_KoltDigiFile_TagContents::ReadThumbnail(const CDW_FilePath& path, std::uint32_t partOffset) const {
  if (thumbnailKind == 0 || thumbnail.length == 0) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!DigiFileReadBlock(path, partOffset, thumbnail, bytes)) return nullptr;
  return DigiFileDecodePicture(thumbnailKind, bytes);
}

bool CDW_KoltDigiFile_TagInstructions::WritePages(const CDW_FilePath& path, std::uint32_t partOffset,
                                                  const CDW_FilePath& folder) const {
  if (pages.empty()) return false;
  // Every name is checked before anything is written: nothing may land outside the folder.
  for (const TDW_DigiPage& page : pages) {
    if (!DigiFileIsPlainName(page.name)) return false;
  }
  for (const TDW_DigiPage& page : pages) {
    std::vector<std::uint8_t> bytes;
    // A page without data is not read but still gets its file, which stays empty. Of two pages
    // with the same name the later one replaces the earlier.
    if (page.block.length > 0 && !DigiFileReadBlock(path, partOffset, page.block, bytes)) return false;
    CDW_FilePath target;
    if (!target.SetToFolderItem(page.name.c_str(), folder)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(target.GetPathText().c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing can fail too, when buffered bytes cannot be written, so its result counts. release
    // keeps the unique_ptr from closing a second time. After a failure the pages written before it
    // remain in the folder.
    if (std::fclose(file.release()) != 0 || !written) return false;
  }
  return true;
}

// ---- The digital file ---------------------------------------------------------------------------

CDW_KoltDigiFile::CDW_KoltDigiFile() = default;
CDW_KoltDigiFile::~CDW_KoltDigiFile() = default;

// Runs at the start of each read, so nothing of an earlier file mixes with the new one. A subclass
// that keeps tags of its own has to drop them in ResetOtherTags.
void CDW_KoltDigiFile::Reset() {
  error_ = kDigiErrorNone;
  header_.reset();
  contents_.reset();
  canvasContents_.reset();
  instructions_.reset();
  pattern_.reset();
  extra_.clear();
  extraCanvas_.clear();
  ResetOtherTags();
}

bool CDW_KoltDigiFile::CheckMagic(CDW_DigiByteCursor& reader) const {
  for (const char expected : kMagic) {
    std::uint8_t byte = 0;
    if (!reader.U8(byte) || byte != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

void CDW_KoltDigiFile::WriteMagic(std::vector<std::uint8_t>& file) const {
  file.insert(file.end(), kMagic, kMagic + sizeof kMagic);
}

// Tags of unknown type are passed over; an override that answers false makes the file count as
// damaged.
bool CDW_KoltDigiFile::ReadOtherTag(std::uint32_t /*type*/, CDW_DigiByteCursor& /*tag*/, const std::uint8_t* /*data*/,
                                    std::size_t /*size*/) {
  return true;
}

bool CDW_KoltDigiFile::ReadFile(const CDW_FilePath& path, int flags, const TDW_DigiKeyStore* context) {
  Reset();
  std::vector<std::uint8_t> bytes;
  if (!ReadDigiFileBytes(path, kMaxDigiFileSize, bytes)) {
    error_ = DigiFileReadError(path);
    return false;
  }
  return ReadBytes(bytes.data(), bytes.size(), flags, context);
}

bool CDW_KoltDigiFile::ReadPart(const CDW_FilePath& path, std::uint32_t partOffset, std::uint32_t partLength,
                                int flags, const TDW_DigiKeyStore* context) {
  Reset();
  std::vector<std::uint8_t> bytes;
  if (!ReadDigiFileRange(path, partOffset, partLength, kMaxDigiFileSize, bytes)) {
    // A range that cannot be read from a file that exists counts as damage, as the part then does
    // not match the file.
    error_ = path.Exists() ? kDigiErrorDamaged : kDigiErrorMissing;
    return false;
  }
  return ReadBytes(bytes.data(), bytes.size(), flags, context);
}

bool CDW_KoltDigiFile::ReadBytes(const std::uint8_t* data, std::size_t size, int /*flags*/,
                                 const TDW_DigiKeyStore* /*context*/) {
  Reset();
  // Null data becomes an empty cursor, so it fails the magic check and does not reach Parse.
  CDW_DigiByteCursor magic(data, data != nullptr ? size : 0);
  if (!CheckMagic(magic)) {
    error_ = kDigiErrorNotDigital;
    return false;
  }
  if (!Parse(data, size)) {
    if (error_ == kDigiErrorNone) error_ = kDigiErrorDamaged;
    // What was read of a damaged file is not trusted, except the header for the caller's message.
    auto header = std::move(header_);
    Reset();
    error_ = kDigiErrorDamaged;
    header_ = std::move(header);
    return false;
  }
  // A file can parse without fault and still have no header tag; its other tags are dropped then.
  if (!header_) {
    Reset();
    error_ = kDigiErrorNoHeader;
    return false;
  }
  return true;
}

bool CDW_KoltDigiFile::Parse(const std::uint8_t* data, std::size_t size) {
  // The magic has been checked by the kind of file reading it.
  char magic[5] = {};
  // The table is given the file's own first 5 bytes as the magic to expect, so files of a subclass
  // with another magic pass as well. An override of CheckMagic must therefore accept no fewer than
  // 5 bytes, or this copy runs past the data.
  std::copy(data, data + sizeof magic, magic);
  CDW_DigiTagTable table;
  if (!table.Parse(data, size, magic)) return false;
  // The header first, so that a file damaged further on still names its design.
  for (const TDW_DigiTag& entry : table.GetTags()) {
    // The first header counts; further ones are skipped.
    if (entry.type != kTagHeader || header_) continue;
    CDW_DigiByteCursor tag(data + entry.offset, entry.length);
    auto header = std::make_unique<CDW_KoltDigiFile_TagHeader>();
    std::uint32_t keywordCount = 0;
    // The fields come in the order Build writes them. A keyword takes at least the 4 bytes of its
    // length, which bounds the count before the resize.
    if (!tag.U32(header->designId) || !tag.U32(header->fileFlags) || !tag.Text(header->title) ||
        !tag.Text(header->artist) || !tag.Text(header->category) || !tag.Text(header->description) ||
        !tag.U32(keywordCount) || keywordCount > kDigiFileMaxKeywords || tag.Left() / 4 < keywordCount) {
      return false;
    }
    header->keywords.resize(keywordCount);
    for (CDW_String& keyword : header->keywords) {
      if (!tag.Text(keyword)) return false;
    }
    // Set only once the whole header has been read, so a header cut short leaves none for the
    // caller's message.
    header_ = std::move(header);
  }
  for (const TDW_DigiTag& entry : table.GetTags()) {
    CDW_DigiByteCursor tag(data + entry.offset, entry.length);
    switch (entry.type) {
      case kTagContents:
      case kTagCanvasContents: {
        auto contents = std::make_unique<CDW_KoltDigiFile_TagContents>();
        // When a tag of this type occurs again, the later one replaces the earlier.
        if (!DigiFileReadContents(tag, size, *contents)) return false;
        (entry.type == kTagContents ? contents_ : canvasContents_) = std::move(contents);
        break;
      }
      case kTagExtraContents:
      case kTagExtraCanvas: {
        // Unlike the contents, repeated tags of this kind add up; ReadExtraDesign counts through
        // them in file order.
        CDW_KoltDigiFile_TagExtraContents extra;
        if (!DigiFileReadExtras(tag, size, extra)) return false;
        (entry.type == kTagExtraContents ? extra_ : extraCanvas_).push_back(std::move(extra));
        break;
      }
      case kTagInstructions: {
        auto instructions = std::make_unique<CDW_KoltDigiFile_TagInstructions>();
        if (!DigiFileReadInstructions(tag, size, *instructions)) return false;
        instructions_ = std::move(instructions);
        break;
      }
      case kTagPattern: {
        auto pattern = std::make_unique<CDW_KoltDigiFile_TagPattern>();
        std::uint8_t kind = 0, flags = 0;
        // A pattern must have a picture, so kind 0, which the contents tag allows, is refused
        // here.
        if (!tag.U8(kind) || !tag.U8(flags) || !tag.U32(pattern->picture.offset) ||
            !tag.U32(pattern->picture.length) || (kind != 2 && kind != 3) ||
            !DigiFileBlockInside(pattern->picture, size)) {
          return false;
        }
        pattern->pictureKind = kind;
        pattern->isProtected = (flags & 1) != 0;
        pattern_ = std::move(pattern);
        break;
      }
      // Already handled by the first loop; without this case it would go to ReadOtherTag.
      case kTagHeader:
        break;
      default:
        // A tag of a subclass, or of a later version.
        if (!ReadOtherTag(entry.type, tag, data, size)) return false;
        break;
    }
  }
  return true;
}

// Counts the designs of extra_ alone, not those of extraCanvas_. ReadExtraDesign goes through the
// same list, so its valid indexes run from 0 to this count less one.
int CDW_KoltDigiFile::GetExtraCount() const {
  std::size_t count = 0;
  for (const auto& extra : extra_) count += extra.designs.size();
  return static_cast<int>(count);
}

CDW_KoltObject* CDW_KoltDigiFile::ReadExtraDesign(const CDW_FilePath& path, int index, std::uint32_t offset,
                                                  const TDW_DigiKeyStore* context, bool load) {
  if (index < 0) return nullptr;
  // The file is read into an object of its own, so the tags held by this one stay as they are. It
  // is the plain class, so the digital file's magic is expected whatever class this object has.
  CDW_KoltDigiFile file;
  std::vector<std::uint8_t> bytes;
  if (offset == 0) {
    if (!file.ReadFile(path, kReadHeader | kReadTags, context)) return nullptr;
  } else {
    // A part of a bundle: the digital file runs from offset to the end of the bundle at most.
    std::vector<std::uint8_t> all;
    // An offset at or past the end is refused, as the length computed from it below would be 0 or
    // wrap.
    if (!ReadDigiFileBytes(path, kMaxDigiFileSize, all) || offset >= all.size()) return nullptr;
    if (!file.ReadBytes(all.data() + offset, all.size() - offset, kReadHeader | kReadTags, context)) return nullptr;
  }
  if (!load) return nullptr;
  // Turns the index into a place within one tag. With tags of 2 and 3 designs, index 3 is past the
  // first, leaving 1, the second design of the second tag. The index is reduced only when it is at
  // least the tag's count, so it does not go negative.
  int running = index;
  for (const auto& extra : file.extra_) {
    if (static_cast<std::size_t>(running) < extra.designs.size()) {
      // The extra contents tag has no flag of its own; the one of the contents tag stands for its
      // designs too.
      const bool isProtected = file.contents_ && file.contents_->isProtected;
      return DigiFileReadDesignAt(path, offset, 0, extra.designs[static_cast<std::size_t>(running)], isProtected);
    }
    running -= static_cast<int>(extra.designs.size());
  }
  return nullptr;
}

// ---- Patterns -------------------------------------------------------------------------------------

CDW_Image* CDW_KoltDigiPattern::DecodePicture(const CDW_FilePath& path, const TDW_DigiKeyStore* /*context*/) const {
  const CDW_KoltDigiFile_TagPattern* pattern = GetPattern();
  // Protected pictures need the store's keys, which a program without a store never holds.
  if (pattern == nullptr || pattern->isProtected || pattern->picture.length == 0) return nullptr;
  std::vector<std::uint8_t> bytes;
  // Base 0: the path must name the pattern file itself, the one the tag was read from.
  if (!DigiFileReadBlock(path, 0, pattern->picture, bytes)) return nullptr;
  return DigiFileDecodePicture(pattern->pictureKind, bytes);
}

// ---- Bundles --------------------------------------------------------------------------------------

bool CDW_KoltDigiBundle::ReadFile(const CDW_FilePath& path) {
  error_ = kDigiErrorNone;
  kind_ = kDesigns;
  parts_.clear();
  std::vector<std::uint8_t> bytes;
  if (!ReadDigiFileBytes(path, kMaxDigiFileSize, bytes)) {
    error_ = DigiFileReadError(path);
    return false;
  }
  CDW_DigiTagTable table;
  if (!table.Parse(bytes.data(), bytes.size(), kMagic)) {
    // Tells the two failures apart: the right magic with a bad table is a damaged bundle, anything
    // else is no bundle.
    error_ = HasDigiMagic(bytes.data(), bytes.size(), kMagic) ? kDigiErrorDamaged : kDigiErrorNotDigital;
    return false;
  }
  // Set ahead of the checks, so that each early return below reports damage; it is cleared once
  // they have all passed.
  error_ = kDigiErrorDamaged;
  const TDW_DigiTag* partsTag = nullptr;
  for (const TDW_DigiTag& entry : table.GetTags()) {
    if (entry.type == kTagParts) partsTag = &entry;
  }
  if (partsTag == nullptr) return false;
  CDW_DigiByteCursor tag(bytes.data() + partsTag->offset, partsTag->length);
  std::uint32_t kind = 0, count = 0;
  // Each part takes 8 bytes of the tag, which bounds the count before the vector is made.
  if (!tag.U32(kind) || kind > kCanvas || !tag.U32(count) || count > kMaxParts || tag.Left() / 8 < count) {
    return false;
  }
  // Parts may not overlap one another nor the bundle's own table: everything before the first
  // byte after the last tag body is the bundle's.
  std::uint64_t reservedEnd = 5 + 8 + 12ULL * table.GetTags().size();
  reservedEnd = std::max<std::uint64_t>(reservedEnd, std::uint64_t{partsTag->offset} + partsTag->length);
  std::vector<TDW_DigiBundlePart> parts(count);
  for (TDW_DigiBundlePart& part : parts) {
    if (!tag.U32(part.offset) || !tag.U32(part.length) || part.length == 0 || part.offset > bytes.size() ||
        part.length > bytes.size() - part.offset || part.offset < reservedEnd) {
      return false;
    }
  }
  // A copy is sorted, so parts_ keeps the order of the file.
  std::vector<TDW_DigiBundlePart> sorted = parts;
  std::sort(sorted.begin(), sorted.end(),
            [](const TDW_DigiBundlePart& a, const TDW_DigiBundlePart& b) { return a.offset < b.offset; });
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    // Once sorted, comparing neighbours is enough. Parts may touch: 100 bytes at 49 end at 149,
    // where the next may start, but not at 148. The sum is taken in 64 bits so that it cannot
    // wrap.
    if (std::uint64_t{sorted[i - 1].offset} + sorted[i - 1].length > sorted[i].offset) return false;
  }
  error_ = kDigiErrorNone;
  kind_ = static_cast<std::int32_t>(kind);
  // Stored last, so a bundle that fails any check leaves no parts behind.
  parts_ = std::move(parts);
  return true;
}

// ---- Writing ---------------------------------------------------------------------------------------

std::vector<std::uint8_t> CDW_KoltDigiFileWriter::DesignBytes(const CDW_KoltObject& design) {
  CDW_BitStreamLittleEndian stream;
  // An empty result is the sign of failure: SetDesign refuses it, and Build leaves out the
  // contents tag when the design is empty.
  if (!design.WriteToStream(stream, kDigiFileStreamKey)) return {};
  const auto& data = stream.FlushBits(true, nullptr);
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::uint8_t> CDW_KoltDigiFileWriter::Build() const {
  // The tag bodies refer to blobs that follow them; their offsets are known once the table and
  // the bodies are laid out, so the bodies are built twice: first to measure, then for real.
  std::vector<std::uint32_t> types;
  std::vector<std::vector<std::uint8_t>> bodies;
  std::vector<const std::vector<std::uint8_t>*> blobs;
  auto build = [&](std::uint32_t blobStart) {
    // Needed because the lambda runs twice; without clearing, the second run would add every tag
    // and block again.
    types.clear();
    bodies.clear();
    blobs.clear();
    std::uint32_t next = blobStart;
    // Writes a block's offset and length into a body and queues the block in the same order, so
    // offsets and appended data agree. From 200, a thumbnail of 50 bytes and a design of 300 get
    // 200 and 250, and the next block 550. An empty block is written as offset 0, length 0.
    auto place = [&](const std::vector<std::uint8_t>& blob, std::vector<std::uint8_t>& body) {
      PutDigiU32(body, blob.empty() ? 0 : next);
      PutDigiU32(body, static_cast<std::uint32_t>(blob.size()));
      if (!blob.empty()) blobs.push_back(&blob);
      next += static_cast<std::uint32_t>(blob.size());
    };
    std::vector<std::uint8_t> head;
    PutDigiU32(head, header.designId);
    PutDigiU32(head, header.fileFlags);
    PutDigiText(head, header.title.c_str());
    PutDigiText(head, header.artist.c_str());
    PutDigiText(head, header.category.c_str());
    PutDigiText(head, header.description.c_str());
    PutDigiU32(head, static_cast<std::uint32_t>(header.keywords.size()));
    for (const CDW_String& keyword : header.keywords) PutDigiText(head, keyword.c_str());
    types.push_back(CDW_KoltDigiFile::kTagHeader);
    bodies.push_back(std::move(head));
    // Without a design there is no contents tag, and the thumbnail, which only that tag refers to,
    // is not written either.
    if (!design.empty()) {
      std::vector<std::uint8_t> body;
      body.push_back(static_cast<std::uint8_t>(thumbnailKind));
      place(thumbnail, body);
      // The flags byte: the writer stores designs unprotected.
      body.push_back(0);
      place(design, body);
      types.push_back(canvas ? CDW_KoltDigiFile::kTagCanvasContents : CDW_KoltDigiFile::kTagContents);
      bodies.push_back(std::move(body));
    }
    if (!extraDesigns.empty()) {
      std::vector<std::uint8_t> body;
      PutDigiU32(body, static_cast<std::uint32_t>(extraDesigns.size()));
      for (const auto& extra : extraDesigns) place(extra, body);
      types.push_back(canvas ? CDW_KoltDigiFile::kTagExtraCanvas : CDW_KoltDigiFile::kTagExtraContents);
      bodies.push_back(std::move(body));
    }
    if (!pages.empty()) {
      std::vector<std::uint8_t> body;
      PutDigiU32(body, static_cast<std::uint32_t>(pages.size()));
      for (const auto& page : pages) {
        PutDigiText(body, page.first.c_str());
        place(page.second, body);
      }
      types.push_back(CDW_KoltDigiFile::kTagInstructions);
      bodies.push_back(std::move(body));
    }
    if (patternKind != 0) {
      std::vector<std::uint8_t> body;
      body.push_back(static_cast<std::uint8_t>(patternKind));
      body.push_back(0);
      place(pattern, body);
      types.push_back(CDW_KoltDigiFile::kTagPattern);
      bodies.push_back(std::move(body));
    }
    // These bodies are copied as they are. Their offsets, if they had any, would not be adjusted,
    // so such a tag has to carry its data inside itself.
    for (const auto& [type, body] : otherTags) {
      types.push_back(type);
      bodies.push_back(body);
    }
  };
  // Offsets take 4 bytes whatever their value, so the bodies measured here have the same sizes in
  // the second run, and the start computed from them holds.
  build(0);
  std::size_t blobStart = 5 + 8 + 12 * types.size();
  for (const auto& body : bodies) blobStart += body.size();
  build(static_cast<std::uint32_t>(blobStart));
  std::vector<std::uint8_t> out = BuildDigiFile(CDW_KoltDigiFile::kMagic, types, bodies);
  // The pointers lead to the writer's own members, which outlive both runs, and were queued in the
  // order their offsets were given.
  for (const auto* blob : blobs) out.insert(out.end(), blob->begin(), blob->end());
  if (kind != nullptr) {
    std::vector<std::uint8_t> magic;
    kind->WriteMagic(magic);
    // Overwrites the magic in place. Another length would shift everything the offsets point to,
    // so the digital file's magic is then kept.
    if (magic.size() == sizeof CDW_KoltDigiFile::kMagic) std::copy(magic.begin(), magic.end(), out.begin());
  }
  return out;
}

// Writes straight to the path, so an existing file is emptied first and a failed write leaves a
// partial one.
bool CDW_KoltDigiFileWriter::WriteFile(const CDW_FilePath& path) const {
  const std::vector<std::uint8_t> out = Build();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.GetPathText().c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
  // The close stands first in the condition, so it runs even after a short write.
  return std::fclose(file.release()) == 0 && written;
}

std::vector<std::uint8_t> CDW_KoltDigiFileWriter::BuildBundle(const std::vector<std::vector<std::uint8_t>>& parts,
                                                             std::int32_t kind) {
  std::vector<std::uint8_t> body;
  PutDigiU32(body, static_cast<std::uint32_t>(kind));
  PutDigiU32(body, static_cast<std::uint32_t>(parts.size()));
  // Magic, 8 bytes, one 12-byte table entry, then the body: kind, count and 8 bytes per part. Two
  // parts start at 49.
  std::uint32_t next = static_cast<std::uint32_t>(5 + 8 + 12 + 8 + 8 * parts.size());
  for (const auto& part : parts) {
    // Parts have to be given non-empty: CDW_KoltDigiBundle::ReadFile refuses the whole bundle for
    // a part of length 0.
    PutDigiU32(body, next);
    PutDigiU32(body, static_cast<std::uint32_t>(part.size()));
    next += static_cast<std::uint32_t>(part.size());
  }
  std::vector<std::uint8_t> out = BuildDigiFile(CDW_KoltDigiBundle::kMagic, {CDW_KoltDigiBundle::kTagParts}, {body});
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
