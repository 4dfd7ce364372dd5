// A fast reader of PDF content-stream tokens straight from the decoded bytes: numbers and names
// become operands of their own types, strings, arrays and dictionaries operands of theirs (their
// contents are never needed by the operators the interpreter knows). An inline image (BI ... ID
// ... EI) comes as the one keyword BI, its dictionary and data kept for TakeInlineImage. Reading
// a page's paths this way avoids the stream-based number parsing of the library's general
// tokenizer, which dominates the import of large drawings.
#pragma once

#include <podofo/podofo.h>

#include <cstddef>
#include <string>
#include <string_view>

// An inline image as written: the entries between BI and ID (abbreviations as they stand) and
// the data between ID and EI, less the white space that delimits it.
struct PdfInlineImage {
  PoDoFo::PdfDictionary entries;
  std::string data;
};

class PdfContentLexer {
 public:
  enum class Token { kEnd, kOperand, kKeyword };

  PdfContentLexer(const char* data, std::size_t size) : p_(data), end_(data + size) {}

  // The next token: an operand in `operand`, or a keyword in `keyword` (valid until the next call).
  Token Next(PoDoFo::PdfVariant& operand, std::string_view& keyword);
  // After the keyword BI: the image it began. False when its dictionary could not be read.
  bool TakeInlineImage(PdfInlineImage& image);

  // The read position as an offset from `data`, and a move onto other bytes (a buffer that a
  // reader of a stream in pieces refilled), reading on from `position` there.
  std::size_t Position(const char* data) const { return static_cast<std::size_t>(p_ - data); }
  void Rebase(const char* data, std::size_t size, std::size_t position) {
    p_ = data + position;
    end_ = data + size;
  }

 private:
  void SkipSpaceAndComments();
  bool ReadNumber(PoDoFo::PdfVariant& operand);
  void ReadName(PoDoFo::PdfVariant& operand);
  void SkipString();
  void SkipHexString();
  // Skips a nested array or dictionary that starts at p_ (after its opening bracket).
  void SkipComposite();
  // Skips the data after ID, leaving p_ after EI; the data's start and end (before the white
  // space that precedes EI) in the arguments.
  void SkipInlineImageData(const char*& dataStart, const char*& dataEnd);
  // Reads from after BI to after EI.
  void ReadInlineImage();

  const char* p_;
  const char* end_;
  PdfInlineImage inline_;
  bool inlineRead_ = false;
  bool readingInline_ = false;  // between BI and ID, where keywords are only looked for
};
