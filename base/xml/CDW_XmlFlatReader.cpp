/*
 * Parses a plain subset of XML into flat tables of offsets into one copy of the input. A load
 * clears the old state, copies the bytes, runs Parse and clears again on failure, so a reader is
 * either loaded or empty. Parse keeps a stack of open elements while the tag, text and CDATA steps
 * move the shared pos_ forward. Values are decoded in place and ended with a zero byte, so lookups
 * return pointers without copying, and ElementSource undoes those edits from recorded marks and
 * originals. Pointers and element indexes hold only until the next load or Clear.
 */
#include "base/xml/CDW_XmlFlatReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlNode.h"

namespace {

// Names are ASCII without a prefix: a colon or a byte from 0x80 up ends the name, and the parse
// then fails on what follows it.
constexpr bool FlatNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

constexpr bool FlatNameChar(char c) {
  return FlatNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters XML 1.0 holds.
bool FlatXmlChar(std::uint32_t code) {
  // Surrogates, U+FFFE, U+FFFF and the controls other than tab, line feed and carriage return are
  // refused, so a reference such as "&#0;" fails the load.
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Bytes that stand for themselves in values and texts (every other byte is looked at alone), and
// the bytes of names.
struct FlatByteClasses {
  bool plain[256] = {};
  bool name[256] = {};
  // Entries below 0x20 and from 0x80 up stay false, which makes Decode stop at controls, at UTF-8
  // lead bytes and at the zero terminator.
  constexpr FlatByteClasses() {
    for (int c = 0x20; c < 0x80; ++c) {
      plain[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
      name[c] = FlatNameChar(static_cast<char>(c));
    }
  }
};
constexpr FlatByteClasses kFlatBytes;

int FlatHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CDW_XmlFlatReader::Clear() {
  bytes_.reset();
  size_ = 0;
  pos_ = 0;
  elements_.clear();
  attributes_.clear();
  texts_.clear();
  originals_.clear();
  // The index's keys are views into the strings of names_, so it is emptied before they go.
  nameIndex_.clear();
  names_.clear();
  loaded_ = false;
}

bool CDW_XmlFlatReader::LoadMemory(const char* data, std::size_t length) {
  Clear();
  // Offsets are stored in 32 bits, so kMaxFileBytes must stay below 4 GiB.
  if (data == nullptr || length == 0 || length > static_cast<std::size_t>(kMaxFileBytes)) return false;
  // The extra zero byte lets the parser look at pos_ + 1 even when pos_ is the last byte of the
  // input.
  bytes_.reset(new char[length + 1]);
  std::memcpy(bytes_.get(), data, length);
  bytes_[length] = '\0';
  size_ = length;
  loaded_ = Parse();
  if (!loaded_) Clear();
  return loaded_;
}

bool CDW_XmlFlatReader::LoadFile(const CDW_FilePath& path) {
  Clear();
  const std::string text = path.GetPathText(kPathStylePOSIX);
  if (text.empty()) return false;
  const int fd = open(text.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The checks are made on the open descriptor, so they hold for the very file that is read, even
  // if the path is replaced meanwhile.
  bool read =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxFileBytes;
  if (read) {
    // Not zeroed first: read fills every byte or the load fails.
    size_ = static_cast<std::size_t>(info.st_size);
    bytes_.reset(new char[size_ + 1]);
    std::size_t done = 0;
    while (done < size_) {
      const ssize_t got = ::read(fd, bytes_.get() + done, size_ - done);
      // A read interrupted by a signal is simply repeated; zero means the file shrank after fstat,
      // which leaves done short of size_ and fails the load.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes_[size_] = '\0';
    read = done == size_;
  }
  close(fd);
  loaded_ = read && Parse();
  if (!loaded_) Clear();
  return loaded_;
}

bool CDW_XmlFlatReader::GetRoot(CDW_XmlNode& out) const {
  if (!loaded_ || elements_.empty()) return false;
  // The root's start tag is parsed first, so the root is element 0.
  out.SetFlatElement(this, 0);
  return true;
}

// Searches once round the element's attributes, starting after the last hit. With attributes x, y,
// z, asking for x, y, z in turn costs one comparison each, and the next round starts at x again. A
// miss leaves the cursor where it was. The result points at the decoded, zero-terminated value
// inside bytes_.
const char* CDW_XmlFlatReader::FindAttribute(std::int32_t element, const char* name,
                                             std::uint32_t& cursor) const {
  const Element& owner = elements_[Index(element)];
  if (name == nullptr || name[0] == '\0' || owner.attributeCount == 0) return nullptr;
  const std::size_t length = std::strlen(name);
  // Readers ask for names the element does not carry too: most are known missing at once.
  if ((owner.nameBits & NameBit(name, length)) == 0) return nullptr;
  const std::uint32_t start = cursor < owner.attributeCount ? cursor : 0;
  std::uint32_t i = start;
  do {
    const Attribute& attribute = attributes_[owner.firstAttribute + i];
    if (attribute.nameLength == length && std::memcmp(bytes_.get() + attribute.name, name, length) == 0) {
      cursor = i + 1;
      return bytes_.get() + attribute.value;
    }
    if (++i == owner.attributeCount) i = 0;
  } while (i != start);
  return nullptr;
}

// Joins the element's own texts and CDATA sections in document order and leaves out those of child
// elements: for "<a>x<b>y</b>z</a>" the text of a is "xz".
std::string CDW_XmlFlatReader::ElementText(std::int32_t element) const {
  std::string text;
  for (std::int32_t t = elements_[Index(element)].firstText; t >= 0; t = texts_[Index(t)].next)
    text.append(bytes_.get() + texts_[Index(t)].value, texts_[Index(t)].length);
  return text;
}

std::string CDW_XmlFlatReader::ElementSource(std::int32_t element) const {
  const Element& e = elements_[Index(element)];
  std::string out(bytes_.get() + e.sourceBegin, e.sourceEnd - e.sourceBegin);
  // Put back what decoding in place changed: the end marks the terminators replaced (a text
  // before the element ended at its "<"), then every decoded stretch as it stood.
  const auto put = [&](std::size_t offset, char c) {
    if (offset >= e.sourceBegin && offset < e.sourceEnd) out[offset - e.sourceBegin] = c;
  };
  put(e.sourceBegin, '<');
  // Elements are stored in the order of their start tags, so the descendants follow the element
  // directly and the first one beginning at or after sourceEnd ends the loop.
  for (std::size_t j = Index(element); j < elements_.size() && elements_[j].sourceBegin < e.sourceEnd; ++j) {
    const Element& inner = elements_[j];
    for (std::uint32_t a = 0; a < inner.attributeCount; ++a) {
      const Attribute& attribute = attributes_[inner.firstAttribute + a];
      put(attribute.value + attribute.length, bytes_[attribute.value - 1]);  // the opening quote
    }
    for (std::int32_t t = inner.firstText; t >= 0; t = texts_[Index(t)].next)
      put(texts_[Index(t)].value + texts_[Index(t)].length, texts_[Index(t)].end);
  }
  // Originals must go last. When a value shrank, the end mark put back above landed too early, and
  // the original, which runs through the real end mark, overwrites it. Each one replaces as many
  // bytes as it holds, so the offsets into out stay right.
  for (const Original& original : originals_) {
    if (original.offset < e.sourceBegin || original.offset >= e.sourceEnd) continue;
    out.replace(original.offset - e.sourceBegin, original.bytes.size(), original.bytes);
  }
  return out;
}

// ---- parsing ------------------------------------------------------------------------------------

bool CDW_XmlFlatReader::Parse() {
  // About what the program's pages hold, so that the tables seldom grow.
  elements_.reserve(size_ / 96);
  attributes_.reserve(size_ / 16);
  SkipSpace();
  // A byte order mark, an XML declaration or a leading comment fails here, since the document must
  // start with the root's tag.
  if (pos_ + 1 >= size_ || bytes_[pos_] != '<' || !FlatNameStart(bytes_[pos_ + 1])) return false;
  std::vector<Open> open;
  if (!ParseStartTag(open)) return false;
  // A self-closing root leaves the stack empty, so the loop is skipped.
  while (!open.empty()) {
    if (pos_ >= size_) return false;
    // A text ends at a "<", which its terminator may have replaced.
    if (bytes_[pos_] != '<' && !ParseText(open)) return false;
    // The byte at pos_ may be a zero by now, so the kind of markup is told from the byte after it.
    const char next = bytes_[pos_ + 1];
    bool parsed = false;
    if (next == '/') {
      parsed = ParseEndTag(open);
    } else if (next == '!') {
      parsed = ParseCData(open);
    } else if (FlatNameStart(next)) {
      parsed = ParseStartTag(open);
    }
    if (!parsed) return false;
  }
  SkipSpace();
  // Only white space may follow the root element.
  return pos_ == size_;
}

// Reads one start tag into a local Element and appends it once its attributes are complete. The
// element is linked to its parent by index, because elements_ may move when it grows. A
// self-closing element is stored but never enters the stack.
bool CDW_XmlFlatReader::ParseStartTag(std::vector<Open>& open) {
  if (open.size() >= static_cast<std::size_t>(kMaxDepth)) return false;
  Element element;
  element.sourceBegin = static_cast<std::uint32_t>(pos_);
  ++pos_;
  std::size_t nameBegin = 0, nameLength = 0;
  if (!ParseName(nameBegin, nameLength)) return false;
  element.name = Intern(std::string_view(bytes_.get() + nameBegin, nameLength));
  element.nameLength = static_cast<std::uint32_t>(nameLength);
  element.firstAttribute = static_cast<std::uint32_t>(attributes_.size());
  bool selfClosing = false;
  for (;;) {
    const bool spaced = SkipSpace();
    if (pos_ >= size_) return false;
    const char c = bytes_[pos_];
    if (c == '/') {
      if (bytes_[pos_ + 1] != '>') return false;
      pos_ += 2;
      selfClosing = true;
      break;
    }
    if (c == '>') {
      ++pos_;
      break;
    }
    if (!spaced || !ParseAttribute(element)) return false;
  }
  // This check also fills nameBits, so it has to run before the element is copied into the table.
  if (AttributeRepeated(element)) return false;
  const auto index = static_cast<std::int32_t>(elements_.size());
  if (!open.empty()) {
    Open& parent = open.back();
    // lastChild spares a walk along the siblings: the first child hangs on the parent, each later
    // one on the child before it.
    if (parent.lastChild < 0) {
      elements_[Index(parent.element)].firstChild = index;
    } else {
      elements_[Index(parent.lastChild)].nextSibling = index;
    }
    parent.lastChild = index;
  }
  // Final for a self-closing element; otherwise ParseEndTag moves it past the end tag.
  element.sourceEnd = static_cast<std::uint32_t>(pos_);
  elements_.push_back(element);
  if (!selfClosing) open.push_back({index, -1, -1});
  return true;
}

// Closes the innermost open element, whose name must match byte for byte, so "<a><b></a>" fails.
bool CDW_XmlFlatReader::ParseEndTag(std::vector<Open>& open) {
  pos_ += 2;
  std::size_t nameBegin = 0, nameLength = 0;
  if (!ParseName(nameBegin, nameLength)) return false;
  SkipSpace();
  if (pos_ >= size_ || bytes_[pos_] != '>' || open.empty()) return false;
  ++pos_;
  Element& element = elements_[Index(open.back().element)];
  if (element.nameLength != nameLength ||
      std::memcmp(element.name, bytes_.get() + nameBegin, nameLength) != 0)
    return false;
  element.sourceEnd = static_cast<std::uint32_t>(pos_);
  open.pop_back();
  return true;
}

bool CDW_XmlFlatReader::ParseAttribute(Element& element) {
  std::size_t nameBegin = 0, nameLength = 0;
  if (!ParseName(nameBegin, nameLength)) return false;
  // A namespace declaration is no attribute in the tree reader's elements.
  if (nameLength == 5 && std::memcmp(bytes_.get() + nameBegin, "xmlns", 5) == 0) return false;
  SkipSpace();
  if (pos_ >= size_ || bytes_[pos_] != '=') return false;
  ++pos_;
  SkipSpace();
  if (pos_ >= size_ || (bytes_[pos_] != '"' && bytes_[pos_] != '\'')) return false;
  const char quote = bytes_[pos_++];
  std::size_t value = 0, length = 0;
  if (!Decode(quote, true, value, length)) return false;
  // Decode stops on the closing quote, which may already hold the terminator, so it is stepped
  // over without a look.
  ++pos_;
  attributes_.push_back({static_cast<std::uint32_t>(nameBegin), static_cast<std::uint32_t>(nameLength),
                         static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(length)});
  ++element.attributeCount;
  return true;
}

// Maps a name to one of 64 bits from its length, first and last byte; the name must not be empty.
// For "id" the sum is 14 + 105 + 300 = 419, and 419 & 63 is bit 35.
std::uint64_t CDW_XmlFlatReader::NameBit(const char* name, std::size_t length) {
  const std::size_t hash =
      length * 7u + static_cast<unsigned char>(name[0]) + static_cast<unsigned char>(name[length - 1]) * 3u;
  return std::uint64_t{1} << (hash & 63u);
}

// Leaves in nameBits the union of the bits of all the names when none repeats, which FindAttribute
// needs to rule names out.
bool CDW_XmlFlatReader::AttributeRepeated(Element& element) const {
  // A repeated name makes the document ill formed. Names are compared only where their bit was
  // seen before on this element.
  for (std::uint32_t i = 0; i < element.attributeCount; ++i) {
    const Attribute& a = attributes_[element.firstAttribute + i];
    const char* name = bytes_.get() + a.name;
    const std::uint64_t bit = NameBit(name, a.nameLength);
    if ((element.nameBits & bit) != 0) {
      for (std::uint32_t j = 0; j < i; ++j) {
        const Attribute& b = attributes_[element.firstAttribute + j];
        if (b.nameLength == a.nameLength && std::memcmp(bytes_.get() + b.name, name, a.nameLength) == 0)
          return true;
      }
    }
    element.nameBits |= bit;
  }
  return false;
}

bool CDW_XmlFlatReader::ParseText(std::vector<Open>& open) {
  // The search for "]]>" has to see the raw text, before Decode changes it: "]]&gt;" is allowed
  // although it decodes to the same characters.
  const char* start = bytes_.get() + pos_;
  const auto* end = static_cast<const char*>(std::memchr(start, '<', size_ - pos_));
  // "]]>" may not stand in character data.
  if (end == nullptr ||
      std::string_view(start, static_cast<std::size_t>(end - start)).find("]]>") != std::string_view::npos)
    return false;
  std::size_t value = 0, length = 0;
  if (!Decode('<', false, value, length)) return false;
  // pos_ still stands on the "<", which Parse handles next. White space between child elements is
  // recorded as a text too.
  AddText(open, value, length, '<');
  return true;
}

// CDATA is checked but not decoded, so only the first "]" of the end mark is overwritten and no
// original has to be kept. References inside stay as written.
bool CDW_XmlFlatReader::ParseCData(std::vector<Open>& open) {
  // From the "!": the "<" may hold the terminator of the text before.
  static constexpr char kStart[] = "![CDATA[";
  constexpr std::size_t kStartLength = sizeof kStart - 1;
  if (size_ - pos_ < kStartLength + 1 || std::memcmp(bytes_.get() + pos_ + 1, kStart, kStartLength) != 0)
    return false;  // comments, declarations
  pos_ += kStartLength + 1;
  const std::string_view rest(bytes_.get() + pos_, size_ - pos_);
  const std::size_t found = rest.find("]]>");
  if (found == std::string_view::npos || found > kMaxText) return false;
  const std::size_t value = pos_, end = pos_ + found;
  while (pos_ < end) {
    const auto c = static_cast<unsigned char>(bytes_[pos_]);
    if (c >= 0x80) {
      // Passing a copy of pos_ makes CopyUtf8 check the character and step over it without moving
      // any bytes.
      std::size_t at = pos_;
      if (!CopyUtf8(at)) return false;
      continue;
    }
    if (c < 0x20 && c != '\t' && c != '\n') return false;
    ++pos_;
  }
  if (pos_ != end) return false;  // a character ran over the end mark
  bytes_[end] = '\0';
  pos_ = end + 3;
  AddText(open, value, end - value, ']');
  return true;
}

// Appends a text to the chain of the innermost open element. The chain is needed because texts of
// child elements can lie between two texts of one element in the table. The end character is what
// ElementSource puts back over the terminator.
void CDW_XmlFlatReader::AddText(std::vector<Open>& open, std::size_t value, std::size_t length, char end) {
  const auto index = static_cast<std::int32_t>(texts_.size());
  texts_.push_back({static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(length), -1, end});
  Open& owner = open.back();
  if (owner.lastText < 0) {
    elements_[Index(owner.element)].firstText = index;
  } else {
    texts_[Index(owner.lastText)].next = index;
  }
  owner.lastText = index;
}

// Saves the raw bytes from the first change through the end mark. It must be called before
// anything from that point on is written; one copy then covers every later change in the same
// value.
void CDW_XmlFlatReader::KeepOriginal(std::size_t from, char stop) {
  const auto* end = static_cast<const char*>(std::memchr(bytes_.get() + from, stop, size_ - from));
  if (end == nullptr) return;  // the value never ends: the parse fails
  originals_.push_back(
      {static_cast<std::uint32_t>(from),
       std::string(bytes_.get() + from, static_cast<std::size_t>(end - bytes_.get()) - from + 1)});
}

// Reads from pos_ and writes at out, which never runs ahead of it, until the stop character. For
// the attribute value "a&amp;b" it leaves "a&b" with length 3, writes the terminator over the old
// "m", and keeps the original from the "&" through the quote. On success pos_ is left on the stop
// character for the caller to pass.
bool CDW_XmlFlatReader::Decode(char stop, bool attribute, std::size_t& value, std::size_t& length) {
  // Decoded where it stands: a value or text is never longer than its markup, and one without
  // references needs only its terminator, written over its end mark.
  value = pos_;
  std::size_t out = pos_;
  bool kept = false;
  auto* bytes = reinterpret_cast<unsigned char*>(bytes_.get());
  for (;;) {
    std::size_t run = pos_;
    while (run < size_ && kFlatBytes.plain[bytes[run]]) ++run;
    // Nothing has to move until a reference has made the output shorter than the input; from then
    // on the ranges can overlap, hence memmove.
    if (out != pos_) std::memmove(bytes + out, bytes + pos_, run - pos_);
    out += run - pos_;
    pos_ = run;
    if (pos_ >= size_ || out - value > kMaxText) return false;
    const unsigned char c = bytes[pos_];
    if (c == static_cast<unsigned char>(stop)) break;
    if (!kept && (c == '&' || (attribute && (c == '\t' || c == '\n')))) {
      KeepOriginal(pos_, stop);
      kept = true;
    }
    if (c == '&') {
      if (!DecodeReference(out)) return false;
      continue;
    }
    if (c >= 0x80) {
      if (!CopyUtf8(out)) return false;
      continue;
    }
    if (c < 0x20) {
      // Line ends written as CR LF and other controls are left to the tree reader.
      if (c != '\t' && c != '\n') return false;
      // XML turns a literal tab or line feed in an attribute into a space, while one written as a
      // reference such as "&#10;" goes through DecodeReference and stays.
      bytes[out++] = attribute ? ' ' : c;
      ++pos_;
      continue;
    }
    if (c == '<') return false;
    // What arrives here is ">" or a quote that is not the stop character, both of which stand for
    // themselves.
    bytes[out++] = c;
    ++pos_;
  }
  length = out - value;
  bytes[out] = '\0';
  return true;
}

// Decodes the reference at pos_ and writes it as UTF-8 at at, moving both on. The result is always
// shorter than the reference, so unread bytes are not overwritten: "&#xE9;" takes six bytes and
// becomes C3 A9.
bool CDW_XmlFlatReader::DecodeReference(std::size_t& at) {
  constexpr std::size_t kLongest = 12;  // "&#x0010FFFF;" and the like
  const std::string_view rest(bytes_.get() + pos_, std::min(size_ - pos_, kLongest + 1));
  const std::size_t semicolon = rest.find(';');
  if (semicolon == std::string_view::npos) return false;
  const std::string_view name = rest.substr(1, semicolon - 1);
  std::uint32_t code = 0;
  if (name == "lt") {
    code = '<';
  } else if (name == "gt") {
    code = '>';
  } else if (name == "amp") {
    code = '&';
  } else if (name == "quot") {
    code = '"';
  } else if (name == "apos") {
    code = '\'';
  } else if (name.size() >= 2 && name[0] == '#') {
    // Only a lower-case "x" marks hexadecimal, as XML demands; with "X" the letter fails as a
    // decimal digit.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (const char d : digits) {
      const int digit = hex ? FlatHexDigit(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
      if (digit < 0) return false;
      code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
      // Testing after each digit keeps code small enough that the next multiplication cannot
      // overflow 32 bits.
      if (code > 0x10FFFF) return false;
    }
  } else {
    return false;  // entities of a document type
  }
  if (!FlatXmlChar(code)) return false;
  char* out = bytes_.get() + at;
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    at += 1;
  } else if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    at += 2;
  } else if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    at += 3;
  } else {
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    at += 4;
  }
  pos_ += semicolon + 1;
  return true;
}

// Checks the multi-byte character at pos_ and moves it to at, advancing both. For C3 A9 the lead
// gives 3 and the next byte 0x29, so code is 3 * 64 + 41 = 0xE9.
bool CDW_XmlFlatReader::CopyUtf8(std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes_[pos_]);
  std::size_t count = 0;
  std::uint32_t code = 0;
  // C0 and C1 could only start overlong forms, and bytes from F5 up would go beyond U+10FFFF, so
  // neither begins a character.
  if (lead >= 0xC2 && lead < 0xE0) {
    count = 1;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    count = 2;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    count = 3;
    code = lead & 0x07u;
  } else {
    return false;
  }
  if (pos_ + count >= size_) return false;
  for (std::size_t i = 1; i <= count; ++i) {
    const auto next = static_cast<unsigned char>(bytes_[pos_ + i]);
    if ((next & 0xC0) != 0x80) return false;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Overlong forms, surrogates and what lies beyond the characters XML holds.
  if ((count == 2 && code < 0x800) || (count == 3 && code < 0x10000) || !FlatXmlChar(code)) return false;
  if (at != pos_) std::memmove(bytes_.get() + at, bytes_.get() + pos_, count + 1);
  at += count + 1;
  pos_ += count + 1;
  return true;
}

// On success pos_ stands on the first byte after the name, and begin and length describe it in
// bytes_; the name itself gets no terminator.
bool CDW_XmlFlatReader::ParseName(std::size_t& begin, std::size_t& length) {
  begin = pos_;
  if (pos_ >= size_ || !FlatNameStart(bytes_[pos_])) return false;
  ++pos_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.get());
  while (pos_ < size_ && kFlatBytes.name[bytes[pos_]]) ++pos_;
  length = pos_ - begin;
  return length <= kMaxName;
}

// Tells whether any space was passed, which ParseStartTag requires before each attribute. A
// carriage return is not counted, so one between tags or attributes fails the parse.
bool CDW_XmlFlatReader::SkipSpace() {
  const std::size_t start = pos_;
  while (pos_ < size_ && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t' || bytes_[pos_] == '\n')) ++pos_;
  return pos_ != start;
}

// Gives equal names one shared, zero-terminated copy. Both the returned pointer and the map key
// point into the string held by names_, so its elements must keep their addresses while more names
// are added.
const char* CDW_XmlFlatReader::Intern(std::string_view name) {
  const auto found = nameIndex_.find(name);
  if (found != nameIndex_.end()) return found->second;
  const std::string& stored = names_.emplace_back(name);
  nameIndex_.emplace(std::string_view(stored), stored.c_str());
  return stored.c_str();
}
