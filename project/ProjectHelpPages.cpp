/*
 * Packs a project's help page files into one byte block, unpacks such a block into a folder, and
 * produces the help files for a reader. Packing and unpacking must agree on field order and
 * widths, which the little-endian put functions and BlockReader handle. Unpacking replaces the
 * notes' page list with the paths of the files it wrote, and that list is what packing and copying
 * later read from.
 */
#include "project/ProjectHelpPages.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/xml/XmlEscaping.h"
#include "document/TDW_KoltDocumentProjectNotes.h"

namespace {

// The low byte goes first whatever the machine's byte order: 0x0102 is stored as 02 01.
void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Cursor over bytes it does not own, so the data must outlive it. pos never exceeds length, and a
// failed read leaves pos where it was.
struct BlockReader {
  const unsigned char* data;
  std::size_t length;
  std::size_t pos = 0;
  bool Take(std::size_t n, const unsigned char*& out) {
    // Subtracting keeps the test right for huge n, where pos + n could wrap around and pass.
    if (length - pos < n) return false;
    out = data + pos;
    pos += n;
    return true;
  }
  bool U8(std::uint32_t& v) {
    const unsigned char* p;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
  }
  bool U16(std::uint32_t& v) {
    const unsigned char* p;
    if (!Take(2, p)) return false;
    v = p[0] | (p[1] << 8);
    return true;
  }
  bool U32(std::uint32_t& v) {
    const unsigned char* p;
    if (!Take(4, p)) return false;
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does
    // not fit a signed int.
    v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return true;
  }
};

bool IsSafePageName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A slash could lead the path out of the folder, and a NUL would cut the name short once it is
  // passed on as a C string.
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string WriteHelpPagesBlock(const CDW_KoltProjectNotes& notes) {
  std::string pages;
  std::uint32_t count = 0;
  for (const CDW_String& page : notes.helpPages) {
    const CDW_FilePath path(page.GetText());
    const std::string name = path.GetFileNameText(false);
    // The name length has one byte and the page count two, so a page that would overflow either is
    // skipped and not counted.
    if (name.size() > 255 || count == 0xFFFF) continue;
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
    // An unreadable file still takes its place as a named page without data, which keeps the count
    // right.
    if (!bytes || length > 0xFFFFFFFFu) length = 0;
    pages.push_back(static_cast<char>(name.size()));
    pages.append(name);
    PutU32(pages, static_cast<std::uint32_t>(length));
    if (length > 0) pages.append(reinterpret_cast<const char*>(bytes.get()), length);
    ++count;
  }
  // The header needs the final count and size, so the pages are gathered first. One page "a.html"
  // of 10 bytes takes 1 + 6 + 4 + 10 = 21 bytes, and the whole block 27.
  std::string block;
  PutU16(block, count);
  PutU32(block, static_cast<std::uint32_t>(pages.size()));
  block.append(pages);
  return block;
}

bool ReadHelpPagesBlock(const unsigned char* data, std::size_t length, const CDW_FilePath& folder,
                        CDW_KoltProjectNotes& notes) {
  notes.helpPages.clear();
  if (data == nullptr) return false;
  BlockReader reader{data, length};
  std::uint32_t count = 0, blockLength = 0;
  if (!reader.U16(count) || !reader.U32(blockLength)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t nameLength = 0, dataLength = 0;
    const unsigned char* name = nullptr;
    const unsigned char* bytes = nullptr;
    if (!reader.U8(nameLength) || !reader.Take(nameLength, name)) return false;
    if (!reader.U32(dataLength) || !reader.Take(dataLength, bytes)) return false;
    const std::string fileName(reinterpret_cast<const char*>(name), nameLength);
    // Name and data have both been taken by now, so skipping a page leaves the reader at the start
    // of the next one.
    if (!IsSafePageName(fileName)) continue;
    CDW_FilePath target;
    if (!target.SetToFolderItem(fileName.c_str(), folder)) continue;
    if (!WriteFile(target, bytes, dataLength, true)) continue;
    notes.helpPages.emplace_back(target.GetPosixText().c_str());
  }
  return true;
}

bool WriteHelpFiles(const CDW_KoltProjectNotes& notes, const CDW_FilePath& folder) {
  if (notes.helpKind == 1) {
    std::string title, text;
    // Title and text are escaped before they join the markup, so a "<" in them shows as text and
    // does not open a tag.
    AppendEscapedXml(title, notes.title.GetText(), static_cast<std::size_t>(notes.title.GetLength()), true);
    AppendEscapedXml(text, notes.helpText.GetText(), static_cast<std::size_t>(notes.helpText.GetLength()), true);
    const std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
        "</title>\n<style>body{font-family:sans-serif;margin:1.5em;}p{white-space:pre-wrap;}</style>"
        "</head>\n<body><h1>" + title + "</h1>\n<p>" + text + "</p></body></html>\n";
    CDW_FilePath target;
    if (!target.SetToFolderItem("index.html", folder)) return false;
    return WriteFile(target, page.data(), page.size(), true);
  }
  if (notes.helpKind != 2) return false;
  for (const CDW_String& page : notes.helpPages) {
    const CDW_FilePath source(page.GetText());
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> bytes(ReadFile(source, length));
    // Unlike packing, copying stops at the first unreadable page; pages copied before it stay in
    // the folder.
    if (!bytes) return false;
    CDW_FilePath target;
    if (!target.SetToFolderItem(source.GetFileNameText(false).c_str(), folder)) return false;
    // A page already in the folder is its own target, so it is left alone and not rewritten.
    if (target.IsSame(source)) continue;
    if (!WriteFile(target, bytes.get(), length, true)) return false;
  }
  return true;
}
