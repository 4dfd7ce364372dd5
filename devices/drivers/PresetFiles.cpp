/*
 * Reads and writes preset lists as XML and replaces files so that a failed save leaves the old one
 * in place. Both the XML and the text writer go through ReplaceFileWith, which fills a temporary
 * file, syncs it and renames it over the target. WritePresetList frames the caller's presets with
 * the list element, and ReadPresetList walks the same structure back through ForEachChildNamed.
 * The remaining helpers write single attributes, compare names and build preference keys.
 */
#include "devices/drivers/PresetFiles.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/DeviceRounding.h"
#include "platform/SpecialFolders.h"

namespace kolt_presets {

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

std::int32_t TruncateToInt(double value) { return TruncToDeviceUnit(value); }

namespace {

// The data must be on disk before the rename makes it the file, or a crash could leave an empty one.
bool SyncFileData(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when fsync failed.
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool ReplaceFileWith(const CDW_FilePath& path,
                     const std::function<bool(const CDW_FilePath& temporary)>& writeTemporary) {
  const std::string target = path.GetPosixText();
  const std::string name = path.GetFileNameText(false);
  if (name.empty()) return false;
  CDW_FilePath temporary(path);
  // The temporary file sits beside the target because rename cannot cross file systems. For
  // blades.xml and process 42 it is .blades.xml.42.tmp.
  temporary.ReplaceFileName(("." + name + "." + std::to_string(::getpid()) + ".tmp").c_str());
  const std::string temporaryText = temporary.GetPosixText();
  bool ok = writeTemporary(temporary);
  // The order matters: a failed write skips the sync and a failed sync skips the rename, so the
  // target is touched only by complete data on disk. Any failure removes the temporary file.
  ok = ok && SyncFileData(temporaryText) && std::rename(temporaryText.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temporaryText.c_str());
  return ok;
}

// The body returns nothing, so after a successful open the result of Close alone decides whether
// the old file is replaced.
bool WriteXmlFileReplacing(const CDW_FilePath& path, const std::function<void(CDW_XmlWriter&)>& body) {
  return ReplaceFileWith(path, [&](const CDW_FilePath& temporary) {
    TDW_XmlFileOptions options;
    InitXmlFileOptions(options);
    options.type = FourCharCode("pVrn");
    options.creator = FourCharCode("KOlt");
    CDW_XmlWriter writer;
    if (!writer.Open(temporary, options, true)) return false;
    body(writer);
    return writer.Close();
  });
}

bool WriteTextFileReplacing(const CDW_FilePath& path, const std::string& text) {
  return ReplaceFileWith(path, [&](const CDW_FilePath& temporary) {
    std::FILE* file = std::fopen(temporary.GetPosixText().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts as well as that of
    // fwrite. It runs first so that a short write still closes the file.
    return std::fclose(file) == 0 && written;
  });
}

void ForEachChildNamed(const CDW_XmlNode& parent, const char* name,
                       const std::function<void(const CDW_XmlNode&)>& visit) {
  xmlNode* element = parent.GetElement();
  if (!element) return;
  // The next sibling is read after visit returns, so visit must not unlink or free the element it
  // is given.
  for (xmlNode* child = xmlFirstElementChild(element); child; child = xmlNextElementSibling(child)) {
    if (!child->name || std::strcmp(reinterpret_cast<const char*>(child->name), name) != 0) continue;
    CDW_XmlNode node;
    node.SetElement(child);
    visit(node);
  }
}

bool HasAnyAttribute(const CDW_XmlNode& element) {
  const xmlNode* node = element.GetElement();
  return node && node->properties;
}

// Letters are folded to lower case and bytes compared unsigned, so UTF-8 bytes from 0x80 up sort
// after ASCII. When one text is a prefix of the other the shorter comes first: "ab" against "ABC"
// gives -1.
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string PrefsKey(const char* prefix, const char* suffix) {
  constexpr std::size_t kKeySize = 256;  // with the terminating NUL
  std::string head = prefix ? prefix : "";
  const std::size_t suffixLength = std::strlen(suffix);
  const std::size_t room = suffixLength < kKeySize - 1 ? kKeySize - 1 - suffixLength : 0;
  if (head.size() > room) {
    // With a 5-byte suffix the room is 250 bytes. If byte 250 of a longer prefix is a UTF-8
    // continuation byte, the cut moves back to the lead byte, which drops the whole character.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
    head.resize(cut);
  }
  return head + suffix;
}

void WriteIntAttribute(CDW_XmlWriter& writer, const char* name, std::int32_t value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"") << static_cast<int>(value);
  writer.WriteRaw("\"");
}

void WriteDoubleAttribute(CDW_XmlWriter& writer, const char* name, double value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"") << value;
  writer.WriteRaw("\"");
}

void WriteBoolAttribute(CDW_XmlWriter& writer, const char* name, bool value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"").WriteRaw(value ? "true" : "false").WriteRaw("\"");
}

// Only the value is escaped; the attribute name goes out raw and must already be valid XML.
void WriteTextAttribute(CDW_XmlWriter& writer, const char* name, const char* text) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"");
  writer.WriteEscapedText(text, true);
  writer.WriteRaw("\"");
}

bool ReadPresetList(const CDW_FilePath& path, const char* rootName, std::string& listName,
                    const std::function<void(const CDW_XmlNode&)>& readPreset) {
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!reader.LoadFile(path) || !reader.GetRoot(root)) return false;
  bool found = false;
  ForEachChildNamed(root, rootName, [&](const CDW_XmlNode& list) {
    found = true;
    CDW_XmlAttributes attributes;
    CDW_XmlNode nameNode;
    // Without a name attribute listName keeps what the caller put in it; with several matching
    // lists the last name found wins.
    if (list.GetAttributes(attributes) && attributes.Get("name", nameNode)) listName = nameNode.GetTextString();
    ForEachChildNamed(list, "preset", readPreset);
  });
  return found;
}

// writePresets has to emit "preset" elements, since ReadPresetList passes over children with other
// names.
bool WritePresetList(const CDW_FilePath& path, const char* rootName, const std::string& listName,
                     const std::function<void(CDW_XmlWriter&)>& writePresets) {
  return WriteXmlFileReplacing(path, [&](CDW_XmlWriter& writer) {
    writer.WriteRaw("<").WriteRaw(rootName);
    WriteTextAttribute(writer, "name", listName.c_str());
    writer.WriteRaw(" >\n");
    writePresets(writer);
    writer.WriteRaw("</").WriteRaw(rootName).WriteRaw(">");
  });
}

}  // namespace kolt_presets
