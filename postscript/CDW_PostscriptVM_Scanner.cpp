#include "postscript/CDW_PostscriptVM_Scanner.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"

namespace {

bool ScannerIsWhitespace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ScannerIsDelimiter(int c) {
  return c == '%' || c == '(' || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}';
}

bool ScannerIsDigit(int c) { return c >= '0' && c <= '9'; }

bool ScannerIsHexDigit(int c) {
  return ScannerIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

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
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && ScannerIsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

CDW_PostscriptVM_Object* ScannerRealOrName(const std::string& text) {
  std::string_view digits(text);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc() && result.ptr == digits.data() + digits.size() && std::isfinite(value))
    return new CDW_PostscriptVM_Object_Real(value);
  return new CDW_PostscriptVM_Object_Name(text, true);
}

}  // namespace

CDW_PostscriptVM_Scanner::CDW_PostscriptVM_Scanner(CDW_PostscriptVM_Context& context) : context_(context) {
  buffer_.reserve(1024);
}

CDW_PostscriptVM_Scanner::~CDW_PostscriptVM_Scanner() {
  if (putBack_ != nullptr) putBack_->Release();
}

void CDW_PostscriptVM_Scanner::Attach(std::FILE* file) {
  file_ = file;
  buffer_.clear();
  cursor_ = remaining_ = 0;
  if (putBack_ != nullptr) putBack_->Release();
  putBack_ = nullptr;
  depth_ = 0;
  tokensRead_ = 0;
  lineOnly_ = refused_ = false;
}

bool CDW_PostscriptVM_Scanner::CheckHeader() {
  if (file_ == nullptr) return false;
  static constexpr char kMarker[] = "%!PS-Adobe";
  constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
  std::size_t matched = 0;
  char head[4];
  std::size_t read = 0;
  int c;
  while (matched < kMarkerLength && (c = std::getc(file_)) != EOF) {
    if (read < sizeof head) {
      head[read++] = static_cast<char>(c);
      // A PDF document (an Illustrator file with PDF content) is not PostScript to run.
      if (read == sizeof head && std::memcmp(head, "%PDF", 4) == 0) return false;
    }
    if (c == kMarker[matched]) {
      ++matched;
    } else {
      matched = c == '%' ? 1 : 0;
    }
  }
  if (matched < kMarkerLength) return false;
  while ((c = std::getc(file_)) != EOF && c != '\r' && c != '\n') {
  }
  return true;
}

void CDW_PostscriptVM_Scanner::DropBuffered() { remaining_ = 0; }

void CDW_PostscriptVM_Scanner::PutBack(CDW_PostscriptVM_Object* token) {
  if (putBack_ != nullptr) putBack_->Release();
  putBack_ = token;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::Refuse() {
  refused_ = true;
  context_.SetError(6);
  return nullptr;
}

bool CDW_PostscriptVM_Scanner::Refill() {
  if (file_ == nullptr || lineOnly_ || refused_) return false;
  if (buffer_.capacity() > 65536) std::string().swap(buffer_);
  buffer_.clear();
  int c;
  do {
    c = getc_unlocked(file_);
  } while (c == '\r' || c == '\n');
  if (c == EOF) return false;
  while (c != EOF && c != '\r' && c != '\n') {
    buffer_.push_back(static_cast<char>(c));
    if (buffer_.size() > kMaxTokenBytes) {
      Refuse();
      return false;
    }
    c = getc_unlocked(file_);
  }
  lineEnd_ = c == EOF ? -1 : c;
  buffer_.push_back('\n');
  cursor_ = 0;
  remaining_ = buffer_.size();
  return true;
}

int CDW_PostscriptVM_Scanner::Take() {
  if (remaining_ == 0) return -1;
  --remaining_;
  return static_cast<unsigned char>(buffer_[cursor_++]);
}

int CDW_PostscriptVM_Scanner::ReadRawByte() {
  if (remaining_ > 1) return Take();
  if (remaining_ == 1) {
    Take();  // the line feed every line ends in stands for the file's own line end
    return lineEnd_;
  }
  if (file_ == nullptr || refused_) return -1;
  const int c = getc_unlocked(file_);
  return c == EOF ? -1 : c;
}

bool CDW_PostscriptVM_Scanner::SkipWhitespace() {
  for (;;) {
    while (remaining_ > 0 && ScannerIsWhitespace(Peek())) Take();
    if (remaining_ > 0) return true;
    if (!Refill()) return false;
  }
}

void CDW_PostscriptVM_Scanner::SkipLineWhitespace() {
  while (remaining_ > 0 && ScannerIsWhitespace(Peek())) Take();
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadToken(bool nameMode) {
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

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadPlain(bool nameMode) {
  std::string text;
  while (remaining_ > 0) {
    const int c = Peek();
    if (ScannerIsWhitespace(c)) {
      Take();
      break;
    }
    if (ScannerIsDelimiter(c)) break;
    text.push_back(static_cast<char>(Take()));
  }
  SkipLineWhitespace();
  if (nameMode) return new CDW_PostscriptVM_Object_Name(text, true);
  return ParseNumberOrName(text);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ParseNumberOrName(const std::string& text) {
  if (text.empty()) return new CDW_PostscriptVM_Object_Name(text, true);
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t digitsStart = i;
  while (i < text.size() && ScannerIsDigit(text[i])) ++i;
  const bool hasDigits = i > digitsStart;
  if (hasDigits && i == text.size()) {
    long long value = 0;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc() && value >= INT32_MIN && value <= INT32_MAX)
      return new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value));
    return ScannerRealOrName(text);  // beyond 32 bits: a real of the same value
  }
  if (hasDigits && i < text.size() && text[i] == '#' && text[0] != '-') {
    int radix = 0;
    for (std::size_t k = digitsStart; k < i && radix <= 36; ++k) radix = radix * 10 + (text[k] - '0');
    const std::size_t first = i + 1;
    if (radix >= 2 && radix <= 36 && first < text.size()) {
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
    return new CDW_PostscriptVM_Object_Name(text, true);
  }
  if (ScannerIsRealSyntax(text)) return ScannerRealOrName(text);
  return new CDW_PostscriptVM_Object_Name(text, true);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadString() {
  std::string bytes;
  std::int32_t nesting = 1;
  for (;;) {
    if (remaining_ == 0 && !Refill()) return nullptr;
    const char c = static_cast<char>(Take());
    if (c == '\\') {
      // Kept undecoded, but the escaped byte never opens or closes.
      bytes.push_back(c);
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
  if (text != "DeviceRGB" && text != "DeviceCMYK") {
    if (CDW_PostscriptVM_Object* found = context_.dictStack.Lookup(text)) {
      token->Release();
      return found->Retain();
    }
  }
  return token;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadProc() {
  auto* proc = new CDW_PostscriptVM_Object_Proc();
  for (;;) {
    if (!SkipWhitespace()) {
      proc->Release();
      return nullptr;
    }
    if (Peek() == '}') {
      Take();
      proc->Closed();
      return proc;
    }
    CDW_PostscriptVM_Object* token = ReadToken(false);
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
  remaining_ = 0;
  static constexpr char kInjectionBegin[] = "ADOBeginClientInjection:";
  static constexpr char kInjectionEnd[] = "%ADOEndClientInjection:";
  if (line.compare(0, sizeof kInjectionBegin - 1, kInjectionBegin) == 0) {
    // Lines for a particular client: never run.
    do {
      if (!Refill()) return nullptr;
    } while (buffer_.compare(0, sizeof kInjectionEnd - 1, kInjectionEnd) != 0);
    remaining_ = 0;
  }
  return new CDW_PostscriptVM_Object_Comment(line);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Scanner::ReadStructured(const std::string& keyword) {
  auto* comment = new CDW_PostscriptVM_Object_CommentStructured(keyword);
  SkipLineWhitespace();
  if (keyword == "%%EOF") context_.running = false;
  if (keyword == "%%Copyright:") {
    comment->AddArgument(
        new CDW_PostscriptVM_Object_String(std::string_view(buffer_).substr(cursor_, remaining_)));
    remaining_ = 0;
    return comment;
  }
  // Arguments come from this line only: a string or procedure left open here is dropped rather
  // than swallowing the lines after it.
  const bool outerLineOnly = lineOnly_;
  lineOnly_ = true;
  while (remaining_ > 0 && !refused_) {
    const std::size_t before = remaining_;
    comment->AddArgument(ReadToken(false));
    SkipLineWhitespace();
    if (remaining_ >= before) break;
  }
  lineOnly_ = outerLineOnly;
  return comment;
}
