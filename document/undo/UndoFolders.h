// The working folders of the undo history and the autosave:
//   <temporary items>/<program folder>/ru/                 the root shared by every instance
//   ru/<pid>_<start time>/                                 one per running instance
//   ru/<pid>_<start time>/doc<n>/                          one per document of that instance
// The process id leads the instance folder's name; the start time that follows tells a live
// instance from a gone one that had the same process id. Every folder is the user's own (0700).
//
// Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <string>

class CDW_FilePath;

namespace kolt_undo_folders {

// Creates the folder with mode 0700, or accepts an existing real folder (not a link) owned by the
// user, closing it to others. False otherwise.
bool MakePrivateFolder(const std::string& path);
// The "ru" root in the program's working folder, created; false when it cannot be had safely.
bool MakeRootFolder(CDW_FilePath& root);
// This instance's folder name ("<pid>_<start time>", or "<pid>" when the start time is unknown).
// Recomputed in a forked child.
std::string InstanceFolderName();
// Reads a folder name of the root: the leading decimal process id (0 when the name does not start
// with a digit) and, after "_", the start time (0 when absent). False when the name is not of
// either form.
bool ParseInstanceFolderName(const std::string& name, std::int32_t& pid, std::uint64_t& startTime);
// True when the instance folder of that name belongs to a running instance of this program.
bool IsLiveInstanceFolder(const std::string& name);
// The next per-process number for a document folder ("doc<n>").
std::int32_t NextDocumentFolderNumber();

}  // namespace kolt_undo_folders
