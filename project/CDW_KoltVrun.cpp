/*
 * Recognises a project file, pulls its preview or help out without loading the document, repairs
 * one kind of damaged header, and supplies empty defaults for the element operations. Probe feeds
 * the file to expat, whose callbacks come back through OnStartElement and set probeFlag_, which
 * Probe then reads. ReadPreview and ReadHelp each open their own reader and skip ahead to a single
 * element. Full reading and writing only set the unsupported status here.
 */
#include "project/CDW_KoltVrun.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "project/ProjectHelpPages.h"

namespace {

// Small, because Probe stops at the first chunk that shows the element it looks for and need not
// read a large project to its end.
constexpr int kProbeChunk = 256;
// Embedded previews are at most 240 x 240; anything far larger is refused before decoding.
constexpr std::uint32_t kMaxPreviewSide = 4096;

// Expat calls plain functions, so the object travels as the user pointer that Probe sets and is
// cast back here.
void XMLCALL ProbeStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  static_cast<CDW_KoltVrun*>(user)->OnStartElement(name, attributes);
}

void XMLCALL ProbeEnd(void* user, const XML_Char* name) { static_cast<CDW_KoltVrun*>(user)->OnEndElement(name); }

std::uint32_t BigEndian32(const unsigned char* p) {
  // Most significant byte first: 00 00 00 F0 gives 240. The first byte is cast before the shift
  // because a value of 0x80 or more moved up by 24 would not fit a signed int.
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The PNG's header size, checked before any pixel memory is taken.
bool PreviewSizeAllowed(const unsigned char* data, int length) {
  // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type.
  // The width is therefore at 16 and the height at 20, and both are complete only from 24 bytes
  // on.
  if (length < 24) return false;
  const std::uint32_t width = BigEndian32(data + 16);
  const std::uint32_t height = BigEndian32(data + 20);
  // Zero sides are refused as well; 4096 still passes and 4097 does not.
  return width > 0 && height > 0 && width <= kMaxPreviewSide && height <= kMaxPreviewSide;
}

}  // namespace

CDW_KoltVrun::CDW_KoltVrun(std::int32_t layoutVariant) : layoutVariant_(layoutVariant) {}

CDW_KoltVrun::~CDW_KoltVrun() = default;

bool CDW_KoltVrun::Probe(const CDW_FilePath& path) {
  // Cleared first, so that a find from an earlier probe with the same object does not count for
  // this file.
  probeFlag_ = false;
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return false;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) {
    std::fclose(file);
    return false;
  }
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, ProbeStart, ProbeEnd);
  char chunk[kProbeChunk];
  bool result = false;
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    // A short read marks the end. A file of 600 bytes comes as 256, 256 and 88; one of 512 bytes
    // needs a third, empty read, which expat accepts as the final piece.
    const bool final = got < sizeof chunk;
    // A syntax error answers false even when the element was already seen in the same chunk.
    if (XML_Parse(parser, chunk, static_cast<int>(got), final ? 1 : 0) == XML_STATUS_ERROR) {
      result = false;
      break;
    }
    // Once the element is found the rest of the file is not parsed, so true does not mean that the
    // whole file is well-formed.
    if (final || probeFlag_) {
      result = probeFlag_;
      break;
    }
  }
  // Every way out of the loop is a break, so the parser and the file are closed here once.
  XML_ParserFree(parser);
  std::fclose(file);
  return result;
}

// Touches neither the file nor the document; the caller learns the reason from the status.
bool CDW_KoltVrun::Read(const CDW_FilePath&, TDW_KoltDocument*, int) {
  status_ = kStatusUnsupported;
  return false;
}

bool CDW_KoltVrun::ReadPreview(const CDW_FilePath& path, CDW_ImagePng& image) {
  CDW_XmlReaderSAX reader;
  if (!reader.OpenFile(path)) return false;
  CDW_XmlReaderSAX::Record* record = reader.ReadUntil("preview");
  if (record == nullptr) return false;
  int length = 0;
  // The decoded bytes arrive as a raw array, which the unique_ptr takes over and frees on every
  // return. The length comes back through the last argument.
  std::unique_ptr<unsigned char[]> data(CDW_XmlReaderSAX::GetBase64Attribute(record, "data", length));
  // The pointer is tested before the size check, which reads straight from the data.
  if (!data || !PreviewSizeAllowed(data.get(), length)) return false;
  return image.DecodePng(data.get(), static_cast<std::size_t>(length), 0);
}

// True means that the help element was found, not that help was taken from it: an element with a
// missing or unknown type also answers true and leaves the notes as they were.
bool CDW_KoltVrun::ReadHelp(const CDW_FilePath& path, const CDW_FilePath& folder, CDW_KoltProjectNotes& notes) {
  CDW_XmlReaderSAX reader;
  if (!reader.OpenFile(path)) return false;
  CDW_XmlReaderSAX::Record* record = reader.ReadUntil("project_help");
  if (record == nullptr) return false;
  const char* type = CDW_XmlReaderSAX::FindAttribute(record, "type");
  if (type == nullptr) return true;
  if (std::strcmp(type, "text") == 0) {
    // The kind is set before the content is looked up, so a text element without "txt" still marks
    // the notes as text help.
    notes.helpKind = 1;
    if (const char* text = CDW_XmlReaderSAX::FindAttribute(record, "txt")) {
      notes.helpText.SetText(text);
      // Comes after SetText because the files are written from the notes.
      WriteHelpFiles(notes, folder);
    }
  } else if (std::strcmp(type, "html") == 0) {
    notes.helpKind = 2;
    int length = 0;
    std::unique_ptr<unsigned char[]> data(CDW_XmlReaderSAX::GetBase64Attribute(record, "data", length));
    if (data) ReadHelpPagesBlock(data.get(), static_cast<std::size_t>(length), folder, notes);
  }
  return true;
}

bool CDW_KoltVrun::Write(const CDW_FilePath&, TDW_KoltDocument*, int) {
  status_ = kStatusUnsupported;
  return false;
}

void CDW_KoltVrun::OnStartElement(const char* name, const char**) {
  // The name must match exactly, and it counts at any depth, not just at the root. The flag is
  // only ever raised here; Probe is what clears it.
  if (name != nullptr && std::strcmp(name, "koltwerk") == 0) probeFlag_ = true;
}

void CDW_KoltVrun::OnEndElement(const char*) {}

// Replaces the first two lines of a file whose second line has a doubled quote after plim, and
// keeps everything after them. False covers both a file that does not show this damage and one
// that cannot be read or written.
bool CDW_KoltVrun::FixSiblingHeader(const CDW_FilePath& path) {
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
  if (!bytes) return false;
  // Built with an explicit length, so a zero byte in the file does not cut the text short.
  const std::string text(reinterpret_cast<const char*>(bytes.get()), length);
  const std::size_t first = text.find('\n');
  // The position of the first line break equals the first line's length, so this accepts at most
  // 511 characters.
  if (first == std::string::npos || first > 511) return false;
  std::size_t second = text.find('\n', first + 1);
  // A file that ends within its second line has no second break; the end of the text then closes
  // that line.
  const std::size_t secondEnd = second == std::string::npos ? text.size() : second;
  // With breaks at 20 and 80 the second line is 80 - 20 - 1 = 59 characters long.
  if (secondEnd - first - 1 > 511) return false;
  const std::string secondLine = text.substr(first + 1, secondEnd - first - 1);
  // The doubled quote is what identifies the damage. The header written below has a single one, so
  // a repaired file is not rewritten by a second call.
  if (secondLine.find("\"plim\"\"") == std::string::npos) return false;
  const std::string rest = second == std::string::npos ? std::string() : text.substr(second + 1);
  // Both lines are replaced as a whole, so any other attribute on the old second line is dropped.
  const std::string repaired =
      "<xml version=\"1.0\">\n<koltwerk version_major=\"1\" version_minor=\"0\" product=\"plim\">\n" + rest;
  return WriteFile(path, repaired.data(), repaired.size(), true);
}

// Element operations the base does not implement: each generation overrides those it knows.
void CDW_KoltVrun::WriteFont(const CDW_KoltFont*, CDW_XmlWriter&) {}
// The defaults follow one pattern: a writer adds nothing to the output, and a reader leaves its
// target alone and answers false.
bool CDW_KoltVrun::ReadFont(CDW_KoltFont*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteProjectNotes(const CDW_KoltProjectNotes&, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadProjectNotes(CDW_KoltProjectNotes&, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteProjectHelp(const CDW_KoltProjectNotes&, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadProjectHelp(CDW_KoltProjectNotes&, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteData(TDW_KoltDocument*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadData(TDW_KoltDocument*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadPages(TDW_KoltDocument*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WritePage(TDW_KoltPage*, CDW_XmlWriter&) {}
void CDW_KoltVrun::WriteSelection(TDW_KoltPage*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadPage(TDW_KoltPage*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadSelection(TDW_KoltPage*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadLayers(TDW_KoltPage*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadChildObjects(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
// Null takes the place of false here, as no object is created.
CDW_KoltObject* CDW_KoltVrun::ReadObjectByKind(const char*, const CDW_XmlNode&) { return nullptr; }
void CDW_KoltVrun::WriteObject(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadObject(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteObjectElement(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadObjectElement(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteGroup(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadGroup(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
// Unlike the other readers this one has no result, so a caller cannot tell from it whether an id
// was read.
void CDW_KoltVrun::ReadObjectId(CDW_KoltObject*, const CDW_XmlNode&) {}
void CDW_KoltVrun::WriteVectorShape(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadShape(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteGlyph(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadGlyph(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadGlyphTransform(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadHiliteBox(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteTextGroup(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadTextGroup(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WritePathGroup(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadPathGroup(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteImage(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadImage(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadImageLegacy(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteObjectAttributes(CDW_KoltObject*, CDW_XmlWriter&) {}
// The attribute readers receive the node's attributes as a separate argument besides the node
// itself.
bool CDW_KoltVrun::ReadObjectAttributes(CDW_KoltObject*, const CDW_XmlNode&, const CDW_XmlAttributes&) {
  return false;
}
void CDW_KoltVrun::WriteLayerAttributes(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadLayerAttributes(CDW_KoltObject*, const CDW_XmlNode&, const CDW_XmlAttributes&) {
  return false;
}
void CDW_KoltVrun::WriteTransform(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadTransform(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WritePathList(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadPathList(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadPath(CDW_KoltObject*, const CDW_XmlNode&, std::uint32_t) { return false; }
bool CDW_KoltVrun::ReadPoint(CDW_KoltObject*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteRhinestone(CDW_KoltObject*, CDW_XmlWriter&) {}
// From here on the fill readers work on an object record or, for the gradient, on a gradient,
// while the matching writers still take the object.
bool CDW_KoltVrun::ReadRhinestone(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteLattice(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadLattice(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteLineFill(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadLineFill(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WritePierce(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadPierce(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WritePatternFill(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadPatternFill(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
bool CDW_KoltVrun::ReadPatternFillLegacy(TDW_ObjectRecord*, const CDW_XmlNode&) { return false; }
void CDW_KoltVrun::WriteGradientFill(CDW_KoltObject*, CDW_XmlWriter&) {}
bool CDW_KoltVrun::ReadGradientFill(CDW_KoltGradient*, const CDW_XmlNode&) { return false; }
