/*
 * Keeps an SVG library entry in two independent halves: metadata texts, read and rewritten through
 * an XML tree of the file, and the imported drawing in design_. ReadMetadata and SaveMetadata each
 * parse the file at path_ afresh, so a save carries over whatever the file holds at that moment
 * and needs no earlier read. Load and DrawPreview import the drawing when none is held; Unload and
 * SetFromPath drop it. Saving goes through a temporary file and a rename, so the target is either
 * the old document or the complete new one.
 */
#include "library/entries/CDW_KoltFileEntrySvg.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"

namespace {

constexpr const char* kSvgMetaElement = "kolt_meta";

// Loads the file's bytes into the reader. A gzip-compressed file (SVGZ) is not parsed: its
// metadata could not be written back in the same form.
bool SvgMetaLoad(const CDW_FilePath& path, CDW_XmlReader& reader) {
  std::size_t length = 0;
  unsigned char* bytes = ReadFile(path, length);
  if (bytes == nullptr) return false;
  // The length is tested first, so a file of one byte is not read past its end.
  const bool compressed = length >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
  // LoadMemory takes an int, so a longer file is refused before the cast could change its length.
  const bool loaded = !compressed && length > 0 && length <= static_cast<std::size_t>(INT_MAX) &&
                      reader.LoadMemory(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
  delete[] bytes;
  return loaded;
}

// For a namespaced element libxml2 keeps the prefix apart from the name, so a prefixed element
// matches by its local name. Case counts.
bool SvgMetaIsElement(const xmlNode* node, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->name != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks at direct children only and returns the first match. A null parent gives null, so callers
// may pass an unchecked element.
xmlNode* SvgMetaFindChild(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr;
       child = child->next) {
    if (SvgMetaIsElement(child, name)) return child;
  }
  return nullptr;
}

// The attribute's value, or false when the element has no such attribute.
bool SvgMetaAttribute(xmlNode* element, const char* name, std::string& out) {
  // libxml2 returns an allocated copy, which must go back through xmlFree. An attribute that is
  // present but empty gives an empty string and true; a missing one leaves out untouched.
  xmlChar* value = xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return false;
  out = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return true;
}

const xmlChar* SvgMetaText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Writes the document to a new file beside the target and renames it over the target, so that a
// failed write never leaves the target half written.
bool SvgMetaWriteReplacing(xmlDoc* document, const CDW_FilePath& target) {
  const std::string targetText = target.GetPosixText();
  if (targetText.empty() || targetText.back() == '/') return false;
  std::string folder = target.GetParentPathText(true);
  if (folder.empty()) folder = "./";
  // The temporary file shares the target's folder because rename cannot cross file systems. For
  // "/lib/a.svg" the pattern is "/lib/.a.svg.XXXXXX".
  std::string pattern = folder + "." + target.GetFileNameText(false) + ".XXXXXX";
  // mkstemp writes the name it chose into pattern, which the later rename and unlink rely on. It
  // creates the file for the owner alone, hence the fchmod below.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  struct stat existing {};
  mode_t mode = 0644;
  if (::stat(targetText.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      ::close(fd);
      ::unlink(pattern.c_str());
      return false;
    }
    // Only the permission bits are kept, without the file type, so a replaced file keeps its
    // access rights.
    mode = existing.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once. A new file gets 0644
    // less the mask: with 027 that is 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  bool written = false;
  // xmlSaveClose flushes the output but leaves the descriptor open, so fd is still synced and
  // closed here.
  if (xmlSaveCtxtPtr save = xmlSaveToFd(fd, "UTF-8", 0)) {
    written = xmlSaveDoc(save, document) >= 0;
    written = xmlSaveClose(save) >= 0 && written;
  }
  // The call stands before the && so that it runs even after an earlier failure; otherwise the
  // descriptor could stay open. Syncing before the rename keeps the target's name off data that
  // has not reached the disk.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(pattern.c_str(), targetText.c_str()) != 0) {
    ::unlink(pattern.c_str());
    return false;
  }
  return true;
}

}  // namespace

CDW_KoltFileEntrySvg::CDW_KoltFileEntrySvg() { kind_ = kKoltEntrySvg; }

CDW_KoltFileEntrySvg::~CDW_KoltFileEntrySvg() = default;

bool CDW_KoltFileEntrySvg::SetFromPath(const CDW_FilePath& path, std::int32_t flags) {
  CDW_KoltFileEntry::SetFromPath(path, flags);
  design_.reset();
  // Set before the metadata is read, whose title may then replace it.
  title_.SetText(path.GetFileNameText(true).c_str());
  if ((flags & kReadMetadata) != 0) ReadMetadata();
  if ((flags & kImportNow) != 0) Import();
  return true;
}

// A text whose attribute is missing keeps its present value, while an empty artist, category or
// description clears the entry's. Without a kolt_meta element the keywords stay too.
bool CDW_KoltFileEntrySvg::ReadMetadata() {
  CDW_XmlReader reader;
  if (!SvgMetaLoad(path_, reader)) return false;
  CDW_XmlNode root;
  if (!reader.GetRoot(root)) return false;
  xmlNode* meta = SvgMetaFindChild(root.GetElement(), kSvgMetaElement);
  if (meta == nullptr) return true;
  std::string value;
  // An empty title would leave the entry without a label: the file name stays then.
  if (SvgMetaAttribute(meta, "title", value) && !value.empty()) title_.SetText(value.c_str());
  if (SvgMetaAttribute(meta, "category", value)) category_.SetText(value.c_str());
  if (SvgMetaAttribute(meta, "artist", value)) artist_.SetText(value.c_str());
  if (SvgMetaAttribute(meta, "description", value)) description_.SetText(value.c_str());
  // The file's list is the entry's list: reading again must not repeat keywords.
  ClearKeywords();
  xmlNode* keywords = SvgMetaFindChild(meta, "keywords");
  for (xmlNode* kw = keywords != nullptr ? keywords->children : nullptr; kw != nullptr; kw = kw->next) {
    if (!SvgMetaIsElement(kw, "kw") || !SvgMetaAttribute(kw, "val", value)) continue;
    AddKeyword(new CDW_String(value.c_str()));
  }
  return true;
}

// Reads from path_ and writes to target, which may differ. The tree is changed in memory only
// until the last step, so an early return leaves the disk untouched.
bool CDW_KoltFileEntrySvg::SaveMetadata(const CDW_FilePath& target) {
  CDW_XmlReader reader;
  if (!SvgMetaLoad(path_, reader)) return false;
  CDW_XmlNode rootNode;
  if (!reader.GetRoot(rootNode) || rootNode.GetElement() == nullptr) return false;
  xmlNode* root = rootNode.GetElement();
  // Every earlier copy goes: a file edited elsewhere may hold more than one.
  while (xmlNode* old = SvgMetaFindChild(root, kSvgMetaElement)) {
    // xmlFreeNode does not detach a node, so it must be unlinked first or the root would keep a
    // dangling child and the loop would find it again.
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
  xmlNode* meta = xmlNewDocNode(root->doc, nullptr, SvgMetaText(kSvgMetaElement), nullptr);
  if (meta == nullptr) return false;
  xmlAddChild(root, meta);
  // xmlNewProp takes plain text and the writer escapes it, so a title holding an ampersand or a
  // quote reads back unchanged.
  xmlNewProp(meta, SvgMetaText("title"), SvgMetaText(title_.GetText()));
  xmlNewProp(meta, SvgMetaText("artist"), SvgMetaText(artist_.GetText()));
  xmlNewProp(meta, SvgMetaText("category"), SvgMetaText(category_.GetText()));
  xmlNewProp(meta, SvgMetaText("description"), SvgMetaText(description_.GetText()));
  xmlNode* keywords = xmlNewChild(meta, nullptr, SvgMetaText("keywords"), nullptr);
  if (keywords == nullptr) return false;
  for (const auto& keyword : keywords_) {
    xmlNode* kw = xmlNewChild(keywords, nullptr, SvgMetaText("kw"), nullptr);
    if (kw == nullptr) return false;
    xmlNewProp(kw, SvgMetaText("val"), SvgMetaText(keyword->GetText()));
  }
  return SvgMetaWriteReplacing(root->doc, target);
}

// design_ takes ownership of the result. A failed import leaves it null, so the next Load or
// DrawPreview tries again.
bool CDW_KoltFileEntrySvg::Import() {
  CDW_KoltObjectImporterSvg importer;
  design_.reset(importer.Import(path_, 0));
  return design_ != nullptr;
}

bool CDW_KoltFileEntrySvg::IsLoaded() { return design_ != nullptr; }

bool CDW_KoltFileEntrySvg::Load(const TDW_DigiKeyStore* /*context*/) {
  if (!design_) Import();
  return design_ != nullptr;
}

bool CDW_KoltFileEntrySvg::Unload() {
  design_.reset();
  return true;
}

bool CDW_KoltFileEntrySvg::DrawPreview(CDW_DrawContext& context, const TDW_Rect& rect) {
  if (!design_ && !Import()) return true;
  // Centred in a box of the rectangle's size at the context's current origin.
  TDW_Rect box;
  box.right = rect.Width();
  box.bottom = rect.Height();
  DrawInRect(*design_, context, box, kDrawStroke | kDrawFill | kDrawChildren, 0xFF0000, 0xFF555555);
  return true;
}

bool CDW_KoltFileEntrySvg::DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) {
  return CDW_KoltFileEntrySvg::DrawPreview(context, rect);
}

TDW_Icon* CDW_KoltFileEntrySvg::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntrySvg::DrawPreview));
}

// With a null context this only hands out a drawing that is already held; any other context
// imports it on demand. The entry keeps ownership, so the pointer is dead after Unload or
// SetFromPath.
CDW_KoltObject* CDW_KoltFileEntrySvg::GetObject(const TDW_DigiKeyStore* context) {
  if (context != nullptr) Load(context);
  return design_.get();
}
