/*
 * Reads and writes the tags that carry further canvases, and tells canvas files by their magic. A
 * tag is read as a table of item sizes first, then item by item through a cursor that ends with
 * the item. The context decides whether a design is decoded or just stepped over. While the base
 * class parses a file, ReadOtherTag lists the canvases with their designs closed; ReadItem later
 * goes through a tag again to bring out a single design.
 */
#include "online/CDW_KoltDigiCanvas.h"

#include <string>

#include "document/CDW_KoltObject.h"

namespace {

// The low byte comes first: the bytes 0x34 0x12 give 0x1234. The value is left alone when either
// byte is lacking.
bool DigiCanvasU16(CDW_DigiByteCursor& reader, std::uint32_t& value) {
  std::uint8_t low = 0, high = 0;
  if (!reader.U8(low) || !reader.U8(high)) return false;
  value = low | (std::uint32_t{high} << 8);
  return true;
}

// A cursor over the bytes after the next count bytes; false when fewer are left.
bool DigiCanvasSkip(CDW_DigiByteCursor& reader, std::size_t count) {
  // Checked before the pointer moves, and so that the subtraction below cannot wrap.
  if (reader.Left() < count) return false;
  reader = CDW_DigiByteCursor(reader.Here() + count, reader.Left() - count);
  return true;
}

// One length byte, then that many bytes made valid UTF-8.
bool DigiCanvasReadName(CDW_DigiByteCursor& reader, CDW_String& name) {
  std::uint8_t length = 0;
  if (!reader.U8(length) || reader.Left() < length) return false;
  name.SetText(MakeValidUtf8(reinterpret_cast<const char*>(reader.Here()), length).c_str());
  // Skips by the stored length, not by the length of the text, which may have changed when it was
  // made valid.
  return DigiCanvasSkip(reader, length);
}

// The name cut to 255 bytes at a character boundary.
void DigiCanvasWriteName(std::vector<std::uint8_t>& out, const CDW_String& name) {
  std::string text = name.c_str() != nullptr ? name.c_str() : "";
  if (text.size() > CDW_KoltDigiFile_TagContentsCanvas::kMaxNameBytes) {
    // Steps back while the first byte to be cut off continues a character. If bytes 254 and 255
    // hold one two-byte character, the cut moves from 255 to 254 and the whole character goes. The
    // result still fits the single length byte.
    std::size_t cut = CDW_KoltDigiFile_TagContentsCanvas::kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// ---- One canvas ------------------------------------------------------------------------------------

CDW_KoltDigiFile_TagContentsCanvas::~CDW_KoltDigiFile_TagContentsCanvas() = default;

bool CDW_KoltDigiFile_TagContentsCanvas::SetDesign(const CDW_KoltObject& design) {
  std::vector<std::uint8_t> bytes = CDW_KoltDigiFileWriter::DesignBytes(design);
  // Empty bytes mean the design could not be written; the design stored before then stays.
  if (bytes.empty()) return false;
  design_ = std::move(bytes);
  return true;
}

// The old object and design are dropped first, so a failed read leaves neither behind, though
// value and name may already be the new ones.
bool CDW_KoltDigiFile_TagContentsCanvas::Read(CDW_DigiByteCursor& reader, const TDW_DigiReadContext& context) {
  object_.reset();
  design_.clear();
  std::uint32_t length = 0;
  if (!reader.U32(value_) || !DigiCanvasReadName(reader, name_) || !reader.U32(length) || reader.Left() < length)
    return false;
  // With the payload closed design_ stays empty, so an item read this way would be written again
  // with a design length of 0.
  if (context.openPayload) {
    std::vector<std::uint8_t> bytes(reader.Here(), reader.Here() + length);
    object_.reset(DecodeDigiDesign(bytes));
    if (object_ == nullptr) return false;
    design_ = std::move(bytes);
  }
  return DigiCanvasSkip(reader, length);
}

// Takes the design from design_ alone: a change made to the decoded object is written only after
// SetDesign.
void CDW_KoltDigiFile_TagContentsCanvas::Write(std::vector<std::uint8_t>& out) const {
  PutDigiU32(out, value_);
  DigiCanvasWriteName(out, name_);
  PutDigiU32(out, static_cast<std::uint32_t>(design_.size()));
  out.insert(out.end(), design_.begin(), design_.end());
}

// ---- Tags of items --------------------------------------------------------------------------------

CDW_KoltDigiFile_TagContentsExtra::~CDW_KoltDigiFile_TagContentsExtra() = default;

void CDW_KoltDigiFile_TagContentsExtra::Clear() { items_.clear(); }

bool CDW_KoltDigiFile_TagContentsExtra::Write(std::vector<std::uint8_t>& out) const {
  if (items_.size() > kMaxItems) return false;
  // The size table stands before the bodies, so every body is built before anything is appended.
  std::vector<std::vector<std::uint8_t>> bodies;
  bodies.reserve(items_.size());
  for (const auto& item : items_) {
    bodies.emplace_back();
    item->Write(bodies.back());
  }
  PutDigiU32(out, value);
  DigiCanvasWriteName(out, name);
  // Low byte first, as DigiCanvasU16 reads it: 300 items give 44 and 1. The limit of 65535 is what
  // two bytes can hold.
  out.push_back(static_cast<std::uint8_t>(items_.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(items_.size() >> 8));
  for (const auto& body : bodies) PutDigiU32(out, static_cast<std::uint32_t>(body.size()));
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return true;
}

bool CDW_KoltDigiFile_TagContentsExtra::ReadTable(CDW_DigiByteCursor& reader, std::vector<std::uint32_t>& sizes) {
  std::uint32_t count = 0;
  // Each size takes 4 bytes, so with 10 bytes left a count of 3 fails here, before the vector is
  // sized from it.
  if (!reader.U32(value) || !DigiCanvasReadName(reader, name) || !DigiCanvasU16(reader, count) ||
      reader.Left() / 4 < count)
    return false;
  sizes.assign(count, 0);
  // 64 bits, since the sum of up to 65535 sizes can pass what 32 bits hold and would wrap to a
  // small total.
  std::uint64_t total = 0;
  for (std::uint32_t& size : sizes) {
    if (!reader.U32(size)) return false;
    total += size;
  }
  return total <= reader.Left();
}

CDW_KoltDigiFile_TagContentsCanvas* CDW_KoltDigiFile_TagContentsExtra::ReadOneItem(
    CDW_DigiByteCursor& reader, std::uint32_t size, const TDW_DigiReadContext& context) {
  if (reader.Left() < size) return nullptr;
  // The item sees only its own bytes; the reader moves past them whatever it read.
  CDW_DigiByteCursor body(reader.Here(), size);
  auto item = std::make_unique<CDW_KoltDigiFile_TagContentsCanvas>(1);
  const bool read = item->Read(body, context);
  DigiCanvasSkip(reader, size);
  if (!read) return nullptr;
  // The tag keeps the item. The pointer returned stays good when the vector grows, as only the
  // unique_ptrs move, and ends with Clear or the tag.
  items_.push_back(std::move(item));
  return items_.back().get();
}

// Items are added to those already held; Clear is the caller's to call before a tag is read again.
bool CDW_KoltDigiFile_TagContentsExtraCanvas::Read(CDW_DigiByteCursor& reader, const TDW_DigiReadContext& context) {
  std::vector<std::uint32_t> sizes;
  if (!ReadTable(reader, sizes)) return false;
  for (const std::uint32_t size : sizes)
    if (ReadOneItem(reader, size, context) == nullptr) return false;
  return true;
}

CDW_KoltDigiFile_TagContentsCanvas* CDW_KoltDigiFile_TagContentsExtraCanvas::AddItem(std::uint32_t itemValue) {
  // The limit matches the one in Write, which would refuse a tag with more items.
  if (itemValue == 0 || items_.size() >= kMaxItems) return nullptr;
  auto item = std::make_unique<CDW_KoltDigiFile_TagContentsCanvas>(1);
  item->SetValue(itemValue);
  items_.push_back(std::move(item));
  return items_.back().get();
}

CDW_KoltObject* CDW_KoltDigiFile_TagContentsExtraCanvas::ReadItem(int index, CDW_DigiByteCursor& reader,
                                                                   TDW_DigiReadContext& context, int flags) {
  std::vector<std::uint32_t> sizes;
  if (index < 0 || !ReadTable(reader, sizes)) return nullptr;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (i < static_cast<std::size_t>(index)) {
      // Earlier items are read in full with the caller's context, so one that fails ends the
      // search. They stay in items_, as does the item asked for.
      if (ReadOneItem(reader, sizes[i], context) == nullptr) return nullptr;
      continue;
    }
    const bool placeholder = (flags & 1) != 0;
    // This is set in the caller's own context and remains so after the call.
    context.openPayload = !placeholder;
    CDW_KoltDigiFile_TagContentsCanvas* item = ReadOneItem(reader, sizes[i], context);
    if (item == nullptr) return nullptr;
    if (placeholder) {
      auto* object = new CDW_KoltObject();
      object->SetName(item->GetName());
      return object;
    }
    // The item stays in the tag with its design bytes, but GetObject gives null from here on.
    return item->ReleaseObject();
  }
  return nullptr;
}

// ---- The canvas file ------------------------------------------------------------------------------

CDW_KoltDigiCanvas::~CDW_KoltDigiCanvas() = default;

bool CDW_KoltDigiCanvas::CheckMagic(CDW_DigiByteCursor& reader) const {
  for (const char expected : kMagic) {
    std::uint8_t byte = 0;
    if (!reader.U8(byte) || byte != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

// Adds 5 bytes, the length CDW_KoltDigiFileWriter::Build asks for before it puts this magic over
// the digital file's.
void CDW_KoltDigiCanvas::WriteMagic(std::vector<std::uint8_t>& file) const {
  file.insert(file.end(), kMagic, kMagic + sizeof kMagic);
}

bool CDW_KoltDigiCanvas::ReadOtherTag(std::uint32_t type, CDW_DigiByteCursor& tag, const std::uint8_t* /*data*/,
                                      std::size_t /*size*/) {
  // False makes the base class report the whole file as damaged, so a type not known here has to
  // answer true.
  if (type != CDW_KoltDigiFile_TagContentsExtraCanvas::kType) return true;
  // The canvases are listed here; their designs are read one by one when asked for.
  auto extra = std::make_unique<CDW_KoltDigiFile_TagContentsExtraCanvas>();
  TDW_DigiReadContext context;
  context.openPayload = false;
  if (!extra->Read(tag, context)) return false;
  extraCanvasTags_.push_back(std::move(extra));
  return true;
}
