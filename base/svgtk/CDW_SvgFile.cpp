/*
 * Streams an SVG document straight to disk: Open writes the prologue, the start tag and the
 * objects already listed, WriteObject and the other Write functions append to it, and Close adds
 * the end tag. Numbers use the classic locale, so decimals have a point whatever the user's
 * settings. Write errors after opening are not returned where they happen; they gather in the
 * stream state and a flag, which Close turns into its result.
 */
#include "base/svgtk/CDW_SvgFile.h"

#include <utf8.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

#include "base/CDW_String.h"

namespace svgtk {

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
const char kDoctype[] =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
const char kSvgStart[] =
    "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
const char kDocumentEnd[] = "\n</svg>";

bool IsXmlControl(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// Non-ASCII characters become hexadecimal references, so U+00E9 is written with the digits e9 and
// the output stays ASCII. Line breaks are references too, because an XML parser turns raw ones
// into spaces inside attribute values.
std::string EscapeSvgText(const std::string& text) {
  const std::string valid = MakeValidUtf8(text.data(), text.size());
  std::string escaped;
  escaped.reserve(valid.size());
  for (auto it = valid.begin(); it != valid.end();) {
    const auto byte = static_cast<unsigned char>(*it);
    if (byte >= 0x80) {
      char reference[16];
      // next also moves the iterator past the whole sequence, hence the continue that skips the
      // increment below. It does no checking of its own, which is why the text goes through
      // MakeValidUtf8 first.
      std::snprintf(reference, sizeof reference, "&#x%02x;", utf8::unchecked::next(it));
      escaped += reference;
      continue;
    }
    switch (byte) {
      case '\n': escaped += "&#x0a;"; break;
      case '\r': escaped += "&#x0d;"; break;
      case '"': escaped += "&quot;"; break;
      case '&': escaped += "&amp;"; break;
      case '\'': escaped += "&apos;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default:
        if (!IsXmlControl(byte)) escaped += static_cast<char>(byte);
        break;
    }
    ++it;
  }
  return escaped;
}

// A comment may not hold "--" and only characters XML allows.
std::string CommentText(const std::string& text) {
  const std::string valid = MakeValidUtf8(text.data(), text.size());
  std::string out;
  for (char c : valid) {
    if (IsXmlControl(static_cast<unsigned char>(c))) continue;
    // Three hyphens come out as "- - -".
    if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
    out += c;
  }
  return out;
}

// Truncation toward zero, held within the range of long (and 0 for NaN).
long TruncateToLong(double value) {
  if (std::isnan(value)) return 0;
  // Just under 2^63, about 9.22e18: the largest 64-bit long itself rounds up to 2^63 as a double,
  // and converting that back would overflow.
  constexpr double kLimit = 9.0e18;
  if (value >= kLimit) return static_cast<long>(kLimit);
  if (value <= -kLimit) return static_cast<long>(-kLimit);
  return static_cast<long>(value);
}

}  // namespace

CDW_SvgFile::CDW_SvgFile() { stream_.imbue(std::locale::classic()); }

CDW_SvgFile::~CDW_SvgFile() {
  // The listed objects are owned here, so one that is in the list must not also be passed to
  // WriteObject with keep false.
  for (CDW_SvgObj* object : objects) delete object;
  objects.clear();
  Close();
}

bool CDW_SvgFile::Open(const CDW_FilePath& path, CDW_SvgHeader& header, bool replace) {
  Close();
  CDW_FilePath target(path);
  if (target.IsFolder()) return false;  // never delete a folder in place of a file
  if (target.Exists() && (!replace || !target.DeleteFile(false))) return false;
  if (!target.CreateFile(nullptr, false)) return false;
  // Error bits left by an earlier document would block all output to this one.
  stream_.clear();
  if (!target.OpenStream(stream_, std::ios::out | std::ios::binary | std::ios::trunc)) return false;
  stream_.imbue(std::locale::classic());
  // Six significant digits in the default notation: 0.1234567 is written as 0.123457.
  stream_.precision(6);
  stream_.unsetf(std::ios::floatfield);
  failed_ = false;

  WriteText(kDeclaration);
  if (!comment.empty()) WriteText("<!-- ").WriteText(CommentText(comment).c_str()).WriteText(" -->\n");
  WriteText(kDoctype);
  WriteStartTag(header);
  for (CDW_SvgObj* object : objects)
    if (object != nullptr) object->Write(*this);
  return true;
}

// Also fills the header's view box fields, so the caller can read them after Open.
void CDW_SvgFile::WriteStartTag(CDW_SvgHeader& header) {
  static const char* const kUnitTexts[] = {"px", "in", "cm", "mm"};
  // Guards the array index below.
  const bool known = header.unit >= kSvgUnitPx && header.unit <= kSvgUnitMm;
  const char* unitText = known ? kUnitTexts[header.unit] : "px";
  const bool integral = header.unit == kSvgUnitPx;  // other values: "px" but written as doubles

  WriteText(kSvgStart);
  // The extra attributes go out unescaped, so each has to be complete, with its name and quoted
  // value.
  if (!extraAttribute1.empty()) WriteText(" ").WriteText(extraAttribute1.c_str());
  if (!extraAttribute2.empty()) WriteText(" ").WriteText(extraAttribute2.c_str());
  WriteSizeAttribute("x", header.x, unitText, integral);
  WriteSizeAttribute("y", header.y, unitText, integral);
  WriteSizeAttribute("width", header.width, unitText, integral);
  WriteSizeAttribute("height", header.height, unitText, integral);

  header.viewBoxX = 0;
  header.viewBoxY = 0;
  // The fraction is dropped, not rounded: a width of 210.5 at scale 1 gives 210.
  header.viewBoxWidth = static_cast<double>(TruncateToLong(header.width * header.scale));
  header.viewBoxHeight = static_cast<double>(TruncateToLong(header.height * header.scale));
  WriteText(" viewBox=\"").WriteDouble(0).WriteText(" ").WriteDouble(0).WriteText(" ");
  WriteDouble(header.viewBoxWidth).WriteText(" ").WriteDouble(header.viewBoxHeight);
  WriteText("\" xml:space=\"preserve\">\n");
}

void CDW_SvgFile::WriteSizeAttribute(const char* name, double value, const char* unitText,
                                     bool integral) {
  WriteText(" ").WriteText(name).WriteText("=\"");
  // Adding a half before truncating rounds pixel sizes: 99.5 becomes 100 and 99.4 becomes 99.
  if (integral)
    WriteInt(TruncateToLong(value + 0.5));
  else
    WriteDouble(value);
  WriteText(unitText).WriteText("\"");
}

bool CDW_SvgFile::WriteObject(CDW_SvgObj* object, bool keep) {
  if (object == nullptr) return true;
  object->Write(*this);
  if (!keep) delete object;
  return true;
}

bool CDW_SvgFile::Close() {
  // With nothing open this succeeds and writes nothing, so Open and the destructor can call it
  // freely.
  if (!stream_.is_open()) return true;
  stream_ << kDocumentEnd;
  stream_.flush();
  // Flushing first brings out errors of buffered data, such as a full disk, before the stream is
  // closed.
  if (!stream_) failed_ = true;
  stream_.close();
  if (stream_.fail()) failed_ = true;
  const bool ok = !failed_;
  // Cleared so that the result belongs to this document alone.
  failed_ = false;
  return ok;
}

CDW_SvgFile& CDW_SvgFile::WriteText(const char* text) {
  // Streaming a null char pointer is undefined; the bad bit makes it an ordinary write error that
  // also stops later output.
  if (text == nullptr)
    stream_.setstate(std::ios::badbit);
  else
    stream_ << text;
  if (stream_.is_open() && !stream_) failed_ = true;
  return *this;
}

CDW_SvgFile& CDW_SvgFile::WriteInt(long value) {
  // No check is needed here: error bits persist until the next WriteText or Close sees them.
  stream_ << value;
  return *this;
}

CDW_SvgFile& CDW_SvgFile::WriteDouble(double value) {
  stream_ << value;
  return *this;
}

void CDW_SvgFile::WriteEscaped(const std::string& text) {
  const std::string escaped = EscapeSvgText(text);
  WriteText(escaped.c_str());
}

}  // namespace svgtk
