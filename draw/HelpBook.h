// The help document: a PDF file opened with the desktop's viewer. Main thread only.
#pragma once

class CDW_FilePath;

// Remembers the help document's path; true when the file exists. There is no help-book registry
// on this platform, so a missing file gives false.
bool RegisterHelpBook(const CDW_FilePath& path);
// Opens the registered help document with the desktop's viewer; page and anchor (UTF-8, may be
// null) cannot be addressed inside a PDF and are not used. False when no document is registered,
// it is missing, or no viewer could be started.
bool OpenHelp(const char* page, const char* anchor);
