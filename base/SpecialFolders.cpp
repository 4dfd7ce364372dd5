// CDW_FilePath members for the user's and the application's special places and the desktop
// services (Trash, alias files, opening and launching).
#include <sys/stat.h>

#include "base/CDW_FilePath.h"
#include "platform/DesktopServices.h"
#include "platform/SpecialFolders.h"

namespace {

// Index 2 means the user domain and shares the default with unknown indexes.
short DomainFromIndex(int index) {
  switch (index) {
    case 0: return kSystemDomain;
    case 1: return kLocalDomain;
    case 3: return kNetworkDomain;
    case 4: return kClassicDomain;
    default: return kUserDomain;
  }
}

bool FolderText(OSType type, int domainIndex, std::string& folder) {
  FSRef ref;
  if (FSFindFolder(DomainFromIndex(domainIndex), type, true, &ref) != noErr) return false;
  folder = ref.path;
  return true;
}

// stat follows symbolic links, so a link to a folder counts as one; a missing path does not.
bool IsFolderText(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The executable's path is kept for the whole run. A failed lookup is kept too, as an empty text,
// and makes later calls fail as well.
bool GetApplicationFSRef(FSRef& ref) {
  // Looked up once; the program does not move while it runs.
  static const std::string place = [] {
    std::string path;
    return GetProcessExecutablePath(path) ? path : std::string();
  }();
  if (place.empty()) return false;
  return FSPathMakeRef(place, &ref, nullptr) == noErr;
}

// The folder is looked up first, so this path stays unchanged when the lookup fails. Callers that
// want the folder itself pass an empty name.
bool CDW_FilePath::SetToSpecialFolderItem(const char* name, OSType folderType, int domainIndex) {
  std::string folder;
  if (!FolderText(folderType, domainIndex, folder)) return false;
  return SetToFolderTextItem(name, folder.c_str());
}

bool CDW_FilePath::SetToDesktop() { return SetToSpecialFolderItem("", kDesktopFolderType, 2); }

bool CDW_FilePath::SetToDesktopItem(const char* name) {
  return SetToSpecialFolderItem(name, kDesktopFolderType, 2);
}

bool CDW_FilePath::SetToApplicationSupport(int domainIndex) {
  return SetToSpecialFolderItem("", kApplicationSupportFolderType, domainIndex);
}

bool CDW_FilePath::SetToApplicationSupportItem(const char* name, int domainIndex) {
  return SetToSpecialFolderItem(name, kApplicationSupportFolderType, domainIndex);
}

// Sets the path that GetApplicationFSRef finds, which is that of the running executable.
bool CDW_FilePath::SetToApplicationBundle() {
  FSRef ref;
  if (!GetApplicationFSRef(ref)) return false;
  SetPath(ref.path.c_str());
  return true;
}

bool CDW_FilePath::SetToApplicationFolder() {
  FSRef ref;
  if (!GetApplicationFSRef(ref)) return false;
  SetPath(CDW_FilePath(ref.path.c_str()).GetParentPathText(false).c_str());
  return true;
}

// Both branches start from the executable and place the name in its parent folder. With
// fromProcess the system is asked again; otherwise the kept path is used.
bool CDW_FilePath::SetToApplicationSiblingItem(const char* name, bool fromProcess) {
  std::string place;
  if (fromProcess) {
    if (!GetProcessExecutablePath(place)) return false;
  } else {
    FSRef ref;
    if (!GetApplicationFSRef(ref)) return false;
    place = ref.path;
  }
  return SetToFolderTextItem(name, CDW_FilePath(place.c_str()).GetParentPathText(false).c_str());
}

bool CDW_FilePath::SetToResourcesFolder() {
  const std::string resources = KoltResourcesPath();
  // The English.lproj folder serves as the sign that the resources are there. Without it the path
  // stays as it was, and the answer is true either way.
  if (IsFolderText(resources + "/English.lproj")) SetPath((resources + "/").c_str());
  return true;
}

bool CDW_FilePath::SetToBundleResource(const char* resourceName) {
  if (!resourceName || !*resourceName) return false;
  // Built in a temporary, so this path changes only when the resource exists.
  CDW_FilePath resource;
  resource.SetToFolderTextItem(resourceName, KoltResourcesPath().c_str());
  if (!resource.Exists()) return false;
  SetPath(resource.GetPosixText().c_str());
  return true;
}

bool CDW_FilePath::MoveToTrash() {
  FSRef ref;
  // An item that cannot be resolved is refused before anything is moved.
  if (!GetFSRef(ref)) return false;
  // The path goes to the Trash code as data, never through a script or shell.
  return MoveItemToTrash(ref.path) == noErr;
}

bool CDW_FilePath::MakeAliasFile(const CDW_FilePath& aliasPath) const {
  FSRef target, folder;
  // The target must resolve, and so must the folder that will hold the link.
  if (!GetFSRef(target) || !aliasPath.GetParentFSRef(folder)) return false;
  const std::string name = aliasPath.GetFileNameText(false);
  // A link made here points at the item by its absolute path. An item already at the alias path
  // is left alone and the request fails.
  if (FSCreateSymbolicLink(folder, name, target.path, nullptr) != noErr) return false;
  // Success is reported only once the new item is recognized as an alias.
  return aliasPath.IsAlias();
}

bool CDW_FilePath::OpenInFinder() const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  return kolt::platform::OpenUrlWithDesktop(ref.path);
}

// Makes the same call as OpenInFinder, so the desktop decides whether the item is run or shown.
bool CDW_FilePath::LaunchApplication() const {
  FSRef ref;
  if (!GetFSRef(ref)) return false;
  return kolt::platform::OpenUrlWithDesktop(ref.path);
}
