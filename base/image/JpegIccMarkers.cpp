/*
 * Collects an ICC profile that a JPEG file splits over several APP2 markers. SaveJpegIccMarkers
 * has to run before the header is read, or the marker list that ReadJpegIccProfile walks holds
 * none of them.
 */
#include "base/image/JpegIccMarkers.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr unsigned kIccHeaderLength = 14;  // "ICC_PROFILE\0", sequence number, marker count

bool IsIccMarker(const jpeg_saved_marker_ptr marker) {
  // The length test comes first so that bytes 0 to 13 exist; the 12 compared bytes include the
  // terminating zero.
  return marker->marker == kIccMarker && marker->data_length >= kIccHeaderLength &&
         std::memcmp(marker->data, "ICC_PROFILE", 12) == 0;
}

}  // namespace

void SaveJpegIccMarkers(j_decompress_ptr decompressor) { jpeg_save_markers(decompressor, kIccMarker, 0xFFFF); }

bool ReadJpegIccProfile(j_decompress_ptr decompressor, unsigned char** data, std::size_t* length) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (!decompressor || !data || !length) return false;

  // Sequence numbers are 1..count with count at most 255.
  unsigned count = 0;
  bool seen[256] = {};
  std::size_t sizes[256] = {};
  const JOCTET* payloads[256] = {};
  for (jpeg_saved_marker_ptr marker = decompressor->marker_list; marker; marker = marker->next) {
    if (!IsIccMarker(marker)) continue;
    const unsigned sequence = marker->data[12];
    const unsigned markers = marker->data[13];
    if (count == 0) count = markers;
    // A marker count of 0 fails here too, as no sequence number fits it. The limits keep the index
    // within the 256 entries.
    if (markers != count || sequence == 0 || sequence > count || seen[sequence]) return false;
    seen[sequence] = true;
    sizes[sequence] = marker->data_length - kIccHeaderLength;
    payloads[sequence] = marker->data + kIccHeaderLength;
  }
  if (count == 0) return false;
  std::size_t total = 0;
  for (unsigned i = 1; i <= count; ++i) {
    // With a count of 3, markers 1 and 3 alone are rejected rather than joined with a gap.
    if (!seen[i]) return false;
    total += sizes[i];
  }
  if (total == 0) return false;
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return false;
  std::size_t offset = 0;
  for (unsigned i = 1; i <= count; ++i) {
    std::memcpy(block + offset, payloads[i], sizes[i]);
    offset += sizes[i];
  }
  *data = block;
  *length = total;
  return true;
}
