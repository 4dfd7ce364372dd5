// The program's clipboard (the platform pasteboard that CDW_Clipboard reads and writes) kept
// together with the system clipboard. Main thread only.
#pragma once

#include <functional>

// What the program put on its clipboard since the last call goes out to the system clipboard
// (text as text; the flavours private to the program stay inside it, the system clipboard then
// holds no text). Otherwise, when the system clipboard changed since (another program, a text
// field), its text replaces the program's clipboard's content, which is emptied when the system
// clipboard holds no text. Call after writing the program's clipboard and before reading it.
// Nothing without the Qt application.
void SynchronizeClipboard();

// Runs the handler whenever the system clipboard's content changes other than through
// SynchronizeClipboard. One handler per key; a new one for the key replaces the old.
void AddClipboardChangeHandler(const void* key, std::function<void()> handler);
void RemoveClipboardChangeHandler(const void* key);
