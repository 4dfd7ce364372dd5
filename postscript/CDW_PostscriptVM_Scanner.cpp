/*
 * Turns the bytes of a PostScript file into token objects for the virtual machine. Input flows
 * from the file into a chunk, from there into a buffer holding one line that ends in a line feed,
 * and from that into ReadToken, which picks a reader by the first byte. Procedures, names and
 * comment arguments call ReadToken again, so the nesting depth, the line-only flag and the refusal
 * flag are shared by all readers. Raw reads take what is left of the held line before they go on
 * in the chunk. A returned token carries a reference that belongs to the caller.
 */
#include "postscript/CDW_PostscriptVM_Scanner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"

namespace {

// Byte classes: 1 whitespace, 2 a delimiter that ends a plain token.
constexpr std::array<unsigned char, 256> kScannerByteClass = [] {
  // Every byte not listed below stays 0 and is part of a plain token, the zero byte and bytes from
  // 128 up included.
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[c] = 1;
  for (unsigned char c : {'%', '(', '/', '<', '>', '[', ']', '{', '}'}) classes[c] = 2;
  return classes;
}();

// The sign test keeps the -1 that stands for the end of input from being masked into byte 255.
bool ScannerIsWhitespace(int c) { return c >= 0 && kScannerByteClass[static_cast<unsigned>(c) & 0xff] == 1; }

bool ScannerIsDigit(int c) { return c >= '0' && c <= '9'; }

bool ScannerIsHexDigit(int c) {
  return ScannerIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 99 lies above the largest radix, 36, so the caller's test "digit < radix" turns down any other
// character without a separate check.
int ScannerDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// A number written [sign] digits [. digits] [e [sign] digits] (or with digits only after the
// point); anything else, "inf" and "nan" included, is no real.
bool ScannerIsRealSyntax(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && ScannerIsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && ScannerIsDigit(text[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do: "5." and ".5" pass, while "." and "-" fail here
  // and end up as names.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && ScannerIsDigit(text[i])) ++i, ++exponent;
    // An "e" needs digits after it, so "1e" and "1e+" are names, not reals.
    if (exponent == 0) return false;
  }
  return i == text.size();
}

// The common real written [sign] digits . digits with at most 15 digits in all: the digits as
// an integer divided by a power of ten, both exact in a double, so the quotient is the correctly
// rounded value the general reader gives too. False for anything else.
bool ScannerShortDecimal(std::string_view text, double& value) {
  // Indexed by the number of fraction digits, which the limit of 15 digits keeps within the 16
  // entries.
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  std::size_t fraction = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Only the first point is taken here; a second one falls through to the digit test and ends
    // the attempt.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // Leading zeros count towards the 15 as well, so a longer text simply goes to the general
    // reader.
    if (!ScannerIsDigit(c) || ++digits > 15) return false;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    if (point) ++fraction;
  }
  if (digits == 0) return false;
  // For "-12.50" the mantissa is 1250 and the fraction 2, so 1250 / 100 gives 12.5, which is then
  // negated.
  value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
  if (negative) value = -value;
  return true;
}

// Expects text already known to be a number. A value too large for a double, such as "1e999",
// becomes an executable name of the same text rather than an infinity.
CDW_PostscriptVM_Object* ScannerRealOrName(std::string_view text) {
  std::string_view digits(text);
  // std::from_chars accepts a leading minus but no plus.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc() && result.ptr == digits.data() + digits.size() && std::isfinite(value))
    return new CDW_PostscriptVM_Object_Real(value);
  return new CDW_PostscriptVM_Object_Name(std::string(text), true);
}

}  // namespace

CDW_PostscriptVM_Scanner::CDW_PostscriptVM_Scanner(CDW_PostscriptVM_Context& context) : context_(context) {
  buffer_.reserve(1024);
}

// Replaces the used-up chunk with the next 64 KiB of the file. The storage is made at the first
// read, and again after SwapInput has moved it away. At the end of the file both positions are 0,
// so the chunk reads as empty.
bool CDW_PostscriptVM_Scanner::FillChunk() {
  if (file_ == nullptr) return false;
  if (chunk_.empty()) chunk_.resize(std::size_t(64) << 10);
  chunkPos_ = 0;
  chunkEnd_ = std::fread(chunk_.data(), 1, chunk_.size(), file_);
  return chunkEnd_ > 0;
}

CDW_PostscriptVM_Scanner::~CDW_PostscriptVM_Scanner() {
  if (putBack_ != nullptr) putBack_->Release();
  for (CDW_PostscriptVM_Object* name : keptNames_)
    if (name != nullptr) name->Release();
  if (keptInteger_ != nullptr) keptInteger_->Release();
}

// Starts on a new file with nothing held over from the last one, and lifts an earlier refusal. The
// kept names and the kept integer survive, since they don't depend on the input. The previous file
// isn't closed here.
void CDW_PostscriptVM_Scanner::Attach(std::FILE* file) {
  file_ = file;
  chunkPos_ = chunkEnd_ = 0;
  buffer_.clear();
  cursor_ = remaining_ = 0;
  if (putBack_ != nullptr) putBack_->Release();
  putBack_ = nullptr;
  depth_ = 0;
  tokensRead_ = 0;
  lineOnly_ = refused_ = false;
}

// Sets the present input aside and starts on another file; RestoreInput brings it back. The saved
// state takes over the put-back token's reference. The token count, the refusal flag and the kept
// tokens are not part of it, so a refusal in the inner input still holds after the return.
CDW_PostscriptVM_Scanner::Input CDW_PostscriptVM_Scanner::SwapInput(std::FILE* file) {
  Input saved;
  saved.file = file_;
  saved.chunk.swap(chunk_);
  saved.chunkPos = chunkPos_;
  saved.chunkEnd = chunkEnd_;
  saved.buffer.swap(buffer_);
  saved.cursor = cursor_;
  saved.remaining = remaining_;
  saved.lineEnd = lineEnd_;
  saved.putBack = putBack_;
  saved.depth = depth_;
  saved.lineOnly = lineOnly_;
  file_ = file;
  chunkPos_ = chunkEnd_ = 0;
  buffer_.clear();
  cursor_ = remaining_ = 0;
  lineEnd_ = -1;
  putBack_ = nullptr;
  // The inner input counts its nesting from 0, and its lines may be refilled even when the outer
  // one was inside a structured comment.
  depth_ = 0;
  lineOnly_ = false;
  return saved;
}

// Ends the inner input: its put-back token is released, and its chunk and buffer go into `saved`
// through the swaps. The inner file isn't closed here.
void CDW_PostscriptVM_Scanner::RestoreInput(Input&& saved) {
  if (putBack_ != nullptr) putBack_->Release();
  file_ = saved.file;
  chunk_.swap(saved.chunk);
  chunkPos_ = saved.chunkPos;
  chunkEnd_ = saved.chunkEnd;
  buffer_.swap(saved.buffer);
  cursor_ = saved.cursor;
  remaining_ = saved.remaining;
  lineEnd_ = saved.lineEnd;
  putBack_ = saved.putBack;
  // The reference now belongs to the scanner alone.
  saved.putBack = nullptr;
  depth_ = saved.depth;
  lineOnly_ = saved.lineOnly;
}

// Looks for the marker anywhere in the file, so bytes before it are passed over, and leaves the
// input just after the marker's line. Without a marker the file has been read to its end.
bool CDW_PostscriptVM_Scanner::CheckHeader() {
  if (file_ == nullptr) return false;
  static constexpr char kMarker[] = "%!PS-Adobe";
  constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
  std::size_t matched = 0;
  char head[4];
  std::size_t read = 0;
  int c;
  while (matched < kMarkerLength && (c = FileByte()) != EOF) {
    if (read < sizeof head) {
      head[read++] = static_cast<char>(c);
      // A PDF document (an Illustrator file with PDF content) is not PostScript to run.
      if (read == sizeof head && std::memcmp(head, "%PDF", 4) == 0) return false;
    }
    if (c == kMarker[matched]) {
      ++matched;
    } else {
      // The percent sign occurs only at the marker's start, so after a mismatch the one match that
      // can still be under way is a new percent sign. In "%%!PS-Adobe" the second one sets
      // `matched` back to 1 and the "!" then continues it.
      matched = c == '%' ? 1 : 0;
    }
  }
  if (matched < kMarkerLength) return false;
  // With a CR LF line end only the CR is consumed; Refill skips the LF that is left.
  while ((c = FileByte()) != EOF && c != '\r' && c != '\n') {
  }
  return true;
}

void CDW_PostscriptVM_Scanner::DropBuffered() { remaining_ = 0; }

// Takes over the token's reference. There is one place, so a second call before the next ReadToken
// releases the first token.
void CDW_PostscriptVM_Scanner::PutBack(CDW_PostscriptVM_Object* token) {
  if (putBack_ != nullptr) putBack_->Release();
  putBack_ = token;
}

// Gives up on the input for good: until Attach clears the flag, Refill fails and ReadToken gives
// nothing but a token put back. The null result lets readers write "return Refuse()".
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::Refuse() {
  refused_ = true;
  context_.SetError(6);
  return nullptr;
}

// Loads the next line that isn't empty. Inside a structured comment it always fails, which is what
// confines arguments to their line.
bool CDW_PostscriptVM_Scanner::Refill() {
  if (file_ == nullptr || lineOnly_ || refused_) return false;
  // One huge line must not keep its storage for the rest of the run; clear() alone would leave the
  // capacity as it is.
  if (buffer_.capacity() > 65536) std::string().swap(buffer_);
  buffer_.clear();
  int c;
  // Skips empty lines, and also the LF of a CR LF pair whose CR ended the line before.
  do {
    c = FileByte();
  } while (c == '\r' || c == '\n');
  if (c == EOF) return false;
  buffer_.push_back(static_cast<char>(c));
  // The rest of the line a run of the chunk at a time.
  for (;;) {
    if (chunkPos_ == chunkEnd_ && !FillChunk()) {
      c = EOF;
      break;
    }
    const char* begin = chunk_.data() + chunkPos_;
    const char* end = chunk_.data() + chunkEnd_;
    const char* stop = begin;
    while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
    buffer_.append(begin, stop);
    chunkPos_ += static_cast<std::size_t>(stop - begin);
    // The limit holds for the whole line, not just one token. As it is checked after each run, the
    // buffer exceeds it by at most one chunk.
    if (buffer_.size() > kMaxTokenBytes) {
      Refuse();
      return false;
    }
    if (stop != end) {
      c = static_cast<unsigned char>(*stop);
      ++chunkPos_;
      break;
    }
  }
  // Remembers how the line really ended, -1 for the end of the file, because the buffer gets a
  // line feed in every case. That line feed lets the token loops stop without a case for the end
  // of input.
  lineEnd_ = c == EOF ? -1 : c;
  buffer_.push_back('\n');
  cursor_ = 0;
  remaining_ = buffer_.size();
  return true;
}

int CDW_PostscriptVM_Scanner::Take() {
  if (remaining_ == 0) return -1;
  // The order matters to callers that compare `remaining_`: each byte taken lowers it by one and
  // moves the cursor by one. The cast keeps bytes from 128 up apart from the -1 for an empty line
  // buffer.
  --remaining_;
  return static_cast<unsigned char>(buffer_[cursor_++]);
}

// Gives the bytes as the file has them, for data that follows a token directly. With "ab" and CR
// LF held as "ab" and a line feed, the calls give "a", "b" and CR from the held line, then LF from
// the file.
int CDW_PostscriptVM_Scanner::ReadRawByte() {
  if (remaining_ > 1) return Take();
  if (remaining_ == 1) {
    Take();  // the line feed every line ends in stands for the file's own line end
    return lineEnd_;
  }
  if (file_ == nullptr || refused_) return -1;
  const int c = FileByte();
  return c == EOF ? -1 : c;
}

std::string_view CDW_PostscriptVM_Scanner::RawAhead() const {
  // The last byte of a held line is its line end, which ReadRawByte gives as the file had it.
  if (remaining_ > 1) return std::string_view(buffer_.data() + cursor_, remaining_ - 1);
  // An empty view doesn't mean the end of input: a held line end or a used-up chunk gives one too,
  // and only ReadRawByte can tell.
  if (remaining_ == 1 || file_ == nullptr || refused_) return {};
  return std::string_view(chunk_.data() + chunkPos_, chunkEnd_ - chunkPos_);
}

// `count` must not exceed the size of the view RawAhead last gave, with no read in between;
// nothing is checked here. Both choose between line and chunk by the same test.
void CDW_PostscriptVM_Scanner::SkipRaw(std::size_t count) {
  if (remaining_ > 0) {
    cursor_ += count;
    remaining_ -= count;
  } else {
    chunkPos_ += count;
  }
}

// Crosses line ends. After true, at least one byte is held and the next one is not whitespace,
// which ReadToken's switch relies on.
bool CDW_PostscriptVM_Scanner::SkipWhitespace() {
  for (;;) {
    while (remaining_ > 0 && ScannerIsWhitespace(Peek())) Take();
    if (remaining_ > 0) return true;
    if (!Refill()) return false;
  }
}

// Never loads a line. It takes the closing line feed too, so `remaining_` reaches 0 when nothing
// but whitespace was left.
void CDW_PostscriptVM_Scanner::SkipLineWhitespace() {
  while (remaining_ > 0 && ScannerIsWhitespace(Peek())) Take();
}

// A null result can mean the end of input, a refusal or a token that couldn't be read. `nameMode`
// affects plain tokens only: they become names even when they look like numbers.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadToken(bool nameMode) {
  // A put-back token comes first, even after a refusal, and is not counted again.
  if (putBack_ != nullptr) {
    CDW_PostscriptVM_Object* token = putBack_;
    putBack_ = nullptr;
    return token;
  }
  if (refused_) return nullptr;
  ++tokensRead_;
  // Every nested construct reads through here, so one count bounds them all.
  struct DepthGuard {
    std::int32_t& depth;
    // Runs on every return, the refusal just below included, so the depth is right again whichever
    // way a reader ends.
    ~DepthGuard() { --depth; }
  } guard{++depth_};
  if (depth_ > kMaxNesting) return Refuse();
  for (;;) {
    if (!SkipWhitespace()) return nullptr;
    switch (Peek()) {
      case '%':
        Take();
        return ReadComment();
      case '(':
        Take();
        return ReadString();
      case '/':
        Take();
        return ReadName();
      case '<':
        Take();
        // Looking ahead needs no Refill here, because the line's closing line feed still follows
        // the "<".
        if (Peek() == '~') {
          Take();
          return ReadAscii85();
        }
        if (Peek() == '<') {
          Take();
          return new CDW_PostscriptVM_Object_Mark("<<");
        }
        return ReadHex();
      case '>':
        Take();
        // A single ">" is consumed but gives no token; the next call goes on after it.
        if (Peek() != '>') return nullptr;
        Take();
        return new CDW_PostscriptVM_Object_Mark(">>");
      case '[':
        Take();
        return new CDW_PostscriptVM_Object_Mark("[");
      case ']':
        Take();
        return new CDW_PostscriptVM_Object_Mark("]");
      case '{':
        Take();
        return ReadProc();
      case '}':
        // A closing brace outside any procedure closes nothing: drop it.
        Take();
        continue;
      default:
        return ReadPlain(nameMode);
    }
  }
}

// Reads up to the next whitespace or delimiter, then also takes the whitespace behind the token.
// After the last token of a line nothing is held, not even the line feed.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadPlain(bool nameMode) {
  // The token is read in place: the line stays put until the next Refill.
  const char* start = buffer_.data() + cursor_;
  std::size_t length = 0;
  while (length < remaining_ && kScannerByteClass[static_cast<unsigned char>(start[length])] == 0) ++length;
  const std::string_view text(start, length);
  cursor_ += length;
  remaining_ -= length;
  if (remaining_ > 0 && ScannerIsWhitespace(Peek())) Take();
  SkipLineWhitespace();
  // Keeps "/12" a name instead of the integer 12. ReadName makes a literal copy of it where one is
  // wanted.
  if (nameMode) return new CDW_PostscriptVM_Object_Name(std::string(text), true);
  // Tokens inside procedures, names and comments are read at depth 2 or more and are always new
  // objects, so what is stored there never shares one with the kept tokens.
  if (depth_ != 1 || text.empty()) return ParseNumberOrName(text);
  const std::size_t sign = text.front() == '-' || text.front() == '+' ? 1 : 0;
  // A reference count of 1 means only the scanner still holds the integer, so its value can be
  // overwritten without anyone seeing it change. The flags must be as new too, since they are not
  // reset.
  if (text.size() > sign && text.size() - sign <= 9 && keptInteger_ != nullptr && keptInteger_->references == 1 &&
      keptInteger_->executable == 0 && keptInteger_->access == 0) {
    // Up to nine digits: an integer, as ParseNumberOrName reads it.
    std::int32_t value = 0;
    std::size_t k = sign;
    while (k < text.size() && ScannerIsDigit(text[k])) value = value * 10 + (text[k++] - '0');
    // For "-42" the digits give 42, `k` reaches 3 and -42 is stored. "12ab" stops at 2, changes
    // nothing and is read the general way below.
    if (k == text.size()) {
      static_cast<CDW_PostscriptVM_Object_Int*>(keptInteger_)->value = text.front() == '-' ? -value : value;
      return keptInteger_->Retain();
    }
  }
  // Outside procedures: a kept name of these bytes that only this scanner holds, unchanged since
  // it was read, is as good as a new one.
  CDW_PostscriptVM_Object*& kept =
      keptNames_[(text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 +
                  static_cast<unsigned char>(text.back())) %
                 kKeptNames];
  // The text has to be compared because different names share a place: "add" and "and" agree in
  // length, first and last byte.
  if (kept != nullptr && kept->references == 1 && kept->executable == 1 && kept->access == 0 &&
      kept->text == text)
    return kept->Retain();
  CDW_PostscriptVM_Object* token = ParseNumberOrName(text);
  // A new executable name takes the place with a second reference, and becomes usable again once
  // the caller's is released.
  if (token->type == kPsTypeName && token->executable == 1) {
    if (kept != nullptr) kept->Release();
    kept = token->Retain();
  } else if (token->type == kPsTypeInt && (keptInteger_ == nullptr || keptInteger_->references > 1)) {
    // The old integer is still held elsewhere and may not be overwritten, so the scanner drops its
    // share and keeps the new one.
    if (keptInteger_ != nullptr) keptInteger_->Release();
    keptInteger_ = token->Retain();
  }
  return token;
}

// Tries the forms in turn: integer, radix number, short decimal, general real. Whatever fits none
// is an executable name, so there is always a token.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ParseNumberOrName(std::string_view text) {
  if (text.empty()) return new CDW_PostscriptVM_Object_Name(std::string(), true);
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t digitsStart = i;
  std::uint64_t digitsValue = 0;  // wraps past 19 digits; used only for up to 9
  while (i < text.size() && ScannerIsDigit(text[i])) {
    digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++i;
  }
  const bool hasDigits = i > digitsStart;
  if (hasDigits && i == text.size()) {
    if (i - digitsStart <= 9) {
      // Nine digits always fit 32 bits: the commonest token of all, read without a general reader.
      const auto value = static_cast<std::int32_t>(digitsValue);
      return new CDW_PostscriptVM_Object_Int(text[0] == '-' ? -value : value);
    }
    long long value = 0;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    // "2147483648" is read without error but lies one above the 32-bit range, so it becomes a
    // real.
    if (result.ec == std::errc() && value >= INT32_MIN && value <= INT32_MAX)
      return new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value));
    return ScannerRealOrName(text);  // beyond 32 bits: a real of the same value
  }
  if (hasDigits && i < text.size() && text[i] == '#' && text[0] != '-') {
    int radix = 0;
    // Stops once the radix passes 36, so a long run of digits can't overflow it.
    for (std::size_t k = digitsStart; k < i && radix <= 36; ++k) radix = radix * 10 + (text[k] - '0');
    const std::size_t first = i + 1;
    if (radix >= 2 && radix <= 36 && first < text.size()) {
      // Adding up in a double lets the value outgrow 32 bits. "16#FF" gives 15 * 16 + 15 = 255, an
      // integer, while "16#FFFFFFFF" gives the real 4294967295.
      double value = 0.0;
      bool valid = true;
      for (std::size_t k = first; k < text.size() && valid; ++k) {
        const int digit = ScannerDigitValue(text[k]);
        valid = digit < radix;
        value = value * radix + digit;
      }
      if (valid) {
        if (value <= INT32_MAX) return new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value));
        if (std::isfinite(value)) return new CDW_PostscriptVM_Object_Real(value);
      }
    }
    // A radix out of range, a missing digit part or a digit too large, as in "8#9", makes the
    // whole text a name.
    return new CDW_PostscriptVM_Object_Name(std::string(text), true);
  }
  // Texts of digits alone have all returned by now, so what succeeds here contains a point.
  if (double value = 0.0; ScannerShortDecimal(text, value)) return new CDW_PostscriptVM_Object_Real(value);
  if (ScannerIsRealSyntax(text)) return ScannerRealOrName(text);
  return new CDW_PostscriptVM_Object_Name(std::string(text), true);
}

// Starts after the opening parenthesis. Balanced inner ones belong to the text: "(a(b)c)" gives
// the bytes a(b)c. A string still open when no further line can be had gives no token.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadString() {
  std::string bytes;
  std::int32_t nesting = 1;
  for (;;) {
    if (remaining_ == 0 && !Refill()) return nullptr;
    const char c = static_cast<char>(Take());
    if (c == '\\') {
      // Kept undecoded, but the escaped byte never opens or closes.
      bytes.push_back(c);
      // A backslash at the end of a line is followed by the line feed, which is kept with it.
      if (remaining_ > 0) bytes.push_back(static_cast<char>(Take()));
    } else {
      if (c == '(') {
        ++nesting;
      } else if (c == ')' && --nesting == 0) {
        break;
      }
      bytes.push_back(c);
    }
    if (bytes.size() > kMaxTokenBytes) return Refuse();
  }
  return new CDW_PostscriptVM_Object_String(bytes);
}

// Line ends count as whitespace here, so the digits may run over several lines. Any other byte
// ends the attempt without a token, and reading goes on after that byte.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadHex() {
  std::string digits;
  for (;;) {
    if (remaining_ == 0 && !Refill()) return nullptr;
    const int c = Take();
    if (ScannerIsWhitespace(c)) continue;
    if (c == '>') return new CDW_PostscriptVM_Object_StringHexData(digits);
    if (!ScannerIsHexDigit(c)) return nullptr;
    digits.push_back(static_cast<char>(c));
    if (digits.size() > kMaxTokenBytes) return Refuse();
  }
}

// The characters between the markers are kept undecoded in an ordinary string, without whitespace.
// A "~" not followed by ">" counts as data.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadAscii85() {
  std::string data;
  for (;;) {
    if (remaining_ == 0 && !Refill()) return nullptr;
    const int c = Take();
    if (ScannerIsWhitespace(c)) continue;
    if (c == '~' && Peek() == '>') {
      Take();
      return new CDW_PostscriptVM_Object_String(data);
    }
    data.push_back(static_cast<char>(c));
    if (data.size() > kMaxTokenBytes) return Refuse();
  }
}

// One slash gives a literal name. Two replace the name at once by its value from the dictionary
// stack; if it has none, the executable name itself is returned.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadName() {
  bool immediate = false;
  if (Peek() == '/') {
    Take();
    immediate = true;
  }
  CDW_PostscriptVM_Object* token = ReadToken(true);
  if (token == nullptr) return nullptr;
  if (!immediate) {
    auto* name = new CDW_PostscriptVM_Object_Name(token->NameText(), false);
    token->Release();
    return name;
  }
  const std::string text = token->NameText();
  // These two colour-space names stay names even when a dictionary defines them.
  if (text != "DeviceRGB" && text != "DeviceCMYK") {
    if (CDW_PostscriptVM_Object* found = context_.dictStack.Lookup(text)) {
      token->Release();
      // The dictionary keeps its own reference, so the caller gets an additional one.
      return found->Retain();
    }
  }
  return token;
}

// Nested procedures come back through ReadToken, one level deeper each. A procedure still open
// when the input ends is released with all it has collected.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadProc() {
  auto* proc = new CDW_PostscriptVM_Object_Proc();
  for (;;) {
    if (!SkipWhitespace()) {
      proc->Release();
      return nullptr;
    }
    // This test must come before ReadToken, which drops a closing brace instead of reporting it.
    if (Peek() == '}') {
      Take();
      proc->Closed();
      return proc;
    }
    CDW_PostscriptVM_Object* token = ReadToken(false);
    // After a refusal the procedure is incomplete, so it is given up as a whole. A null token
    // without one only leaves out that element.
    if (refused_) {
      if (token != nullptr) token->Release();
      proc->Release();
      return nullptr;
    }
    // A token that cannot be read is left out; one the run's memory refuses is dropped.
    if (token != nullptr && !proc->Append(token)) token->Release();
  }
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadComment() {
  if (Peek() == '%') {
    Take();
    std::string keyword = "%%";
    while (remaining_ > 0 && !ScannerIsWhitespace(Peek())) keyword.push_back(static_cast<char>(Take()));
    return ReadStructured(keyword);
  }
  // Takes "AI", digits and an underscore as a structured keyword, such as "%AI5_BeginLayer".
  // Without the underscore the line is an ordinary comment, and nothing has been consumed yet.
  if (remaining_ > 3 && buffer_[cursor_] == 'A' && buffer_[cursor_ + 1] == 'I' &&
      ScannerIsDigit(buffer_[cursor_ + 2])) {
    std::size_t i = cursor_ + 2;
    const std::size_t end = cursor_ + remaining_;
    while (i < end && ScannerIsDigit(buffer_[i])) ++i;
    if (i < end && buffer_[i] == '_') {
      std::string keyword = "%";
      while (remaining_ > 0 && !ScannerIsWhitespace(Peek())) keyword.push_back(static_cast<char>(Take()));
      return ReadStructured(keyword);
    }
  }
  std::string line;
  while (remaining_ > 0 && Peek() != '\n' && Peek() != '\r') line.push_back(static_cast<char>(Take()));
  // Drops the line feed as well, so the next token comes from a new line.
  remaining_ = 0;
  static constexpr char kInjectionBegin[] = "ADOBeginClientInjection:";
  static constexpr char kInjectionEnd[] = "%ADOEndClientInjection:";
  if (line.compare(0, sizeof kInjectionBegin - 1, kInjectionBegin) == 0) {
    // Lines for a particular client: never run.
    do {
      // The end marker is compared with the whole line and so includes its percent sign, while the
      // begin marker is compared after that sign was taken. If the end marker never comes, no
      // comment is returned.
      if (!Refill()) return nullptr;
    } while (buffer_.compare(0, sizeof kInjectionEnd - 1, kInjectionEnd) != 0);
    remaining_ = 0;
  }
  return new CDW_PostscriptVM_Object_Comment(line);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadStructured(const std::string& keyword) {
  auto* comment = new CDW_PostscriptVM_Object_CommentStructured(keyword);
  SkipLineWhitespace();
  // Takes effect as the comment is read, before it is handed to anyone.
  if (keyword == "%%EOF") context_.running = false;
  // The rest of the line is free text and becomes one string; reading it as tokens could break it
  // at a parenthesis or percent sign.
  if (keyword == "%%Copyright:") {
    comment->AddArgument(
        new CDW_PostscriptVM_Object_String(std::string_view(buffer_).substr(cursor_, remaining_)));
    remaining_ = 0;
    return comment;
  }
  // Arguments come from this line only: a string or procedure left open here is dropped rather
  // than swallowing the lines after it.
  const bool outerLineOnly = lineOnly_;
  // An argument can itself be a structured comment on the same line, so the old value is put back
  // afterwards instead of false.
  lineOnly_ = true;
  while (remaining_ > 0 && !refused_) {
    const std::size_t before = remaining_;
    // For "%%Page: 3 3" this adds two separate integers.
    comment->AddArgument(ReadToken(false));
    SkipLineWhitespace();
    // Every round must consume something, or the loop would never end.
    if (remaining_ >= before) break;
  }
  lineOnly_ = outerLineOnly;
  return comment;
}
