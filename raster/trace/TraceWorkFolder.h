// The tracers' working files ("tmp_bmp.bmp", the layer files) live in a folder of the user's
// temporary items that belongs to this user and this process alone (mode 0700, named after the
// process id), so no other user or running copy can read, swap or plant them.
#pragma once

class CDW_FilePath;

// Sets out to name inside that folder, creating the folder when needed. False, out unchanged,
// when the folder cannot be had safely (missing, not a real folder, not the user's own or open
// to others).
bool SetToTraceWorkingFile(const char* name, CDW_FilePath& out);

// Readies path for a fresh output file: an old regular file (or a link) there is deleted, so
// nothing is written through it; a folder, device or pipe there is left alone (the write then
// fails or goes where the caller pointed), never deleted.
void ClearTraceOutputFile(const CDW_FilePath& path);
