// The icon record of buttons, menu items and lists: a size from the size class, a temporary icon
// registration (creator id with type 'TEMP') and either a registered icon or a plain image.
// Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "draw/IconServices.h"

class CDW_FilePath;

struct TDW_Icon {
  // Size classes 0..6: 8, 16, 24, 32, 64, 96, 128 pixels; any other class gives 0 x 0.
  explicit TDW_Icon(int sizeClass = 1);
  ~TDW_Icon() { Release(); }
  TDW_Icon(const TDW_Icon&) = delete;
  TDW_Icon& operator=(const TDW_Icon&) = delete;

  static int SizeOfClass(int sizeClass);

  // Releases the image and the icon, and unregisters the id when one is set.
  void Release();
  // Adopts an icon reference (one reference is taken over).
  bool SetIconRef(IconRef icon);
  // id 0 draws a fresh unique id. name is a file of the application's resources: a name ending in
  // exactly "png" loads the image; any other name is registered as an icon file.
  bool LoadPng(const char* name, std::uint32_t id);
  // Icon resources of "main.rsrc": a resource fork this platform does not have; always false.
  bool LoadFromResourceFile(int resourceId, std::uint32_t id);

  // The image to draw: the plain image, else the registered icon's image; null when neither.
  cairo_surface_t* GetDrawImage() const;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t id = 0;              // registered creator id, 0 when nothing is registered
  IconRef iconRef = nullptr;         // owned reference
  cairo_surface_t* image = nullptr;  // owned
};

// A fresh id: the tick count, read until it differs from the last id handed out (process-wide).
std::uint32_t MakeUniqueIconId();
// The registrations for callers that keep the icon reference themselves (they release it with
// UnregisterIcon); a 0 id draws a fresh one, which the caller does not get back.
bool RegisterIconFile(const char* name, std::uint32_t id, IconRef* iconRef);
bool RegisterIconResource(int resourceId, std::uint32_t id, IconRef* iconRef);
bool UnregisterIcon(std::uint32_t id, IconRef iconRef);
// Draws the icon into the rectangle of a cairo context in its user space, upright: a plain image
// is scaled to the rectangle, a registered icon is centred and scaled down to fit. False when the
// icon has nothing to draw.
bool DrawIconInRect(cairo_t* context, const TDW_Icon& icon, double x, double y, double width, double height);
// A new icon of one colour (0x00BBGGRR), size 16, 32 or 128 (any other size gives 128); the
// caller owns it.
TDW_Icon* CreateColorIcon(std::uint32_t colour, int size);
