// Temporary icon registration in the manner of Icon Services: icons are registered under a
// creator code and type, handed out as reference-counted IconRef values and unregistered by the
// same pair. An icon file is a PNG file or an icns file (its largest PNG-coded member is used).
// Main thread only; the registry itself is guarded so that tests may run anywhere.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

class CDW_FilePath;

struct TDW_IconRecord;
using IconRef = TDW_IconRecord*;
using OSType = std::uint32_t;
using OSStatus = std::int32_t;

constexpr OSType kTemporaryIconType = 0x54454D50;  // 'TEMP'
enum : OSStatus { kIconNoErr = 0, kIconParamErr = -50, kIconNoSuchIconErr = -2582, kIconFileErr = -43 };

// Loads the file and registers it under (creator, type), replacing an earlier registration; on
// success *icon holds a new reference.
OSStatus RegisterIconRefFromFSRef(OSType creator, OSType type, const CDW_FilePath& file, IconRef* icon);
// Drops the registry's reference; references handed out stay valid.
OSStatus UnregisterIconRef(OSType creator, OSType type);
// The registered icon with a new reference, or kIconNoSuchIconErr.
OSStatus GetIconRef(OSType creator, OSType type, IconRef* icon);
// An unregistered icon over a copy of an image surface; null for a null surface.
IconRef CreateIconRefFromImage(cairo_surface_t* image);
OSStatus AcquireIconRef(IconRef icon);
OSStatus ReleaseIconRef(IconRef icon);
// The icon's ARGB32 image (owned by the icon); null for a null icon.
cairo_surface_t* GetIconRefImage(IconRef icon);
// The image of an icns file's largest PNG-coded member, or null; the caller destroys it.
cairo_surface_t* DecodeIcnsImage(const unsigned char* data, std::size_t length);
