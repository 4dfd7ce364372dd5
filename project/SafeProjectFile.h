// Writes a project file so that a failed or interrupted save never destroys the previous file:
// the XML goes into a new temporary file in the target's folder, which replaces the target by a
// rename only after everything was written and flushed.
//
// The temporary is named ".<target name>.saving-XXXXXX" and carries an exclusive flock from just
// after its creation to its rename, so a save in progress (of this or another running instance) is told
// from the temporary of a save that was killed. A temporary counts as stale when no one holds its
// lock and it has not been written for kStaleSeconds (the grace covers the moment between its
// creation and the lock of the save that made it).
#pragma once

#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"

// The rest of a commit once the temporary is written whole: the flush to disk, the rename over the
// target and the sync of the folder, which may wait long on a busy disk and so may run on another
// thread. Holds the temporary's lock until then; removes the temporary unless Finish succeeded.
class TDW_PendingReplace {
 public:
  TDW_PendingReplace() = default;
  TDW_PendingReplace(TDW_PendingReplace&& other) noexcept;
  TDW_PendingReplace& operator=(TDW_PendingReplace&& other) noexcept;
  TDW_PendingReplace(const TDW_PendingReplace&) = delete;
  TDW_PendingReplace& operator=(const TDW_PendingReplace&) = delete;
  ~TDW_PendingReplace();

  // False, with the target untouched and the temporary removed, when the flush or the rename failed.
  bool Finish();
  const std::string& GetTarget() const { return target_; }

 private:
  friend class TDW_SafeProjectFile;
  void Discard();

  std::string temporary_;
  std::string target_;
  int lockFd_ = -1;
};

class TDW_SafeProjectFile {
 public:
  // The step that failed.
  enum Failure : int {
    kFailureNone = 0,
    kFailureCreate = 1,   // the temporary could not be made in the folder
    kFailureWrite = 2,    // writing or flushing the temporary failed
    kFailureReplace = 3,  // the temporary could not be renamed over the target
  };
  static constexpr int kStaleSeconds = 10;

  TDW_SafeProjectFile() = default;
  TDW_SafeProjectFile(const TDW_SafeProjectFile&) = delete;
  TDW_SafeProjectFile& operator=(const TDW_SafeProjectFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~TDW_SafeProjectFile();

  // Creates the temporary file and opens the writer on it with the default file options (the
  // xml wrapper line is written). False when the folder does not accept a new file.
  bool Begin(const CDW_FilePath& target);
  CDW_XmlWriter& GetWriter() { return writer_; }
  // Closes the writer, flushes the file to disk and renames it over the target (keeping the
  // target's permission bits). False, with the target untouched, when any step failed.
  bool Commit();
  // Closes the writer like Commit and hands the flush and the rename to pending. False, with the
  // temporary removed, when the writing failed.
  bool CloseForReplace(TDW_PendingReplace& pending);

  Failure GetFailure() const { return failure_; }
  // The system's error number of the failed step (0 when it gave none).
  int GetSystemError() const { return systemError_; }

  // True for a name of the temporaries this class makes (".<name>.saving-" and six letters or
  // digits, the name not empty).
  static bool IsTemporaryName(const std::string& name);
  // Removes the stale temporaries of this class in folder: regular files of this user, not links.
  // Answers how many went.
  static int RemoveStaleTemporaries(const std::string& folder);

 private:
  void Fail(Failure failure, int error);
  bool CloseWriter();

  CDW_XmlWriter writer_;
  CDW_FilePath target_;
  std::string temporary_;
  int lockFd_ = -1;
  bool committed_ = false;
  Failure failure_ = kFailureNone;
  int systemError_ = 0;
};

// Why a save failed, in the terms the user is told.
enum class TDW_SaveFailureReason : int {
  kNone = 0,
  kDiskFull,           // no room left on the disk (or the user's quota)
  kFileTooLarge,       // the file is larger than the disk or the system takes
  kFolderNotWritable,  // no new file can be made in the folder (permissions, a read-only disk)
  kFolderMissing,      // the folder is not there
  kFileLocked,         // the folder takes new files but the file there cannot be replaced
  kDiskError,          // any other error the system reported
};

// The reason of a failed step with the system's error number.
TDW_SaveFailureReason ClassifySaveFailure(TDW_SafeProjectFile::Failure failure, int systemError);
