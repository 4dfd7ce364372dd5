/*
 * Gathers SVG files from dropped items and converts them one after another into FCM files. The
 * collecting methods turn files, folders and matching archives into files_ entries, pairing a path
 * with the root its relative output path starts from; archives are unpacked first and then walked
 * as folders. Run sends the entries through ConvertFile, which imports a file, asks OutputPathFor
 * for its place and exports the group there. Clear must not come between collecting and Run: it
 * empties files_ and deletes dropFolder_, where the unpacked sources lie.
 */
#include "formats/fcm/TDW_BatchFcmConverter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "document/CDW_KoltObject.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/fcm/CDW_KoltObjectExporterFcm.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"

namespace {

std::string BatchFcmLower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so a negative char from a UTF-8 name
  // has to be cast first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string BatchFcmExtension(const CDW_FilePath& path) { return BatchFcmLower(path.GetExtensionText(false)); }

bool BatchFcmIsSvg(const CDW_FilePath& path) {
  const std::string ext = BatchFcmExtension(path);
  return ext == "svg" || ext == "svgz";
}

// The resolved path text, or empty.
std::string BatchFcmRealPath(const std::string& text) {
  char resolved[PATH_MAX];
  return ::realpath(text.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool BatchFcmIsInside(const std::string& inner, const std::string& outer) {
  // The added slash keeps siblings out: with outer "/out", "/out/a" is inside but "/out2" is not.
  // An empty outer, as a failed resolve gives, holds nothing.
  return !outer.empty() && (inner == outer || inner.rfind(outer + "/", 0) == 0);
}

// A real folder (not a link to one).
bool BatchFcmIsPlainFolder(const std::string& text) {
  struct stat info {};
  return ::lstat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool IsBatchFcmArchive(const CDW_FilePath& archive, const ZipEntryList& entries) {
  if (BatchFcmLower(archive.GetFileNameText(false)).find("svgcuts") != std::string::npos) return true;
  for (const CDW_String* name : entries.names) {
    if (name == nullptr || name->GetBuffer() == nullptr) continue;
    const std::string text = name->GetBuffer();
    // Cuts at the first slash of either kind; a name without one is taken whole, so a top-level
    // file called "svgcuts.svg" also counts.
    const std::size_t end = text.find_first_of("/\\");
    if (BatchFcmLower(text.substr(0, end)).find("svgcuts") != std::string::npos) return true;
  }
  return false;
}

TDW_BatchFcmConverter::~TDW_BatchFcmConverter() { Clear(); }

void TDW_BatchFcmConverter::Clear() {
  files_.clear();
  failed_.clear();
  converted_ = 0;
  archiveCount_ = 0;
  if (!dropFolder_.empty()) {
    CDW_FilePath folder(dropFolder_.c_str());
    folder.DeleteFolder(true);
    dropFolder_.clear();
  }
}

void TDW_BatchFcmConverter::CollectDrop(const CDW_FilePath& item, bool recursive) {
  if (item.IsFolder()) {
    CollectFolder(item, recursive, item);
  } else {
    // A single file gets its parent as root, so its relative path is just its name and no folders
    // are made for it.
    CDW_FilePath parent;
    item.GetParentFolder(parent);
    CollectFile(item, parent);
  }
}

void TDW_BatchFcmConverter::CollectFolder(const CDW_FilePath& folder, bool recursive, const CDW_FilePath& root,
                                          int depth) {
  if (depth > kMaxFolderDepth) return;
  FilePathList items;
  if (!folder.ListFolder(items)) return;
  for (const CDW_FilePath* item : items.items) {
    if (item == nullptr) continue;
    if (item->IsFolder()) {
      // Linked folders are not followed: they could lead back up or out of the drop.
      if (recursive && BatchFcmIsPlainFolder(item->GetPathText())) CollectFolder(*item, true, root, depth + 1);
    } else {
      CollectFile(*item, root);
    }
  }
}

bool TDW_BatchFcmConverter::MakeDropFolder() {
  if (!dropFolder_.empty()) return true;
  CDW_FilePath base;
  if (!base.SetToTemporaryItem("", true)) return false;
  std::string text = base.GetPathText();
  if (text.empty()) return false;
  ::mkdir(text.c_str(), 0700);
  if (text.back() != '/') text += '/';
  text += "batchfcm-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated copy;
  // the folder it makes is open to its owner only.
  std::vector<char> name(text.begin(), text.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return false;
  dropFolder_ = name.data();
  return true;
}

bool TDW_BatchFcmConverter::UnpackArchive(const CDW_FilePath& archive, CDW_FilePath& unpacked) {
  ZipEntryList entries;
  if (!ListZipEntries(archive, entries) || !IsBatchFcmArchive(archive, entries)) return false;
  if (!MakeDropFolder()) return false;
  // Each archive has a folder of its own, so that one never collects another's files.
  CDW_FilePath own;
  if (!own.SetToFolderItem(("archive" + std::to_string(++archiveCount_)).c_str(), CDW_FilePath(dropFolder_.c_str())) ||
      !own.CreateFolder())
    return false;
  CDW_FilePath target(own);
  // Entries without a shared top folder go into a folder named after the archive. A stem of one or
  // two dots would name the current folder or its parent, so it is refused.
  if (!entries.FindCommonTopFolder(nullptr)) {
    const std::string stem = archive.GetFileNameText(true);
    if (stem.empty() || stem == "." || stem == ".." || !target.SetToFolderItem(stem.c_str(), own) ||
        !target.CreateFolder())
      return false;
  }
  if (!ExtractZipArchive(archive, target, 0, zipLimits)) return false;
  unpacked.Assign(target);
  return true;
}

void TDW_BatchFcmConverter::CollectFile(const CDW_FilePath& file, const CDW_FilePath& root) {
  const std::string ext = BatchFcmExtension(file);
  if (ext == "svg" || ext == "svgz") {
    files_.push_back({file.GetPathText(), root.GetPathText()});
  } else if (ext == "zip") {
    ZipEntryList entries;
    if (!ListZipEntries(file, entries) || !IsBatchFcmArchive(file, entries)) return;  // not ours: ignored
    CDW_FilePath unpacked;
    if (!UnpackArchive(file, unpacked)) {
      failed_.push_back(file.GetFileNameText(false));
      return;
    }
    // Matching archives inside the unpacked folder come back through CollectFile and get numbered
    // folders of their own.
    CollectFolder(unpacked, true, unpacked);
  }
}

// Resolves the output folder first, then rebuilds the relative path below it part by part. With
// root "/drop", file "/drop/a/b.svg" and output folder "/out", keepStructure makes "/out/a" and
// gives "/out/a/b.fcm"; without it the result is "/out/b.fcm". A file outside its root is placed
// by name alone.
bool TDW_BatchFcmConverter::OutputPathFor(const CDW_FilePath& file, const CDW_FilePath& root, CDW_FilePath& out) const {
  const std::string outputText = outputFolder.GetPathText();
  const std::string outputReal = BatchFcmRealPath(outputText);
  if (outputReal.empty()) return false;
  const std::string fileText = file.GetPathText();
  std::string rootText = root.GetPathText();
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();
  std::string relative;
  if (callbacks.keepStructure && !rootText.empty() && fileText.rfind(rootText + "/", 0) == 0)
    relative = fileText.substr(rootText.size() + 1);
  else
    relative = file.GetFileNameText(false);
  // Split into components; anything that could climb out is refused.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = relative.find('/', start);
    const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (parts.empty()) return false;
  std::string folder = outputReal;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += "/" + parts[i];
    if (!BatchFcmIsPlainFolder(folder)) {
      // mkdir also fails when a file or a link already has the name, which refuses the path
      // instead of following it.
      if (::mkdir(folder.c_str(), 0755) != 0 || !BatchFcmIsPlainFolder(folder)) return false;
    }
    if (!BatchFcmIsInside(BatchFcmRealPath(folder), outputReal)) return false;
  }
  CDW_FilePath result;
  if (!result.SetToFolderItem(parts.back().c_str(), CDW_FilePath(folder.c_str()))) return false;
  result.SetExtension(".fcm");
  // An existing link in the file's place is not written through.
  struct stat info {};
  if (::lstat(result.GetPathText().c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  out.Assign(result);
  return true;
}

bool TDW_BatchFcmConverter::ConvertFile(const CDW_FilePath& file, const CDW_FilePath& root, int index) {
  if (callbacks.OnFile != nullptr) callbacks.OnFile(index, file, callbacks.context);
  if (!BatchFcmIsSvg(file)) return false;
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* group = importer.Import(file, 0);
  if (group == nullptr) return false;
  bool ok = false;
  CDW_FilePath target;
  // The target is worked out only after a successful import, so a file that does not import leaves
  // no new folders behind.
  if (OutputPathFor(file, root, target)) {
    TDW_ExportOptions options;
    CDW_KoltObjectExporterFcm exporter;
    ok = exporter.ExportGroup(group, target, &options);
  }
  // The exporter leaves the group with its caller, so it is deleted here whether or not the export
  // worked.
  group->DeleteSelf();
  return ok;
}

bool TDW_BatchFcmConverter::Run() {
  // Only the count restarts; failed_ may already hold archives that CollectFile could not unpack.
  converted_ = 0;
  if (files_.empty() || !outputFolder.IsFolder()) return false;
  if (callbacks.OnBegin != nullptr) callbacks.OnBegin(static_cast<int>(files_.size()), callbacks.context);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const CDW_FilePath file(files_[i].path.c_str());
    if (ConvertFile(file, CDW_FilePath(files_[i].root.c_str()), static_cast<int>(i)))
      ++converted_;
    else
      failed_.push_back(file.GetFileNameText(false));
  }
  if (callbacks.OnEnd != nullptr) callbacks.OnEnd(callbacks.context);
  return true;
}
