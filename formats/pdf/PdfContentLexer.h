// A fast reader of PDF content-stream tokens straight from the decoded bytes: numbers and names
// become operands of their own types, strings, arrays and dictionaries operands of theirs (their
// contents are never needed by the operators the interpreter knows), inline image data is
// skipped. Reading a page's paths this way avoids the stream-based number parsing of the
// library's general tokenizer, which dominates the import of large drawings.
#pragma once

#include <podofo/podofo.h>

#include <cstddef>
#include <string_view>

class PdfContentLexer {
 public:
  enum class Token { kEnd, kOperand, kKeyword };

  PdfContentLexer(const char* data, std::size_t size) : p_(data), end_(data + size) {}

  // The next token: an operand in `operand`, or a keyword in `keyword` (valid until the next call).
  Token Next(PoDoFo::PdfVariant& operand, std::string_view& keyword);

 private:
  void SkipSpaceAndComments();
  bool ReadNumber(PoDoFo::PdfVariant& operand);
  void ReadName(PoDoFo::PdfVariant& operand);
  void SkipString();
  void SkipHexString();
  // Skips a nested array or dictionary that starts at p_ (after its opening bracket).
  void SkipComposite();
  void SkipInlineImageData();

  const char* p_;
  const char* end_;
};
