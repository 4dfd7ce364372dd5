/*
 * Lookups and array reads pass through ResolvePdfObject before a type is checked, so direct and
 * indirect values look the same to callers. The stream functions branch on UnreadFileStream: while
 * the bytes are still in the file, answers come from the dictionary or from reading the file
 * again, and afterwards from the stream the library holds. Order matters to callers:
 * LocatePdfStreamInFile has to come before HasStream, GetStream or DecodePdfStream touch the
 * object, since those make the library load the bytes and locating then returns false. Nothing is
 * kept between calls.
 */
#include "formats/pdf/PdfObjectAccess.h"

#include <podofo/podofo.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {
// Also ends a cycle of references: a chain of eight still resolves, a ninth reference gives null.
constexpr int kPdfAccessMaxHops = 8;
}  // namespace

PoDoFo::PdfObject* ResolvePdfObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document) {
  for (int hop = 0; object != nullptr && object->IsReference(); ++hop) {
    if (document == nullptr || hop >= kPdfAccessMaxHops) return nullptr;
    object = document->GetObjects().GetObject(object->GetReference());
  }
  return object;
}

PoDoFo::PdfObject* GetPdfEntry(const PoDoFo::PdfObject* dictionary, const char* key,
                               const PoDoFo::PdfMemDocument* document) {
  if (dictionary == nullptr || !dictionary->IsDictionary()) return nullptr;
  // GetKey gives null for an absent key, which ResolvePdfObject passes through. The cast only fits
  // the resolver's signature; nothing is modified here.
  PoDoFo::PdfObject* value =
      const_cast<PoDoFo::PdfObject*>(dictionary->GetDictionary().GetKey(PoDoFo::PdfName(key)));
  return ResolvePdfObject(value, document);
}

bool ReadPdfNumber(const PoDoFo::PdfObject* object, double& out) {
  if (object == nullptr || !(object->IsNumber() || object->IsReal())) return false;
  const double value = object->GetReal();
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

// The result can exceed `capacity`: six numbers read with a capacity of 4 fill out[0] to out[3]
// and return 6, so compare the count before trusting it. Items past the capacity must still be
// numbers. On -1 the leading elements of `out` may already be overwritten.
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
    if (i < capacity) out[i] = value;
  }
  return count;
}

namespace {

// Whether the library has read a stream's bytes (or was given them): protected in the library,
// reached through a pointer to the member named by a class of ours.
struct PdfStreamLoadProbe : PoDoFo::PdfObject {
  static bool Loaded(const PoDoFo::PdfObject& object) {
    return (object.*(&PdfStreamLoadProbe::DelayedStreamLoadDone))();
  }
};

// A stream of the file whose bytes the library has not read: they are still where the file has them.
const PoDoFo::PdfParserObject* UnreadFileStream(const PoDoFo::PdfObject* object) {
  // The cast also yields null for a null object and for objects not parsed from a file.
  const auto* parsed = dynamic_cast<const PoDoFo::PdfParserObject*>(object);
  if (parsed == nullptr || !parsed->IsLoadOnDemand() || PdfStreamLoadProbe::Loaded(*parsed)) return nullptr;
  return parsed;
}

}  // namespace

bool PdfHasStream(const PoDoFo::PdfObject* object) {
  if (object == nullptr) return false;
  if (const PoDoFo::PdfParserObject* parsed = UnreadFileStream(object)) return parsed->HasStreamToParse();
  return object->HasStream();
}

bool PdfStreamIsEmpty(const PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document) {
  if (UnreadFileStream(object) != nullptr) {
    // Length may itself be an indirect reference, hence the document.
    const PoDoFo::PdfObject* given = GetPdfEntry(object, "Length", document);
    if (given != nullptr && given->IsNumber()) return given->GetNumber() <= 0;
  }
  return object->GetStream()->GetLength() <= 0;
}

bool LocatePdfStreamInFile(const PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document,
                           const char* path, long long& offset, long long& length) {
  const PoDoFo::PdfParserObject* parsed = UnreadFileStream(object);
  // Encrypted documents are refused because the bytes in the file would still need decrypting.
  if (parsed == nullptr || !parsed->HasStreamToParse() || document == nullptr || document->GetEncrypted() ||
      path == nullptr || parsed->GetOffset() < 0) {
    return false;
  }
  // An integer, as the library wants it; anything else is left to the library's own error.
  const PoDoFo::PdfObject* given = GetPdfEntry(object, "Length", document);
  if (given == nullptr || !given->IsNumber() || given->GetNumber() <= 0) return false;
  try {
    // The object read again from after its "N G obj", as the library read it: a dictionary, then
    // the keyword, then one end of line (CR LF, LF or a lone white-space byte).
    PoDoFo::PdfRefCountedInputDevice device(path, "rb");
    PoDoFo::PdfTokenizer tokenizer(device, PoDoFo::PdfRefCountedBuffer(4096));
    device.Device()->Seek(static_cast<std::streamoff>(parsed->GetOffset()));
    PoDoFo::PdfVariant dictionary;
    tokenizer.GetNextVariant(dictionary, nullptr);
    const char* token = nullptr;
    if (!dictionary.IsDictionary() || !tokenizer.GetNextToken(token) || token == nullptr ||
        std::strncmp(token, "stream", 6) != 0) {
      return false;
    }
    PoDoFo::PdfInputDevice* in = device.Device();
    // The device stands right after the keyword. For CR LF both bytes are consumed, for a lone LF
    // one; taking more would eat the first data byte, taking less would shift the deflate data.
    if (PoDoFo::PdfTokenizer::IsWhitespace(static_cast<char>(in->Look()))) {
      if (in->GetChar() == '\r' && in->Look() == '\n') in->GetChar();
    }
    offset = static_cast<long long>(in->Tell());
    // This is the dictionary's claim, not checked against the file's size, so a reader must cope
    // with the file ending sooner.
    length = static_cast<long long>(given->GetNumber());
    return offset >= 0;
  } catch (const PoDoFo::PdfError&) {
    return false;
  }
}

// An empty stream gives true with `out` empty; false means there is no stream.
bool DecodePdfStream(const PoDoFo::PdfObject* object, std::vector<unsigned char>& out) {
  out.clear();
  if (object == nullptr || !object->HasStream()) return false;
  char* buffer = nullptr;
  PoDoFo::pdf_long length = 0;
  object->GetStream()->GetFilteredCopy(&buffer, &length);
  // The library allocated the buffer, so its own free function must release it, also when the copy
  // below throws.
  std::unique_ptr<char, void (*)(void*)> owned(buffer, PoDoFo::podofo_free);
  if (buffer != nullptr && length > 0) out.assign(buffer, buffer + length);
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
    // Copied by length, since table bytes may include zeros.
    if (bytes != nullptr && length > 0) out.assign(bytes, bytes + length);
    return true;
  }
  return DecodePdfStream(object, out);
}
