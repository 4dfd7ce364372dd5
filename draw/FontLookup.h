// Font files found through fontconfig by family and style. Thread-safe.
#pragma once

#include <cairo.h>

#include <string>

struct TDW_FontFile {
  std::string path;    // the font file
  int index = 0;       // face index inside the file
  std::string family;  // the family fontconfig chose (may differ from the one asked for)
};

// The best match for the family with bold and italic as asked (fontconfig substitutes a similar
// family when the one asked for is missing). False when fontconfig finds no file at all.
bool FindFontFile(const char* family, bool bold, bool italic, TDW_FontFile& out);
// A cairo font face for that file, with a reference for the caller (cairo_font_face_destroy); faces
// are cached per family and style. Null when no font is found.
cairo_font_face_t* AcquireFontFace(const char* family, bool bold, bool italic);
// A cairo font face over one face of a font file, for the caller to destroy; null on failure.
cairo_font_face_t* CreateFontFaceFromFile(const char* path, int index);
// The font options the program draws text with: grey antialiasing, no hinting, unhinted metrics,
// so that text looks the same on every machine with the same font files.
void ApplyTextRenderingOptions(cairo_t* context);
