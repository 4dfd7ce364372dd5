// The help of a project: the help-pages block (little-endian: page count u16, block length u32,
// then per page name length u8, name, data length u32, data) and the help files written for a
// reader of the help.
#pragma once

#include <cstddef>
#include <string>

class CDW_FilePath;
class CDW_KoltProjectNotes;

// Serialises the notes' help page files. A file that cannot be opened gets length 0; a page
// whose name is longer than 255 bytes is left out (the block cannot hold its name).
std::string WriteHelpPagesBlock(const CDW_KoltProjectNotes& notes);
// Empties the notes' page list and writes every page of the block into folder under its stored
// name, recording the written files. A name that is empty, "." or "..", or holds a "/" or a NUL
// is not written. False for a block whose counts or lengths run past its end (pages before the
// fault stay written).
bool ReadHelpPagesBlock(const unsigned char* data, std::size_t length, const CDW_FilePath& folder,
                        CDW_KoltProjectNotes& notes);
// Help kind 1: "index.html" with the title as heading and the escaped help text. Help kind 2:
// copies every recorded page file into folder. False for kind 0 or when a file cannot be written.
bool WriteHelpFiles(const CDW_KoltProjectNotes& notes, const CDW_FilePath& folder);
