// An SVG 1.1 document streamed to a file: Open writes the prologue and the svg start tag, each
// object handed to WriteObject is written at once, Close ends the document. Numbers are written
// in the classic locale whatever the user's locale. Not thread-safe; one file per thread.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/svgtk/CDW_SvgHeader.h"

namespace svgtk {

class CDW_SvgFile {
 public:
  CDW_SvgFile();
  CDW_SvgFile(const CDW_SvgFile&) = delete;
  CDW_SvgFile& operator=(const CDW_SvgFile&) = delete;
  // Deletes every object of objects, then closes the document.
  ~CDW_SvgFile();

  // Starts a document at path (an earlier one is closed first). An existing file is replaced only
  // with replace. Fills in the header's view box. False when the file exists and may not or cannot
  // be replaced, or cannot be created or opened.
  bool Open(const CDW_FilePath& path, CDW_SvgHeader& header, bool replace);
  // Writes the object, then deletes it unless keep (keep a gradient that later styles refer to).
  bool WriteObject(CDW_SvgObj* object, bool keep);
  // Ends the document with "\n</svg>" and closes the file when one is open. False when anything
  // of the document could not be written.
  bool Close();

  // Raw output for the objects' Write operations.
  CDW_SvgFile& WriteText(const char* text);  // null writes nothing and marks the stream bad
  CDW_SvgFile& WriteInt(long value);
  CDW_SvgFile& WriteDouble(double value);    // six significant digits, "%g" style, "." separator
  // Writes a UTF-8 text escaped for an XML attribute value or element content: & < > " ' as
  // entities, line feed and carriage return as "&#x0a;" and "&#x0d;", every non-ASCII character
  // as one "&#x..;" reference of its code point (invalid UTF-8 as U+FFFD), and the control bytes
  // XML 1.0 cannot carry (below 0x20 but tab, line feed, carriage return) dropped.
  void WriteEscaped(const std::string& text);

  // Set by callers before Open.
  std::string comment;          // written as an XML comment after the declaration
  std::string extraAttribute1;  // raw attribute texts for the svg start tag (for example a
  std::string extraAttribute2;  // namespace declaration): the caller writes them well-formed
  std::vector<CDW_SvgObj*> objects;  // owned; written right after the svg start tag

 private:
  void WriteStartTag(CDW_SvgHeader& header);
  void WriteSizeAttribute(const char* name, double value, const char* unitText, bool integral);

  std::fstream stream_;
  bool failed_ = false;  // a write to the current document failed
};

}  // namespace svgtk
