// The system's special folders and the Trash on a freedesktop.org desktop.
//
// User domain: Desktop and Documents from the XDG user folders ($XDG_CONFIG_HOME/user-dirs.dirs or
// the XDG_*_DIR variables, else $HOME/Desktop and $HOME/Documents), Application Support is
// $XDG_DATA_HOME, Preferences is $XDG_CONFIG_HOME, the Trash is $XDG_DATA_HOME/Trash. The
// temporary-items folder is private to the user: "$XDG_RUNTIME_DIR/koltbeam" when that runtime
// folder is usable, else "<$TMPDIR or /tmp>/koltbeam-<uid>"; it is made with mode 0700 and refused
// unless it is a real folder owned by the user and closed to others. Local and system domains are
// /usr/local/share and /usr/share (never created). Folders made here get mode 0700.
#pragma once

#include <string>

#include "platform/Files.h"

inline constexpr short kSystemDomain = -32766;
inline constexpr short kLocalDomain = -32765;
inline constexpr short kNetworkDomain = -32764;
inline constexpr short kUserDomain = -32763;
inline constexpr short kClassicDomain = -32762;

constexpr OSType FourCharCode(const char (&code)[5]) {
  return static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<OSType>(static_cast<unsigned char>(code[3]));
}
inline constexpr OSType kDesktopFolderType = FourCharCode("desk");
inline constexpr OSType kDocumentsFolderType = FourCharCode("docs");
inline constexpr OSType kApplicationSupportFolderType = FourCharCode("asup");
inline constexpr OSType kPreferencesFolderType = FourCharCode("pref");
inline constexpr OSType kTemporaryFolderType = FourCharCode("temp");
inline constexpr OSType kTrashFolderType = FourCharCode("trsh");

// The folder of that type in the domain; created (with its missing parents) when createFolder is
// set and the domain is the user's. fnfErr for an unknown type or a missing folder, permErr for a
// temporary folder that is not safely the user's own.
OSErr FSFindFolder(short domain, OSType folderType, bool createFolder, FSRef* ref);

// Moves the item (absolute path, not followed when it is a link) to the Trash of its file system:
// the user's Trash when it is on the same one, else "<top folder>/.Trash-<uid>". Writes the
// ".trashinfo" record first and removes it again when the move fails.
OSErr MoveItemToTrash(const std::string& absolutePath);

// The running program's executable file, links resolved; false when it cannot be read.
bool GetProcessExecutablePath(std::string& path);
