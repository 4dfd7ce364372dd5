/*
 * Loads icons from PNG or icns files, or copies them from cairo images, into reference-counted
 * records that hold an ARGB32 surface. Registered records sit in a map keyed by creator and type,
 * and the map owns one reference to each. Unregistering or replacing an entry drops only that
 * reference, so icons still held elsewhere stay valid. A mutex guards the map; the functions that
 * change counts do not lock, which lets the registry code call them while holding it.
 */
#include "draw/IconServices.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "base/CDW_FilePath.h"

struct TDW_IconRecord {
  int references = 1;
  cairo_surface_t* image = nullptr;  // owned, ARGB32
};

namespace {

// Icon files beyond this size are refused rather than read.
constexpr std::size_t kMaxIconFileBytes = 16u << 20;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::pair<OSType, OSType>, IconRef>& Registry() {
  static auto* registry = new std::map<std::pair<OSType, OSType>, IconRef>();
  return *registry;
}

struct MemoryReader {
  const unsigned char* data;
  std::size_t remaining;
};

cairo_status_t ReadFromMemory(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<MemoryReader*>(closure);
  // Cairo expects exactly the requested number of bytes, so a truncated image ends in a read
  // error, not a partial copy.
  if (length > reader->remaining) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data, length);
  reader->data += length;
  reader->remaining -= length;
  return CAIRO_STATUS_SUCCESS;
}

bool IsPng(const unsigned char* data, std::size_t length) {
  // The length test comes first so that memcmp cannot read past a short buffer.
  return length >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// Null for anything cairo cannot read as PNG.
cairo_surface_t* DecodePngBytes(const unsigned char* data, std::size_t length) {
  MemoryReader reader{data, length};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromMemory, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // An error surface is returned in place of null.
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

std::uint32_t ReadBigEndian32(const unsigned char* p) {
  // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
  // Bytes 00 00 01 2C give 300.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Decoded images may come in other pixel formats; painting onto a new, transparent surface gives
// every record ARGB32 and pixels of its own. The source remains the caller's.
cairo_surface_t* CopyToArgb(cairo_surface_t* source) {
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* context = cairo_create(copy);
  cairo_set_source_surface(context, source, 0, 0);
  cairo_paint(context);
  cairo_destroy(context);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(copy);
    return nullptr;
  }
  return copy;
}

cairo_surface_t* LoadIconFile(const CDW_FilePath& file) {
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadFile(file, length));
  if (bytes == nullptr || length > kMaxIconFileBytes) return nullptr;
  if (IsPng(bytes.get(), length)) return DecodePngBytes(bytes.get(), length);
  return DecodeIcnsImage(bytes.get(), length);
}

}  // namespace

cairo_surface_t* DecodeIcnsImage(const unsigned char* data, std::size_t length) {
  if (data == nullptr || length < 8 || std::memcmp(data, "icns", 4) != 0) return nullptr;
  // The declared length may not exceed what was read.
  const std::size_t total = std::min<std::size_t>(ReadBigEndian32(data + 4), length);
  cairo_surface_t* best = nullptr;
  // Entries follow the 8-byte file header of magic and total length.
  std::size_t offset = 8;
  while (offset + 8 <= total) {
    const std::size_t entryLength = ReadBigEndian32(data + offset + 4);
    // An entry's length includes its own 8-byte header. A smaller value such as 0 would stall the
    // loop, and a larger one than the remainder would run past the data: at offset 60 of 100, a
    // length of 50 stops the scan. Images found so far are kept.
    if (entryLength < 8 || entryLength > total - offset) break;
    const unsigned char* payload = data + offset + 8;
    const std::size_t payloadLength = entryLength - 8;
    // Entries in other encodings are skipped.
    if (IsPng(payload, payloadLength)) {
      cairo_surface_t* image = DecodePngBytes(payload, payloadLength);
      if (image != nullptr &&
          (best == nullptr || cairo_image_surface_get_width(image) > cairo_image_surface_get_width(best))) {
        // After the swap image holds the former best, or null, and is released below. Widths 32,
        // 128, 64 leave 128; equal widths keep the earlier one.
        std::swap(image, best);
      }
      if (image != nullptr) cairo_surface_destroy(image);
    }
    offset += entryLength;
  }
  return best;
}

OSStatus RegisterIconRefFromFSRef(OSType creator, OSType type, const CDW_FilePath& file, IconRef* icon) {
  if (icon == nullptr) return kIconParamErr;
  *icon = nullptr;
  // Reading and decoding happen before the lock is taken, so slow file work does not block other
  // users of the registry.
  cairo_surface_t* loaded = LoadIconFile(file);
  if (loaded == nullptr) return kIconFileErr;
  cairo_surface_t* image = CopyToArgb(loaded);
  cairo_surface_destroy(loaded);
  if (image == nullptr) return kIconFileErr;
  auto* record = new TDW_IconRecord{2, image};  // one for the registry, one for the caller
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Indexing inserts a null entry for a new key, so a non-null slot is an earlier registration
  // whose registry reference must be dropped.
  IconRef& slot = Registry()[{creator, type}];
  if (slot != nullptr) ReleaseIconRef(slot);
  slot = record;
  *icon = record;
  return kIconNoErr;
}

OSStatus UnregisterIconRef(OSType creator, OSType type) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find({creator, type});
  if (found == Registry().end()) return kIconNoSuchIconErr;
  // Released before the erase, which invalidates found.
  ReleaseIconRef(found->second);
  Registry().erase(found);
  return kIconNoErr;
}

OSStatus GetIconRef(OSType creator, OSType type, IconRef* icon) {
  if (icon == nullptr) return kIconParamErr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find({creator, type});
  *icon = found != Registry().end() ? found->second : nullptr;
  if (*icon == nullptr) return kIconNoSuchIconErr;
  // This reference is the caller's, to be given back with ReleaseIconRef.
  AcquireIconRef(*icon);
  return kIconNoErr;
}

// The new record is not registered; its single reference belongs to the caller. Later drawing into
// the passed image does not affect it.
IconRef CreateIconRefFromImage(cairo_surface_t* image) {
  if (image == nullptr || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_t* copy = CopyToArgb(image);
  if (copy == nullptr) return nullptr;
  return new TDW_IconRecord{1, copy};
}

// Reference counts are touched on the main thread only (the registry's own changes are locked).
OSStatus AcquireIconRef(IconRef icon) {
  if (icon == nullptr) return kIconParamErr;
  ++icon->references;
  return kIconNoErr;
}

OSStatus ReleaseIconRef(IconRef icon) {
  if (icon == nullptr) return kIconParamErr;
  // The last release frees the image along with the record, so the pointer must not be used
  // afterwards.
  if (--icon->references == 0) {
    cairo_surface_destroy(icon->image);
    delete icon;
  }
  return kIconNoErr;
}

// The surface is borrowed: no reference is added, and it lasts only as long as the record.
cairo_surface_t* GetIconRefImage(IconRef icon) { return icon != nullptr ? icon->image : nullptr; }
