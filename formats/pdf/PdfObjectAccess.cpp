/*
 * Reads values out of PoDoFo objects, reporting missing or mistyped ones as null, false or -1.
 * GetPdfEntry, ReadPdfNumberArray and ReadPdfBytes go through ResolvePdfObject and so accept
 * references, while ReadPdfNumber and DecodePdfStream expect an object already resolved. Returned
 * object pointers are not copies, and the caller does not own them.
 */
#include "formats/pdf/PdfObjectAccess.h"

#include <podofo/podofo.h>

#include <cmath>
#include <memory>

namespace {
constexpr int kPdfAccessMaxHops = 8;
}  // namespace

PoDoFo::PdfObject* ResolvePdfObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document) {
  // The hop limit ends reference chains that circle: after eight lookups a further reference gives
  // null.
  for (int hop = 0; object != nullptr && object->IsReference(); ++hop) {
    if (document == nullptr || hop >= kPdfAccessMaxHops) return nullptr;
    object = document->GetObjects().GetObject(object->GetReference());
  }
  return object;
}

PoDoFo::PdfObject* GetPdfEntry(const PoDoFo::PdfObject* dictionary, const char* key,
                               const PoDoFo::PdfMemDocument* document) {
  if (dictionary == nullptr || !dictionary->IsDictionary()) return nullptr;
  PoDoFo::PdfObject* value =
      const_cast<PoDoFo::PdfObject*>(dictionary->GetDictionary().GetKey(PoDoFo::PdfName(key)));
  return ResolvePdfObject(value, document);
}

bool ReadPdfNumber(const PoDoFo::PdfObject* object, double& out) {
  // In PoDoFo IsNumber holds for integers only, so reals are asked for separately; GetReal reads
  // both.
  if (object == nullptr || !(object->IsNumber() || object->IsReal())) return false;
  const double value = object->GetReal();
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

int ReadPdfNumberArray(const PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document, double* out,
                       int capacity) {
  array = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(array), document);
  if (array == nullptr || !array->IsArray()) return -1;
  const PoDoFo::PdfArray& items = array->GetArray();
  const int count = static_cast<int>(items.GetSize());
  for (int i = 0; i < count; ++i) {
    double value = 0;
    const PoDoFo::PdfObject* item = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&items[i]), document);
    if (!ReadPdfNumber(item, value)) return -1;
    // Values beyond the capacity are checked but not stored: five numbers with a capacity of 4
    // store four and return 5. A bad element gives -1, with earlier values perhaps already
    // written.
    if (i < capacity) out[i] = value;
  }
  return count;
}

bool DecodePdfStream(const PoDoFo::PdfObject* object, std::vector<unsigned char>& out) {
  out.clear();
  if (object == nullptr || !object->HasStream()) return false;
  char* buffer = nullptr;
  PoDoFo::pdf_long length = 0;
  object->GetStream()->GetFilteredCopy(&buffer, &length);
  // PoDoFo allocates the copy, so podofo_free releases it, also when assign throws.
  std::unique_ptr<char, void (*)(void*)> owned(buffer, PoDoFo::podofo_free);
  if (buffer != nullptr && length > 0) out.assign(buffer, buffer + length);
  // An empty stream counts as success with no bytes.
  return true;
}

bool ReadPdfBytes(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document,
                  std::vector<unsigned char>& out) {
  object = ResolvePdfObject(object, document);
  out.clear();
  if (object == nullptr) return false;
  if (object->IsString() || object->IsHexString()) {
    const PoDoFo::PdfString& text = object->GetString();
    const char* bytes = text.GetString();
    const PoDoFo::pdf_long length = text.GetLength();
    if (bytes != nullptr && length > 0) out.assign(bytes, bytes + length);
    return true;
  }
  return DecodePdfStream(object, out);
}
