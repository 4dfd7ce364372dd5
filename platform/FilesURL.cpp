/*
 * Converts between path text in POSIX, HFS and Windows style, CFURL objects and FSRefs. Text
 * enters through CFURLCreateWithPathText, which brings it to one normalized absolute POSIX path in
 * the object; the getters derive other forms from that path. Creating a URL from text does not
 * check that the item exists; the disk is consulted only when converting to or from an FSRef.
 */
#include "platform/FilesURL.h"

#include <unistd.h>

#include <vector>

namespace {

// A null string and a failed conversion both give an empty string, for which
// CFURLCreateWithPathText returns null.
std::string Utf8FromCFString(CFStringRef string) {
  if (!string) return std::string();
  const CFIndex length = CFStringGetLength(string);
  // The maximum size leaves out the terminating NUL, hence the extra byte.
  const CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return std::string();
  return buffer.data();
}

// Drops "." components and empty ones; ".." is kept as the file system resolves it.
std::string NormalizeAbsolute(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  // "/a/./b/" splits into "", "a", ".", "b" and "", giving "/a/b". A path with nothing left
  // becomes "/".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") out += "/" + part;
    start = slash + 1;
  }
  return out.empty() ? "/" : out;
}

}  // namespace

// The text before the first colon is dropped without comparing it to a volume name. "V:a::b:"
// gives "/a/b", and "V:" gives "/".
std::string PosixPathFromHFS(const std::string& hfsPath) {
  // "Volume:a:b" names /a/b on the one volume of this system; a trailing ":" marks a folder.
  std::string out;
  const std::size_t colon = hfsPath.find(':');
  // Text without a colon is taken as a name in the root, so "a" becomes "/a".
  if (colon == std::string::npos) return "/" + hfsPath;
  std::size_t start = colon + 1;
  while (start < hfsPath.size()) {
    std::size_t next = hfsPath.find(':', start);
    if (next == std::string::npos) next = hfsPath.size();
    if (next > start) {
      out += '/';
      out.append(hfsPath, start, next - start);
    }
    start = next + 1;
  }
  return out.empty() ? "/" : out;
}

std::string ConvertPathText(const std::string& posixPath, CFURLPathStyle style) {
  if (style == kCFURLHFSPathStyle) {
    std::string out = kRootVolumeName;
    std::size_t start = 0;
    while (start <= posixPath.size()) {
      std::size_t slash = posixPath.find('/', start);
      if (slash == std::string::npos) slash = posixPath.size();
      if (slash > start) out += ":" + posixPath.substr(start, slash - start);
      start = slash + 1;
    }
    // The root needs its colon: a bare volume name would be read back by PosixPathFromHFS as an
    // item in the root.
    return posixPath == "/" ? out + ":" : out;
  }
  if (style == kCFURLWindowsPathStyle) {
    // Only the separators change; no drive letter is added.
    std::string out = posixPath;
    for (char& c : out)
      if (c == '/') c = '\\';
    return out;
  }
  return posixPath;
}

CFURLRef CFURLCreateWithPathText(const std::string& path, CFURLPathStyle style, bool isDirectory) {
  if (path.empty()) return nullptr;
  std::string posix;
  if (style == kCFURLHFSPathStyle) {
    posix = PosixPathFromHFS(path);
  } else if (style == kCFURLWindowsPathStyle) {
    posix = path;
    for (char& c : posix)
      if (c == '\\') c = '/';
  } else {
    posix = path;
  }
  // Only POSIX and Windows text can still be relative here, since PosixPathFromHFS starts its
  // result with a slash.
  if (posix.front() != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return nullptr;
    posix = std::string(cwd) + "/" + posix;
  }
  auto* url = new CFURLObject;
  url->path = NormalizeAbsolute(posix);
  // Taken from the caller without a check on disk.
  url->isDirectory = isDirectory;
  return url;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory) {
  return CFURLCreateWithPathText(Utf8FromCFString(path), style, isDirectory);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style) {
  if (!url) return nullptr;
  return CFStringCreateWithCString(nullptr, ConvertPathText(url->path, style).c_str(), kCFStringEncodingUTF8);
}

// The static string gives a null URL something lasting to refer to; otherwise the reference is
// into the object and ends with it.
const std::string& CFURLGetPathText(CFURLRef url) {
  static const std::string empty;
  return url ? url->path : empty;
}

Boolean CFURLHasDirectoryPath(CFURLRef url) { return url && url->isDirectory; }

std::string CFURLGetStringText(CFURLRef url) {
  if (!url) return std::string();
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  // Encodes byte by byte, so a space becomes "%20" and a two-byte UTF-8 character becomes two
  // escapes. The unsigned type keeps the table index from going negative for bytes of 0x80 and
  // above.
  for (unsigned char c : url->path) {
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
  // A folder gets a trailing slash, which the root already has.
  if (url->isDirectory && url->path != "/") out += '/';
  return out;
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  if (!url) return nullptr;
  const std::size_t slash = url->path.rfind('/');
  const std::string name = url->path == "/" ? "/" : url->path.substr(slash + 1);
  return CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  if (!url) return nullptr;
  auto* parent = new CFURLObject;
  const std::size_t slash = url->path.rfind('/');
  // "/a/b" gives "/a", and the root gives itself, so a loop going upwards must stop at "/" on its
  // own.
  parent->path = slash == 0 ? "/" : url->path.substr(0, slash);
  parent->isDirectory = true;
  return parent;
}

// Fails for a URL whose item does not exist, since FSPathMakeRef looks it up.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref) {
  if (!url || !ref) return false;
  return FSPathMakeRef(url->path, ref, nullptr) == noErr;
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* ref) {
  if (!ref || ref->path.empty()) return nullptr;
  bool folder = false;
  FSRef check;
  // The lookup supplies the folder flag as well as the existence check. It does not follow links,
  // so a link to a folder is not marked as a directory.
  if (FSPathMakeRef(ref->path, &check, &folder) != noErr) return nullptr;
  auto* url = new CFURLObject;
  url->path = check.path;
  url->isDirectory = folder;
  return url;
}
