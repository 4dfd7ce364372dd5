/*
 * Finds the user's standard folders and moves items into the Trash, following the XDG conventions.
 * FSFindFolder turns a domain and a folder type into a path, which the helpers take from the
 * environment, user-dirs.dirs or the password database; an empty string from them means that no
 * folder is known and becomes fnfErr. MoveItemToTrash picks a Trash on the item's own file system,
 * writes the record and then renames the item. Nothing is cached, so a changed environment takes
 * effect at the next call.
 */
#include "platform/SpecialFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// A relative value counts as unset. Results are therefore empty or begin with '/', which
// MakeFolders relies on.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  // A return of 0 with found still null means that the user has no entry. pw_dir points into the
  // local buffer, so it has to be copied into the returned string.
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return std::string();
}

std::string DataHome() {
  std::string d = AbsoluteEnv("XDG_DATA_HOME");
  if (!d.empty()) return d;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string ConfigHome() {
  std::string d = AbsoluteEnv("XDG_CONFIG_HOME");
  if (!d.empty()) return d;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

// An XDG user folder: the variable, else its line in user-dirs.dirs ("$HOME/..." or absolute),
// else $HOME/fallback.
std::string UserFolder(const char* key, const char* fallback) {
  std::string value = AbsoluteEnv(key);
  if (!value.empty()) return value;
  const std::string home = HomeFolder();
  // If the file is missing, the loop does not run and the fallback is used.
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = std::string(key) + "=\"";
  while (std::getline(in, line)) {
    // line.back() is reached only after the prefix has matched, so the line cannot be empty there.
    if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"') continue;
    std::string v = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // "$HOME" is 5 characters long, so the slash is kept: "$HOME/Desk" with home "/home/u" becomes
    // "/home/u/Desk". The loop goes on after a match, so the last usable line wins; values of
    // another form are ignored.
    if (v.compare(0, 6, "$HOME/") == 0 && !home.empty()) value = home + v.substr(5);
    else if (!v.empty() && v[0] == '/') value = v;
  }
  if (!value.empty()) return value;
  return home.empty() ? std::string() : home + "/" + fallback;
}

OSErr MakeFolders(const std::string& path) {
  std::string partial;
  // Starting at 1 passes over the leading slash: "/a/b" makes "/a", then "/a/b".
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
    start = slash + 1;
  }
  struct stat st;
  // mkdir also reports EEXIST for a plain file, so the end result is checked. stat follows links,
  // so a link to a folder is accepted here.
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  return S_ISDIR(st.st_mode) ? noErr : dirNFErr;
}

// A folder only this user can use: a real folder (no link), owned by the user, closed to others.
bool IsPrivateFolder(const std::string& path) {
  // lstat looks at the link itself, which then fails S_ISDIR. The mask 077 covers group and
  // others: mode 0700 passes, 0750 does not.
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

OSErr TemporaryFolder(bool create, std::string& path) {
  const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty() && IsPrivateFolder(runtime)) {
    path = runtime + "/koltbeam";
  } else {
    std::string tmp = AbsoluteEnv("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    // The user id keeps the folders of several users apart in a shared place.
    path = tmp + "/koltbeam-" + std::to_string(getuid());
  }
  // Only the last level is made. EEXIST says nothing about whose folder it is, so the check at the
  // end runs in either case.
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
  struct stat st;
  // Reports a missing folder with its own error; IsPrivateFolder alone could only answer no, which
  // becomes permErr.
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  return IsPrivateFolder(path) ? noErr : permErr;
}

std::string PercentEncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned char so that bytes from 0x80 up give a table index of 8 to 15, not a
  // negative one. A space becomes %20 and '%' itself %25, while slashes stay.
  for (unsigned char c : path) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The top folder of the file system that holds path (the highest parent on the same device).
std::string MountTop(const std::string& path, dev_t device) {
  // path must be absolute, or rfind would find no slash. With a disk mounted at /mnt/disk,
  // "/mnt/disk/a/b" climbs to "/mnt/disk" and stops, because /mnt is on another device. If even
  // the first parent is on another device, path itself comes back.
  std::string top = path;
  while (top != "/") {
    const std::size_t slash = top.rfind('/');
    const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    top = parent;
  }
  return top;
}

// The Trash folder for an item on the given device, made when missing.
OSErr TrashFor(dev_t device, const std::string& itemPath, std::string& trash) {
  const std::string data = DataHome();
  if (data.empty()) return fnfErr;
  // Made first so that stat has a folder to compare. A failure here is not final: it only leads to
  // the Trash at the top of the item's file system.
  OSErr err = MakeFolders(data);
  struct stat st;
  // The device must match because a rename cannot cross file systems.
  if (err == noErr && stat(data.c_str(), &st) == 0 && st.st_dev == device) {
    trash = data + "/Trash";
  } else {
    const std::string top = MountTop(itemPath, device);
    // "/" is turned into an empty string to avoid a double slash. User 1000 on /mnt/disk gets
    // "/mnt/disk/.Trash-1000".
    trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(getuid());
  }
  err = MakeFolders(trash + "/files");
  if (err == noErr) err = MakeFolders(trash + "/info");
  // The check that follows is milder for the Trash in the data folder: it may be readable by
  // others, but must still be a real folder of this user. A ".Trash-" folder must be closed to
  // others as well.
  if (err != noErr) return err;
  // A trash folder that is a link or someone else's is not used.
  return IsPrivateFolder(trash) || (trash == data + "/Trash" && lstat(trash.c_str(), &st) == 0 &&
                                    S_ISDIR(st.st_mode) && st.st_uid == getuid())
             ? noErr
             : permErr;
}

// The number goes before the last extension: "photo.png" becomes "photo.2.png" at attempt 1 and
// "photo.3.png" at attempt 2. A name with no dot, or only a leading one, gets it at the end, as in
// ".profile.2".
std::string TrashName(const std::string& name, int attempt) {
  if (attempt == 0) return name;
  const std::size_t dot = name.rfind('.');
  const std::string suffix = "." + std::to_string(attempt + 1);
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

OSErr FSFindFolder(short domain, OSType folderType, bool createFolder, FSRef* ref) {
  if (!ref) return paramErr;
  std::string path;
  if (domain == kUserDomain) {
    if (folderType == kTemporaryFolderType) {
      const OSErr err = TemporaryFolder(createFolder, path);
      if (err != noErr) return err;
    } else if (folderType == kDesktopFolderType) {
      path = UserFolder("XDG_DESKTOP_DIR", "Desktop");
    } else if (folderType == kDocumentsFolderType) {
      path = UserFolder("XDG_DOCUMENTS_DIR", "Documents");
    } else if (folderType == kApplicationSupportFolderType) {
      path = DataHome();
    } else if (folderType == kPreferencesFolderType) {
      path = ConfigHome();
    } else if (folderType == kTrashFolderType) {
      // This is the Trash of the data folder only; those on other file systems are reached through
      // MoveItemToTrash.
      path = DataHome().empty() ? std::string() : DataHome() + "/Trash";
    }
    // Also catches folder types that none of the branches above knows.
    if (path.empty()) return fnfErr;
    if (createFolder) {
      const OSErr err = MakeFolders(path);
      if (err != noErr) return err;
    }
  } else if (domain == kLocalDomain || domain == kSystemDomain) {
    // These shared folders are not created, whatever createFolder says.
    if (folderType != kApplicationSupportFolderType) return fnfErr;
    path = domain == kLocalDomain ? "/usr/local/share" : "/usr/share";
  } else {
    return fnfErr;
  }
  return FSPathMakeRef(path, ref, nullptr);
}

OSErr MoveItemToTrash(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') return paramErr;
  FSRef item;
  OSErr err = FSPathMakeRef(absolutePath, &item, nullptr);
  if (err != noErr) return err;
  // The root cannot be moved, and its name after the last slash would be empty.
  if (item.path == "/") return paramErr;
  struct stat st;
  // lstat, so that a link is judged by the file system it lies on, not by that of its target.
  if (lstat(item.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  std::string trash;
  err = TrashFor(st.st_dev, item.path, trash);
  if (err != noErr) return err;
  const std::string name = item.path.substr(item.path.rfind('/') + 1);

  char date[32];
  const std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  // Path holds the place the item came from, for putting it back; the date is in local time.
  const std::string record = "[Trash Info]\nPath=" + PercentEncodePath(item.path) + "\nDeletionDate=" + date + "\n";

  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string trashName = TrashName(name, attempt);
    const std::string infoPath = trash + "/info/" + trashName + ".trashinfo";
    // The record is made exclusively first: it claims the name in the Trash.
    const int fd = open(infoPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Another item already holds this name, so the next number is tried.
      if (errno == EEXIST) continue;
      return OSErrFromErrno(errno);
    }
    const bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    // close stands first so that it runs even after a short write. The record is then removed, as
    // it would describe an item that never arrived.
    if (close(fd) != 0 || !written) {
      unlink(infoPath.c_str());
      return ioErr;
    }
    const std::string target = trash + "/files/" + trashName;
    // RENAME_NOREPLACE covers a file that lies in the Trash without a record: the call fails with
    // EEXIST instead of overwriting it, and the next name is tried.
    if (renameat2(AT_FDCWD, item.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return noErr;
    // Saved before unlink, which may change errno.
    const int error = errno;
    unlink(infoPath.c_str());
    if (error != EEXIST) return OSErrFromErrno(error);
  }
  return dupFNErr;
}

bool GetProcessExecutablePath(std::string& path) {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return false;
  // readlink adds no terminating zero, so the length comes from its result.
  path.assign(buffer, static_cast<std::size_t>(n));
  return true;
}
