/*
 * Reads and writes the XML working files of the undo history and swaps the content of a page for a
 * recorded one. Records are found by name among the children of a file's root, whichever of two
 * parsers could load it. A page swap reads into a fresh tree while the old one is kept aside, so a
 * failed read can be undone in full. After a successful read the old content is deleted or handed
 * to the caller as a parked page, which PutBackParkedPage can restore.
 */
#include "document/undo/UndoXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/StepFile.h"
#include "project/CDW_KoltVrunV4.h"

namespace kolt_undo_xml {

namespace {

// What a page read may change besides its tree, kept to put the page back after a failed read.
struct PageSettings {
  CDW_String name;
  std::uint32_t color = 0;
  std::int32_t id = 0;
  std::int32_t regMarkType = 0;
  double regMarkPoints[8] = {};
  double regMarkRect[4] = {};
  std::int32_t layerColorIndex = 0;
  std::vector<std::int32_t> idList;
  bool textCaret = false;

  // Has to cover the same fields as Give; a setting added to one alone would be lost or
  // overwritten when a page is put back.
  void Take(const TDW_KoltPage& page) {
    name = page.name;
    color = page.color;
    id = page.id;
    regMarkType = page.regMarkType;
    std::memcpy(regMarkPoints, page.regMarkPoints, sizeof regMarkPoints);
    std::memcpy(regMarkRect, page.regMarkRect, sizeof regMarkRect);
    layerColorIndex = page.layerColorIndex;
    idList = page.idList;
    textCaret = page.selection.textCaret;
  }

  void Give(TDW_KoltPage& page) const {
    page.name = name;
    page.color = color;
    page.id = id;
    page.regMarkType = regMarkType;
    std::memcpy(page.regMarkPoints, regMarkPoints, sizeof regMarkPoints);
    std::memcpy(page.regMarkRect, regMarkRect, sizeof regMarkRect);
    page.layerColorIndex = layerColorIndex;
    page.idList = idList;
    page.selection.textCaret = textCaret;
  }
};

// A file the history wrote compressed starts with the gzip magic; markup never does.
bool IsCompressed(const std::string& path) {
  // A path that cannot be opened, a symbolic link as its last part included, counts as not
  // compressed, and LoadRecord goes on to the plain loaders.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  unsigned char magic[2] = {0, 0};
  const bool compressed = ::read(fd, magic, 2) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
  close(fd);
  return compressed;
}

}  // namespace

bool OpenForWriting(CDW_XmlWriter& writer, const CDW_FilePath& path) {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  return writer.Open(path, options, true);
}

// Visits the child elements in order until the visitor returns false. An element without a name is
// passed as "", so visitors can compare names without a null test.
void ForEachChildElement(const CDW_XmlNode& parent,
                         const std::function<bool(const CDW_XmlNode& child, const char* name)>& visit) {
  CDW_XmlNode child;
  for (bool more = parent.GetFirstChildElement(child); more; more = child.GetNextSiblingElement(child)) {
    const char* name = child.GetNameText();
    if (!visit(child, name != nullptr ? name : "")) return;
  }
}

// Takes the first match and leaves out untouched if there is none.
bool FirstChildNamed(const CDW_XmlNode& parent, const char* name, CDW_XmlNode& out) {
  bool found = false;
  ForEachChildElement(parent, [&](const CDW_XmlNode& child, const char* childName) {
    if (std::strcmp(childName, name) != 0) return true;
    out = child;
    found = true;
    return false;
  });
  return found;
}

// Tries the flat parser first and falls back to the tree parser if that refuses the content.
// Compressed files are fetched into memory and parsed from there, others are loaded by path.
bool WorkingFileReader::LoadRecord(const CDW_FilePath& path, const char* name, CDW_XmlNode& out) {
  CDW_XmlNode root;
  const std::string text = path.GetPosixText();
  if (IsCompressed(text)) {
    std::string bytes;
    if (!kolt_step_file::ReadBytes(text, bytes)) return false;
    // The tree parser takes its length as an int, so a buffer above INT_MAX is refused before the
    // cast could cut its size short.
    if (flat_.LoadMemory(bytes.data(), bytes.size())) {
      flat_.GetRoot(root);
    } else if (bytes.size() > static_cast<std::size_t>(INT_MAX) ||
               !tree_.LoadMemory(bytes.data(), static_cast<int>(bytes.size())) || !tree_.GetRoot(root)) {
      return false;
    }
  } else if (flat_.LoadFile(path)) {
    flat_.GetRoot(root);
  } else if (!tree_.LoadFile(path) || !tree_.GetRoot(root)) {
    return false;
  }
  return FirstChildNamed(root, name, out);
}

bool FirstChildOfRoot(const CDW_XmlReader& reader, const char* name, CDW_XmlNode& out) {
  CDW_XmlNode root;
  return reader.GetRoot(root) && FirstChildNamed(root, name, out);
}

// Owns the old tree of a page along with its settings, and deletes the tree unless
// PutBackParkedPage has taken it out.
class ParkedPage {
 public:
  ~ParkedPage() { delete root; }
  PageSettings settings;
  CDW_KoltObjectRoot* root = nullptr;
};

void ParkedPageDeleter::operator()(ParkedPage* parked) const { delete parked; }

void PutBackParkedPage(TDW_KoltPage* page, ParkedPagePtr& parked) {
  if (page == nullptr || parked == nullptr || parked->root == nullptr) return;
  // The selection points into the tree deleted next, so it is emptied first.
  page->GetSelection().Clear();
  delete page->root;
  page->root = parked->root;
  // Ownership is back with the page; without this, the reset below would delete the tree the page
  // now uses.
  parked->root = nullptr;
  page->root->SetPageRecursive(page);
  parked->settings.Give(*page);
  parked.reset();
}

bool ReplacePageContent(TDW_KoltPage* page, CDW_KoltVrunV4& reader, const CDW_XmlNode& pageElement,
                        ParkedPagePtr* parked) {
  if (page == nullptr) return false;
  PageSettings settings;
  settings.Take(*page);
  TDW_ObjectSelection& selection = page->GetSelection();
  // These pointers stay valid for the failure path, because the old tree is not deleted until the
  // read has succeeded.
  const std::vector<CDW_KoltObject*> selected = selection.objects;
  selection.Clear();

  CDW_KoltObjectRoot* oldRoot = page->root;
  page->root = new CDW_KoltObjectRoot();
  page->root->SetPageRecursive(page);
  if (reader.ReadPage(page, pageElement)) {
    if (parked != nullptr) {
      parked->reset(new ParkedPage());
      (*parked)->settings = settings;
      (*parked)->root = oldRoot;
    } else {
      delete oldRoot;
    }
    return true;
  }
  // Put the page back as it was: the partly read tree goes, the old tree and selection return.
  selection.Clear();
  // Frees just the partly read tree; the old settings and selection are given back once the old
  // root is in place again.
  delete page->root;
  page->root = oldRoot;
  settings.Give(*page);
  for (CDW_KoltObject* object : selected) selection.Add(object, false, false);
  return false;
}

}  // namespace kolt_undo_xml
