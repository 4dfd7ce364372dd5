// ICC profiles carried in the APP2 markers of JPEG files.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Asks the decompressor to keep APP2 markers of up to 65535 bytes; call before reading the header.
void SaveJpegIccMarkers(j_decompress_ptr decompressor);

// Joins the saved "ICC_PROFILE" markers in sequence order into one malloc'ed block that the
// caller frees with free(). False (data null, length 0) when there are none or their sequence
// numbers are missing, duplicated or inconsistent.
bool ReadJpegIccProfile(j_decompress_ptr decompressor, unsigned char** data, std::size_t* length);
