// One item of the file system (file, folder, alias file or bundle) named by its UTF-8 path text,
// with every file operation of the program. Nothing throws: operations return true for success,
// and those that talk to the file system record the system's error code in LastFileError.
//
// Path text: normally a POSIX path ('/home/x/file.ext'); a folder may carry one trailing "/". A text
// that is not empty, holds ":" and holds neither "/" nor "://" is an HFS path ('disk:folder:file').
// An empty path names nothing: every query on it answers false or empty.
//
// Alias files of this system are symbolic links. Not thread-safe beyond one path per thread;
// LastFileError and ProgramFolderName are process-wide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "platform/CoreFoundation.h"
#include "platform/Files.h"
#include "platform/FilesURL.h"

class FilePathList;

// Options for creating a file. The type and creator codes are kept for callers; this system does
// not write them.
struct TDW_FileCreateInfo {
  OSType fileType;
  OSType creator;
  std::uint8_t invisible;
  std::uint8_t locked;
};
// Both codes '????', both flags off.
void InitFileCreateInfo(TDW_FileCreateInfo& info);

// What the program's download code carries with a path; this class only stores, copies and frees it.
struct TDW_DownloadInfo {
  std::int32_t number = 0;
  std::unique_ptr<CDW_String> firstText, secondText, thirdText;
  std::unique_ptr<std::vector<CDW_String>> texts;

  TDW_DownloadInfo() = default;
  TDW_DownloadInfo(const TDW_DownloadInfo& other) { Assign(other); }
  TDW_DownloadInfo& operator=(const TDW_DownloadInfo& other) { return Assign(other); }
  // Deep copy; a member missing in other leaves this one's as it was.
  TDW_DownloadInfo& Assign(const TDW_DownloadInfo& other);
};

enum : int { kPathStylePOSIX = 0, kPathStyleHFS = 1, kPathStyleWindows = 2 };

// The OS error recorded by the last recording file operation (see GetLastFileError).
extern std::int16_t LastFileError;
int GetLastFileError();

// The name of the program's working folder inside the user's temporary-items folder.
extern CDW_String ProgramFolderName;
// Stores the name and creates that folder in the temporary-items folder; the creation's success.
bool SetProgramFolderName(const char* name);

// The path style rule: not empty, holds ":" and neither "/" nor "://".
bool IsHFSPathText(const std::string& text);

// Removes every trailing "/" and "\" and appends one "/"; an empty text stays empty (false).
bool AppendPathSeparator(std::string& text);

class CDW_FilePath {
 public:
  CDW_FilePath(const char* path = nullptr);  // NOLINT(google-explicit-constructor): texts convert
  CDW_FilePath(const CDW_FilePath& other);
  explicit CDW_FilePath(CFURLRef url);
  explicit CDW_FilePath(const FSRef& ref);
  ~CDW_FilePath();
  CDW_FilePath& operator=(const CDW_FilePath& other) { return Assign(other); }

  // Owners' fields, carried along with the path; no file operation reads them.
  std::uint8_t flag = 0;
  std::int32_t kind = 0;
  std::unique_ptr<CDW_FilePath> linkedPath;
  std::unique_ptr<CDW_String> firstText;
  std::unique_ptr<CDW_String> secondText;
  std::unique_ptr<TDW_DownloadInfo> downloadInfo;

  // Text and conversions.
  // Copies kind, path text and each optional member present in other (deeply).
  CDW_FilePath& Assign(const CDW_FilePath& other);
  void SetPath(const char* path);  // null empties the path
  void SetFromCFString(CFStringRef string);
  void SetFromCFURL(CFURLRef url);       // a folder URL gets a trailing "/"; null changes nothing
  void SetFromFSRef(const FSRef& ref);   // the item itself; a folder gets a trailing "/"
  std::string GetPathText(int style = kPathStylePOSIX) const;
  const std::string& GetPosixText() const { return path_; }
  bool GetPath(CDW_String& out) const;
  void EnsureTrailingSeparator();
  CFURLRef CreateCFURL() const;  // new reference, the caller releases it; null for the empty path
  // Resolves the path to the item it names; false (and an empty reference) when nothing is there.
  bool GetFSRef(FSRef& ref) const;
  FSSpec GetFSSpec() const;  // all zero when the item does not exist

  // Names and related paths.
  std::string GetFileNameText(bool withoutExtension = false) const;
  bool GetFileName(CDW_String& out, bool withoutExtension = false) const;
  std::string GetExtensionText(bool withDot) const;
  bool GetExtension(CDW_String& out) const;
  void SetExtension(const char* extensionWithDot);
  std::string GetParentPathText(bool withSeparator = false) const;
  bool GetParentFolder(CDW_FilePath& parent) const;
  bool GetParentFSRef(FSRef& ref) const;
  // Called on the path of the file that will hold the reference: target relative to its folder.
  std::string GetRelativePathText(const CDW_FilePath& target) const;
  bool SetToFolderItem(const char* name, const CDW_FilePath& folder);
  bool SetToFolderTextItem(const char* name, const char* folderText);
  bool SetToFolderRefItem(const char* name, const FSRef& folder);
  void ReplaceFileName(const char* name);
  bool IsSame(const CDW_FilePath& other) const;
  bool IsDifferent(const CDW_FilePath& other) const { return !IsSame(other); }

  // Existence and kind.
  bool Exists() const;
  bool CheckExists() const { return Exists(); }
  bool IsFolder() const;
  bool IsAlias() const;
  bool ResolveAlias(CDW_FilePath& target) const;
  bool IsKindOneOrTwo() const { return kind == 1 || kind == 2; }

  // The temporary working folder.
  bool SetToTemporaryItem(const char* name, bool inProgramFolder);

  // Listing: appends one new path per item inside the folder (an alias to a folder is followed).
  bool ListFolder(FilePathList& list) const;

  // Changing the file system.
  bool CreateFile(const TDW_FileCreateInfo* info, bool replace);
  bool CreateFolder();
  bool DeleteFile(bool unlinkWhenBusy);
  bool DeleteFolder(bool withContents);
  // False when an entry could not be deleted; the remaining entries are still tried.
  bool DeleteContents(bool recursive);
  // Fails (dupFNErr recorded) when an item of the new name exists: never deletes another item.
  bool Rename(const char* newName);
  bool MoveTo(const CDW_FilePath& destination, bool replace);
  bool CopyTo(const CDW_FilePath& destinationFolder, const char* newName, bool replace,
              CDW_FilePath* copy) const;

  // Streams.
  bool OpenStream(std::fstream& stream, std::ios_base::openmode mode) const;

  // Special folders of the user and the application (a folder is created when it is missing).
  // Domain index: 0 system, 1 local, 2 user, 3 network, 4 classic; any other value means user.
  bool SetToDesktop();
  bool SetToDesktopItem(const char* name);
  bool SetToApplicationSupport(int domainIndex);
  bool SetToApplicationSupportItem(const char* name, int domainIndex);
  bool SetToSpecialFolderItem(const char* name, OSType folderType, int domainIndex);
  bool SetToApplicationBundle();
  bool SetToApplicationFolder();
  bool SetToApplicationSiblingItem(const char* name, bool fromProcess);
  bool SetToResourcesFolder();
  bool SetToBundleResource(const char* resourceName);

  // Desktop services; each needs the item to exist.
  bool MoveToTrash();
  bool MakeAliasFile(const CDW_FilePath& aliasPath) const;
  bool OpenInFinder() const;
  bool LaunchApplication() const;

 private:
  std::string path_;
};

// Whole files and streams.
FILE* OpenFile(const CDW_FilePath& path, const char* mode);
// A new[] array holding the whole file (non-null and length 0 for an empty file); null when the
// file cannot be opened or read. The caller deletes it with delete[].
unsigned char* ReadFile(const CDW_FilePath& path, std::size_t& length);
bool WriteFile(const CDW_FilePath& path, const void* data, std::size_t length, bool replace);

// File attributes on references.
bool SetFileLocked(const FSRef& ref, bool locked);
bool SetFileInvisible(const FSRef& ref, bool invisible);
FSSpec GetFSSpecFromFSRef(const FSRef& ref);
// Creates an empty file named by the URL's last component in the folder named by the rest.
bool CreateFileInFolder(FSRef& ref, CFURLRef url);
// Replaces the extension of a length-prefixed name (at most 255 bytes); see the file for the rules.
void ReplaceNameExtension(unsigned char* name, const char* extension);

// Where the application is, looked up on first use and kept.
bool GetApplicationFSRef(FSRef& ref);

#include "base/FilePathList.h"
