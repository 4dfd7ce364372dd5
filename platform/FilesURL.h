// File URLs in the CoreFoundation style: a reference-counted path with a folder marking and the
// conversions between path styles. Only file URLs are made here.
#pragma once

#include <string>

#include "platform/CoreFoundation.h"
#include "platform/Files.h"

using CFURLPathStyle = int;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0, kCFURLHFSPathStyle = 1, kCFURLWindowsPathStyle = 2 };

struct CFURLObject : CFObject {
  std::string path;  // absolute POSIX path, no trailing "/" except for "/"
  bool isDirectory = false;
};
using CFURLRef = const CFURLObject*;

// The name of the one volume of this system in HFS paths ("<volume>:folder:file").
inline constexpr const char* kRootVolumeName = "Root";

// A file URL for the path in the given style; a relative POSIX path is taken from the current
// folder. Null for an empty path.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory);
// The same from UTF-8 text.
CFURLRef CFURLCreateWithPathText(const std::string& path, CFURLPathStyle style, bool isDirectory);
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);
// The URL's POSIX path as UTF-8 (no trailing "/").
const std::string& CFURLGetPathText(CFURLRef url);
Boolean CFURLHasDirectoryPath(CFURLRef url);
// "file://" and the path with every byte outside the unreserved set percent-encoded.
std::string CFURLGetStringText(CFURLRef url);
CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url);
// The reference of the item the URL names; false when nothing is there.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* ref);

// Path conversions behind the URL layer.
std::string ConvertPathText(const std::string& posixPath, CFURLPathStyle style);
std::string PosixPathFromHFS(const std::string& hfsPath);
