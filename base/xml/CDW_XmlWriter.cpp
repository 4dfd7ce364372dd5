#include "base/xml/CDW_XmlWriter.h"

#include <utf8.h>

#include <charconv>
#include <cstring>

#include "base/CDW_Base64.h"
#include "base/TDW_ColorValue.h"
#include "base/xml/XmlEscaping.h"

namespace {

constexpr std::uint32_t kUnknownCode = 0x3F3F3F3F;  // '????'

// Wide text (UTF-32 here) as UTF-8, independent of the process locale; code points that are no
// Unicode scalar value become U+FFFD.
std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) {
    auto c = static_cast<std::uint32_t>(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    utf8::unchecked::append(c, std::back_inserter(out));
  }
  return out;
}

// "%.4f" in the classic locale, whatever the process locale is.
void AppendFixed4(std::string& out, double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  out.append(buffer, result.ptr);
}

}  // namespace

void InitXmlFileOptions(TDW_XmlFileOptions& options) {
  options.type = kUnknownCode;
  options.creator = kUnknownCode;
  options.version = 1.0f;
  options.relativePaths = false;
  options.xmlDeclaration = false;
  options.header = true;
}

CDW_XmlWriter::CDW_XmlWriter() = default;

CDW_XmlWriter::~CDW_XmlWriter() { CDW_XmlWriter::Close(); }

void CDW_XmlWriter::CopyOptions(const TDW_XmlFileOptions& options) {
  relativePaths_ = options.relativePaths;
  xmlDeclaration_ = options.xmlDeclaration;
  header_ = options.header;
}

bool CDW_XmlWriter::Open(const CDW_FilePath& path, const TDW_XmlFileOptions& options, bool replace) {
  if (stream_.is_open()) {
    FlushBuffer();
    stream_.close();
  }
  buffered_ = 0;
  stream_.clear();
  path_.Assign(path);
  CopyOptions(options);
  if (!path_.CreateFile(nullptr, replace)) return false;
  if (!path_.OpenStream(stream_, std::ios::out | std::ios::binary | std::ios::trunc)) return false;
  if (buffer_ == nullptr) buffer_ = std::make_unique<char[]>(kBufferSize);
  if (header_) {
    WriteRaw(xmlDeclaration_ ? "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                             : "<xml version=\"1.0\" encoding=\"UTF-8\">\n");
  }
  return !stream_.fail();
}

bool CDW_XmlWriter::Close() {
  if (!stream_.is_open()) return true;
  WriteRaw(header_ && !xmlDeclaration_ ? "\n</xml>\n" : "\n");
  FlushBuffer();
  stream_.close();  // flushes; a failed flush or close sets the fail state
  const bool ok = !stream_.fail();
  stream_.clear();
  return ok;
}

void CDW_XmlWriter::Emit(const char* bytes, std::size_t length) {
  // Nothing goes anywhere while no file is open, as with the stream alone.
  if (!stream_.is_open()) return;
  if (buffered_ + length > kBufferSize) {
    FlushBuffer();
    if (length > kBufferSize) {
      stream_.write(bytes, static_cast<std::streamsize>(length));
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, bytes, length);
  buffered_ += length;
}

void CDW_XmlWriter::FlushBuffer() {
  if (buffered_ == 0) return;
  stream_.write(buffer_.get(), static_cast<std::streamsize>(buffered_));
  buffered_ = 0;
}

void CDW_XmlWriter::MarkFailed() { stream_.setstate(std::ios::badbit); }

void CDW_XmlWriter::BeginTag(const char* name, bool selfClosing) {
  if (!name) {
    MarkFailed();
    return;
  }
  Emit("<", 1);
  WriteRaw(name);
  Emit(" ", 1);
  if (selfClosing) Emit("/>\n", 3);
}

CDW_XmlWriter& CDW_XmlWriter::WriteRaw(const char* text) {
  if (!text) {
    MarkFailed();
    return *this;
  }
  // Markup is nearly always ASCII: one pass finds the end and whether any byte needs the check.
  unsigned char high = 0;
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) high |= static_cast<unsigned char>(text[length]);
  if (high < 0x80 || utf8::find_invalid(text, text + length) == text + length) {
    Emit(text, length);
  } else {
    Emit(MakeValidUtf8(text, length));
  }
  return *this;
}

CDW_XmlWriter& CDW_XmlWriter::operator<<(const wchar_t* text) {
  if (text) Emit(WideToUtf8(text));
  return *this;
}

CDW_XmlWriter& CDW_XmlWriter::operator<<(char c) {
  Emit(&c, 1);
  return *this;
}

CDW_XmlWriter& CDW_XmlWriter::operator<<(unsigned char c) { return *this << static_cast<char>(c); }

CDW_XmlWriter& CDW_XmlWriter::operator<<(short value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(unsigned short value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(int value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(unsigned int value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(long value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(unsigned long value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(long long value) { return EmitInteger(value); }
CDW_XmlWriter& CDW_XmlWriter::operator<<(unsigned long long value) { return EmitInteger(value); }

CDW_XmlWriter& CDW_XmlWriter::operator<<(float value) {
  char buffer[32];
  Emit(buffer, static_cast<std::size_t>(FormatXmlFloat(value, buffer)));
  return *this;
}

CDW_XmlWriter& CDW_XmlWriter::operator<<(double value) {
  char buffer[32];
  Emit(buffer, static_cast<std::size_t>(FormatXmlDouble(value, buffer)));
  return *this;
}

CDW_XmlWriter& CDW_XmlWriter::operator<<(bool value) { return value ? WriteRaw("true") : WriteRaw("false"); }

CDW_XmlWriter& CDW_XmlWriter::operator<<(const CDW_FilePath& path) {
  WritePath(path);
  return *this;
}

std::string CDW_XmlWriter::PathValueText(const CDW_FilePath& path) const {
  if (relativePaths_) return path_.GetRelativePathText(path);
  return path.GetPathText(0);
}

void CDW_XmlWriter::WritePath(const CDW_FilePath& path) {
  const std::string text = PathValueText(path);
  std::string escaped;
  AppendEscapedXml(escaped, text.data(), text.size(), true);
  Emit(escaped);
}

void CDW_XmlWriter::WriteCharCode(long value) { *this << value; }

void CDW_XmlWriter::WriteEscaped(const CDW_String& text) { WriteEscapedText(text.GetText(), true); }

void CDW_XmlWriter::WriteEscapedText(const char* text, bool utf8) {
  if (!text) return;
  std::string escaped;
  AppendEscapedXml(escaped, text, std::strlen(text), utf8);
  Emit(escaped);
}

void CDW_XmlWriter::WriteEscapedWide(const wchar_t* text) {
  if (!text) return;
  const std::string converted = WideToUtf8(text);
  std::string escaped;
  AppendEscapedXml(escaped, converted.data(), converted.size(), true);
  Emit(escaped);
}

int CDW_XmlWriter::WriteBase64Text(const char* text) {
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  if (length > 0x7FFFFFFF) return 0;
  return WriteBase64(text, static_cast<int>(length));
}

int CDW_XmlWriter::WriteBase64(const void* data, int length) {
  CDW_Base64 codec;
  if (!codec.Encode(static_cast<const unsigned char*>(data), length)) return 0;
  if (codec.GetLength() == 0) return 0;
  Emit(reinterpret_cast<const char*>(codec.GetData()), static_cast<std::size_t>(codec.GetLength()));
  return codec.GetLength();
}

void CDW_XmlWriter::WriteColor(const TDW_ColorValue& color) {
  std::string text;
  if (color.model == kColorModelCMYK) {
    text = "cmyk";
    for (double channel : {color.cyan, color.magenta, color.yellow, color.black}) {
      text += ';';
      AppendFixed4(text, channel);
    }
  } else {
    text = "rgb";
    for (double channel : {color.red, color.green, color.blue}) {
      text += ';';
      AppendFixed4(text, channel);
    }
  }
  Emit(text);
}
