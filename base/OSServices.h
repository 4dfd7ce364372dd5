// Small services of the operating system.
#pragma once

#include <sys/types.h>

class CDW_String;

// Opens a web or file URL (or an absolute path) in the user's preferred application. The text is
// made valid UTF-8 first. False when it is not such a target or no opener could be started; whether
// the application accepted it is not known.
bool OpenURL(const CDW_String& url);
pid_t GetParentProcessId();
