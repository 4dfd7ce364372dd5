// Handing a URL or a file to the desktop's preferred application.
#pragma once

#include <string>

namespace kolt::platform {

// Opens an http, https or file URL, or an absolute path, with `xdg-open` (looked up in PATH).
// The target is passed as one argument without a shell; any other text is refused (false).
// Returns once the opener has started (true) or could not be started (false); it never waits for
// the opened program, and the launcher leaves no zombie process behind. Any thread.
bool OpenUrlWithDesktop(const std::string& urlOrAbsolutePath);

}  // namespace kolt::platform
