// Stream-style XML writer: callers write the markup as raw text and put every value through a
// typed writer (numbers, booleans, paths, colours, base64, escaped text). It keeps no element
// stack and no indentation.
//
// Output is always UTF-8. Escaped values are repaired to valid UTF-8 and keep tabs and line
// breaks as character references; doubles are written so that they read back exactly. Numbers use
// the classic locale. Not thread-safe: one writer per thread.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

struct TDW_ColorValue;

// Header and path options of an XML file; InitXmlFileOptions gives the defaults.
struct TDW_XmlFileOptions {
  std::uint32_t type;     // Mac file type code; not applied to the file
  std::uint32_t creator;  // Mac creator code; not applied to the file
  float version;          // not read by the writer: every header says version "1.0"
  bool relativePaths;     // paths are written relative to the folder of the XML file
  bool xmlDeclaration;    // header is <?xml ... ?> instead of the <xml ...> wrapper element
  bool header;            // a header is written at Open and its end at Close
};

// type and creator '????', version 1.0, relativePaths false, xmlDeclaration false, header true.
void InitXmlFileOptions(TDW_XmlFileOptions& options);

class CDW_XmlWriter {
 public:
  CDW_XmlWriter();
  CDW_XmlWriter(const CDW_XmlWriter&) = delete;
  CDW_XmlWriter& operator=(const CDW_XmlWriter&) = delete;
  // Closes (writing the end text) when the caller did not.
  virtual ~CDW_XmlWriter();

  // Creates the file (replacing an existing file only when replace is true) and writes the header
  // the options ask for. False when the file cannot be created or opened.
  virtual bool Open(const CDW_FilePath& path, const TDW_XmlFileOptions& options, bool replace);
  // Writes the end text and closes. False when any write, the flush or the close failed (disk
  // full, device error, a null raw text): the file is then incomplete. True when nothing is open.
  virtual bool Close();

  // "<", the name and " "; with selfClosing also "/>\n". A null name writes nothing and marks the
  // output as failed.
  void BeginTag(const char* name, bool selfClosing);
  void Nop() {}
  // Markup written as given (invalid UTF-8 repaired to U+FFFD). A null text writes nothing and
  // marks the output as failed.
  CDW_XmlWriter& WriteRaw(const char* text);

  CDW_XmlWriter& operator<<(const wchar_t* text);  // raw, not escaped
  CDW_XmlWriter& operator<<(char c);               // one raw byte (markup characters)
  CDW_XmlWriter& operator<<(unsigned char c);
  CDW_XmlWriter& operator<<(short value);
  CDW_XmlWriter& operator<<(unsigned short value);
  CDW_XmlWriter& operator<<(int value);
  CDW_XmlWriter& operator<<(unsigned int value);
  CDW_XmlWriter& operator<<(long value);
  CDW_XmlWriter& operator<<(unsigned long value);
  CDW_XmlWriter& operator<<(long long value);
  CDW_XmlWriter& operator<<(unsigned long long value);
  CDW_XmlWriter& operator<<(float value);   // shortest text that reads back as the same float
  CDW_XmlWriter& operator<<(double value);  // shortest text that reads back as the same double
  CDW_XmlWriter& operator<<(bool value);    // "true" or "false"
  CDW_XmlWriter& operator<<(const CDW_FilePath& path);
  // A text would otherwise convert to bool; use WriteRaw or an escaping writer.
  CDW_XmlWriter& operator<<(const char* text) = delete;

  void WriteValue(char c) { *this << c; }
  void WriteValue(unsigned char c) { *this << c; }
  void WriteValue(short value) { *this << value; }
  void WriteValue(unsigned short value) { *this << value; }
  void WriteValue(int value) { *this << value; }
  void WriteValue(unsigned int value) { *this << value; }
  void WriteValue(long value) { *this << value; }
  void WriteValue(unsigned long value) { *this << value; }
  void WriteValue(float value) { *this << value; }
  void WriteValue(double value) { *this << value; }

  // The path text (relative to the XML file when the options ask for it), escaped.
  void WritePath(const CDW_FilePath& path);
  // The file writer writes the value in decimal; the memory writer one character of that code.
  virtual void WriteCharCode(long value);
  void WriteEscaped(const CDW_String& text);
  // See AppendEscapedXml (base/xml/XmlEscaping.h) for the two modes.
  void WriteEscapedText(const char* text, bool utf8);
  void WriteEscapedWide(const wchar_t* text);
  // Base64 of the text's bytes; returns the number of characters written.
  int WriteBase64Text(const char* text);
  // Base64 without line breaks; returns the number of characters written (0 for no data).
  int WriteBase64(const void* data, int length);
  // "cmyk;%.4f;%.4f;%.4f;%.4f" for model 0 (CMYK), otherwise "rgb;%.4f;%.4f;%.4f"; channels as
  // stored, alpha not written.
  void WriteColor(const TDW_ColorValue& color);

 protected:
  // Every output goes through here.
  virtual void Emit(const char* bytes, std::size_t length);
  // Marks the output as incomplete; Close then reports failure.
  virtual void MarkFailed();
  void Emit(const std::string& text) { Emit(text.data(), text.size()); }
  template <typename Integer>
  CDW_XmlWriter& EmitInteger(Integer value) {
    char buffer[24];
    Emit(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
    return *this;
  }
  void CopyOptions(const TDW_XmlFileOptions& options);
  // The text a path is written as: relative to the XML file when relativePaths is set.
  std::string PathValueText(const CDW_FilePath& path) const;

  CDW_FilePath path_;
  bool relativePaths_ = false;
  bool xmlDeclaration_ = false;
  bool header_ = false;

 private:
  // The file's bytes gather here and go to the stream in large writes: a stream write per value
  // costs more than the formatting of the value.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;
  void FlushBuffer();

  std::fstream stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
};
