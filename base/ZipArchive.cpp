/*
 * Opens archives through minizip, reads entry names of any stored length and collects them into a
 * list. ListZipEntries walks the archive from its first entry and hands each name to the list,
 * which deletes it in its destructor. The archive handle is closed on each path after a successful
 * open.
 */
#include "base/ZipArchive.h"

#include <cstring>

#include "base/ZipArchiveDetail.h"

namespace kolt::zip_detail {

unzFile OpenArchive(const CDW_FilePath& archive) {
  const std::string path = archive.GetPathText(kPathStylePOSIX);
  if (path.empty()) return nullptr;
  unzFile file = unzOpen64(path.c_str());
  if (file == nullptr) file = unzOpen64(path.c_str());
  return file;
}

int ReadCurrentEntry(unzFile archive, unz_file_info64& info, std::string& name) {
  // The first call passes no name buffer and only learns the name's length; the second call
  // fetches the text.
  int err = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (err != UNZ_OK) return err;
  // The stored length is a 16-bit field; the buffer holds all of it and a NUL.
  std::string buffer(info.size_filename + 1, '\0');
  err = unzGetCurrentFileInfo64(archive, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr,
                                0);
  if (err != UNZ_OK) return err;
  // Drops the terminator but keeps any NUL inside the name, so callers can still detect one.
  buffer.resize(info.size_filename);
  name = std::move(buffer);
  return UNZ_OK;
}

}  // namespace kolt::zip_detail

ZipEntryList::~ZipEntryList() {
  for (CDW_String* name : names) delete name;
}

bool ZipEntryList::FindCommonTopFolder(CDW_String* folder) const {
  if (names.empty() || names[0] == nullptr) return false;
  const std::string first = names[0]->GetText();
  const std::size_t slash = first.find('/');
  if (slash == std::string::npos || slash == 0) return false;  // no folder, or an empty one
  const std::string top = first.substr(0, slash);
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i] == nullptr) return false;
    const std::string name = names[i]->GetText();
    const std::size_t cut = name.find('/');
    // The whole component has to match: with top "a", the name "ab/x" fails, and so does a file
    // outside any folder. A folder entry "a/" passes.
    if (cut == std::string::npos || name.compare(0, cut, top) != 0 || cut != top.size())
      return false;
  }
  // Written only once the names agree, so folder is unchanged when the result is false.
  if (folder != nullptr) folder->SetText(top.c_str());
  return true;
}

bool ListZipEntries(const CDW_FilePath& archive, ZipEntryList& list) {
  unzFile file = kolt::zip_detail::OpenArchive(archive);
  if (file == nullptr) return false;
  unz_global_info64 global;
  if (unzGetGlobalInfo64(file, &global) != UNZ_OK) {
    unzClose(file);
    return false;
  }
  // An archive without entries skips the loop and counts as a successful, empty listing.
  int err = global.number_entry > 0 ? unzGoToFirstFile(file) : UNZ_END_OF_LIST_OF_FILE;
  while (err == UNZ_OK) {
    unz_file_info64 info;
    std::string name;
    // Names gathered so far stay in the list, and the result then depends only on closing the
    // archive.
    if (kolt::zip_detail::ReadCurrentEntry(file, info, name) != UNZ_OK) break;
    // A NUL inside a stored name ends the name, as every reader of the list sees it.
    list.names.push_back(new CDW_String(name.c_str()));
    ++list.count;
    err = unzGoToNextFile(file);
  }
  return unzClose(file) == UNZ_OK;
}
