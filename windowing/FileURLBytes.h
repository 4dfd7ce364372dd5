// File URLs from their encoded text, as dropped files carry them.
#pragma once

#include <cstdint>

#include "platform/FilesURL.h"

// The file URL the bytes spell ("file:///path" or "file://localhost/path", percent-escapes decoded,
// query and fragment ignored); the caller releases it. Only UTF-8 (or ASCII) bytes are read, and
// only file URLs are made: null for another scheme, another host, a relative or empty path, an
// escaped NUL, or bytes that are no URL. The base URL is not consulted.
CFURLRef CFURLCreateWithBytes(CFAllocatorRef allocator, const std::uint8_t* bytes, CFIndex length,
                              CFStringEncoding encoding, CFURLRef baseURL);
