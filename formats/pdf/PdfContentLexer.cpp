/*
 * Splits content-stream bytes into operands and keywords with one cursor, p_, that moves towards
 * end_. Next skips white space and comments, picks a reader by the first byte and returns one
 * token; the helpers leave p_ just past what they took. The keyword BI makes Next call
 * ReadInlineImage, which calls Next again for the dictionary with readingInline_ set and keeps the
 * result in inline_ for TakeInlineImage. The bytes stay the caller's and have to outlive the
 * reading, unless Rebase moves the cursor to others.
 */
#include "formats/pdf/PdfContentLexer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool LexerIsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool LexerIsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

bool LexerIsRegular(char c) { return !LexerIsSpace(c) && !LexerIsDelimiter(c); }

int LexerHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Powers of ten up to 1e22 are exact as doubles, so dividing by them in ReadNumber brings in no
// error from the divisor.
constexpr double kLexerPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

void PdfContentLexer::SkipSpaceAndComments() {
  while (p_ < end_) {
    if (LexerIsSpace(*p_)) {
      ++p_;
    } else if (*p_ == '%') {
      while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
    } else {
      return;
    }
  }
}

// Moves p_ only on success, so that Next can read the same bytes as a keyword. For -.002 the two
// zeros raise fraction but not digits, leaving mantissa 2 and fraction 3, and 2 / 1000 negated
// gives -0.002.
bool PdfContentLexer::ReadNumber(PoDoFo::PdfVariant& operand) {
  const char* start = p_;
  const char* q = p_;
  bool negative = false;
  if (q < end_ && (*q == '+' || *q == '-')) negative = *q++ == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  bool point = false, sawDigit = false;
  for (; q < end_; ++q) {
    if (*q >= '0' && *q <= '9') {
      sawDigit = true;
      // Leading zeros cost no precision.
      if (mantissa != 0 || *q != '0') ++digits;
      // Eighteen digits fit a signed 64-bit integer, so neither the cast nor the negation below
      // overflows; from the nineteenth on digits are only counted, which sends the number to
      // strtod.
      if (digits <= 18) mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
      if (point && digits <= 18) ++fraction;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point has no digit, and 12abc or 1.2.3 goes on with a regular byte; both are
  // left for the keyword branch of Next.
  if (!sawDigit || (q < end_ && LexerIsRegular(*q))) return false;
  p_ = q;
  if (digits > 18 || fraction > 22) {
    // Rare long numbers: the C library reads them exactly.
    const std::string text(start, q);
    operand = PoDoFo::PdfVariant(std::strtod(text.c_str(), nullptr));
    return true;
  }
  if (!point) {
    const auto value = static_cast<PoDoFo::pdf_int64>(mantissa);
    operand = PoDoFo::PdfVariant(negative ? -value : value);
    return true;
  }
  const double value = static_cast<double>(mantissa) / kLexerPowersOfTen[fraction];
  operand = PoDoFo::PdfVariant(negative ? -value : value);
  return true;
}

void PdfContentLexer::ReadName(PoDoFo::PdfVariant& operand) {
  ++p_;  // the slash
  std::string name;
  while (p_ < end_ && LexerIsRegular(*p_)) {
    // An escape such as #41 becomes the single byte A; a # without two hex digits after it stays
    // as it is.
    if (*p_ == '#' && end_ - p_ >= 3 && LexerHexValue(p_[1]) >= 0 && LexerHexValue(p_[2]) >= 0) {
      name += static_cast<char>(LexerHexValue(p_[1]) * 16 + LexerHexValue(p_[2]));
      p_ += 3;
    } else {
      name += *p_++;
    }
  }
  operand = PoDoFo::PdfVariant(PoDoFo::PdfName(name));
}

void PdfContentLexer::SkipString() {
  ++p_;  // the opening parenthesis
  int depth = 1;
  while (p_ < end_ && depth > 0) {
    const char c = *p_++;
    // The byte after a backslash is passed unseen, so an escaped parenthesis does not change the
    // depth.
    if (c == '\\') {
      if (p_ < end_) ++p_;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    }
  }
}

void PdfContentLexer::SkipHexString() {
  ++p_;
  while (p_ < end_ && *p_ != '>') ++p_;
  if (p_ < end_) ++p_;
}

void PdfContentLexer::SkipComposite() {
  // Brackets and double angle brackets nest in one counter; strings and comments inside are
  // skipped whole so that their brackets do not count. Iterative: depth costs no stack.
  long depth = 1;
  while (p_ < end_ && depth > 0) {
    const char c = *p_;
    if (c == '[') {
      ++depth, ++p_;
    } else if (c == ']') {
      --depth, ++p_;
    } else if (c == '<' && p_ + 1 < end_ && p_[1] == '<') {
      ++depth, p_ += 2;
    } else if (c == '>' && p_ + 1 < end_ && p_[1] == '>') {
      --depth, p_ += 2;
    } else if (c == '(') {
      SkipString();
    } else if (c == '<') {
      SkipHexString();
    } else if (c == '%') {
      // The call starts at the percent sign and so moves p_, as each branch must for the loop to
      // end.
      SkipSpaceAndComments();
    } else {
      ++p_;
    }
  }
}

void PdfContentLexer::SkipInlineImageData(const char*& dataStart, const char*& dataEnd) {
  // One white-space character follows ID; the data ends at EI standing between white space.
  if (p_ < end_) ++p_;
  dataStart = p_;
  for (; p_ + 1 < end_; ++p_) {
    if (p_[0] == 'E' && p_[1] == 'I' && LexerIsSpace(p_[-1]) && (p_ + 2 == end_ || LexerIsSpace(p_[2]))) {
      // Drops the one white-space byte before EI, so ID abc EI gives abc. When EI follows at once
      // the data is empty, and its end must not fall before its start.
      dataEnd = p_ > dataStart ? p_ - 1 : p_;
      p_ += 2;
      return;
    }
  }
  p_ = end_;
  dataEnd = end_;
}

void PdfContentLexer::ReadInlineImage() {
  // Clearing first means that a failed read cannot hand over the previous image.
  inline_.entries.Clear();
  inline_.data.clear();
  inlineRead_ = false;
  // The dictionary's tokens up to ID, read as any others so that a string or an array holding
  // "ID" does not end it; then the library reads the entries whole.
  const char* entriesStart = p_;
  const char* entriesEnd = end_;
  PoDoFo::PdfVariant operand;
  std::string_view keyword;
  // While this is set Next returns keywords at once, so ID arrives before its data is skipped and
  // a second BI does not recurse.
  readingInline_ = true;
  for (Token token; (token = Next(operand, keyword)) != Token::kEnd;) {
    if (token == Token::kKeyword && keyword == "ID") {
      // The view points into the buffer itself, so its start marks where the entries end.
      entriesEnd = keyword.data();
      break;
    }
  }
  readingInline_ = false;
  if (entriesEnd == end_) return;
  const char* dataStart = nullptr;
  const char* dataEnd = nullptr;
  // The data is passed before the entries are parsed, so p_ stands after the image even when
  // parsing fails.
  SkipInlineImageData(dataStart, dataEnd);
  inline_.data.assign(dataStart, dataEnd);
  const std::string text = "<<" + std::string(entriesStart, entriesEnd) + ">>";
  try {
    PoDoFo::PdfTokenizer tokenizer(text.data(), text.size());
    PoDoFo::PdfVariant entries;
    tokenizer.GetNextVariant(entries, nullptr);
    if (!entries.IsDictionary()) return;
    inline_.entries = entries.GetDictionary();
    inlineRead_ = true;
  } catch (const PoDoFo::PdfError&) {
    // A damaged dictionary costs this image, not the page.
  }
}

bool PdfContentLexer::TakeInlineImage(PdfInlineImage& image) {
  if (!inlineRead_) return false;
  // An image is handed over once; a second call returns false until another BI has been read.
  inlineRead_ = false;
  image.entries = std::move(inline_.entries);
  image.data = std::move(inline_.data);
  return true;
}

PdfContentLexer::Token PdfContentLexer::Next(PoDoFo::PdfVariant& operand, std::string_view& keyword) {
  for (;;) {
    SkipSpaceAndComments();
    if (p_ >= end_) return Token::kEnd;
    const char c = *p_;
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      if (ReadNumber(operand)) return Token::kOperand;
    }
    switch (c) {
      case '/':
        ReadName(operand);
        return Token::kOperand;
      case '(':
        SkipString();
        operand = PoDoFo::PdfVariant(PoDoFo::PdfString(""));
        return Token::kOperand;
      case '<':
        if (p_ + 1 < end_ && p_[1] == '<') {
          p_ += 2;
          SkipComposite();
          operand = PoDoFo::PdfVariant(PoDoFo::PdfDictionary());
        } else {
          SkipHexString();
          operand = PoDoFo::PdfVariant(PoDoFo::PdfString(""));
        }
        return Token::kOperand;
      case '[':
        ++p_;
        SkipComposite();
        operand = PoDoFo::PdfVariant(PoDoFo::PdfArray());
        return Token::kOperand;
      case ')':
      case '>':
      case ']':
      case '{':
      case '}':
        ++p_;  // stray delimiters carry nothing
        continue;
      default:
        break;
    }
    const char* start = p_;
    while (p_ < end_ && LexerIsRegular(*p_)) ++p_;
    // Each turn of the loop has to move p_ or return, so a byte that starts no keyword is stepped
    // over.
    if (p_ == start) {
      ++p_;
      continue;
    }
    keyword = std::string_view(start, static_cast<std::size_t>(p_ - start));
    if (keyword == "true" || keyword == "false") {
      operand = PoDoFo::PdfVariant(keyword == "true");
      return Token::kOperand;
    }
    if (keyword == "null") {
      operand = PoDoFo::PdfVariant();
      return Token::kOperand;
    }
    if (readingInline_) return Token::kKeyword;
    if (keyword == "BI") {
      ReadInlineImage();
      keyword = "BI";
    } else if (keyword == "ID") {
      // Data without its dictionary is read past.
      const char* dataStart = nullptr;
      const char* dataEnd = nullptr;
      SkipInlineImageData(dataStart, dataEnd);
    }
    return Token::kKeyword;
  }
}
