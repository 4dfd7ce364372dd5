// Small readers over PoDoFo objects shared by the PDF page interpreter: reference resolution,
// numbers, number arrays and decoded streams. None of them throws for a missing or mistyped
// entry; errors raised inside PoDoFo itself (a damaged stream) still pass on as PdfError.
#pragma once

#include <cstddef>
#include <vector>

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
class PdfDictionary;
}  // namespace PoDoFo

// Follows references (a few hops at most) through the document; the object itself when it is no
// reference, null when a reference leads nowhere or there is no document to resolve it in.
PoDoFo::PdfObject* ResolvePdfObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document);
// The resolved dictionary entry, or null.
PoDoFo::PdfObject* GetPdfEntry(const PoDoFo::PdfObject* dictionary, const char* key,
                               const PoDoFo::PdfMemDocument* document);
// An integer or real that is finite; false for anything else (out unchanged).
bool ReadPdfNumber(const PoDoFo::PdfObject* object, double& out);
// Reads up to `capacity` numbers of an array (resolved); the number of values in the array, or
// -1 when the object is no array or holds something other than numbers.
int ReadPdfNumberArray(const PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document, double* out,
                       int capacity);
// Whether the object has a stream. The stream's bytes are not read for it when the library has
// not read them yet (HasStream would read them whole into memory).
bool PdfHasStream(const PoDoFo::PdfObject* object);
// Whether a stream holds no bytes: by its dictionary's length while the library has not read
// them (a length that is no integer is left to the library to refuse), else by what it read.
bool PdfStreamIsEmpty(const PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document);
// Where the raw bytes of a stream that the library has not read yet lie in the file it was
// loaded from (path): their offset and the length the dictionary gives. False when the library
// holds them already, when the document is encrypted or when the object does not read again
// from the file as a dictionary followed by the keyword stream.
bool LocatePdfStreamInFile(const PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document,
                           const char* path, long long& offset, long long& length);
// The fully decoded bytes of a stream object; false when the object has no stream.
bool DecodePdfStream(const PoDoFo::PdfObject* object, std::vector<unsigned char>& out);
// The bytes of an Indexed lookup or similar table: a decoded stream or a string's bytes.
bool ReadPdfBytes(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document,
                  std::vector<unsigned char>& out);
