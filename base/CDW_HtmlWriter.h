// Text-file writer for small HTML pages: the markup goes through WriteText, the user's texts
// through WriteEscaped.
#pragma once

#include "base/CDW_FileWriter.h"

class CDW_HtmlWriter : public CDW_FileWriter {
 public:
  CDW_HtmlWriter() = default;

  // Writes a UTF-8 text escaped for HTML element content and attribute values: & < > " ' as
  // entities, each line feed and each carriage return as "<br>", every non-ASCII character as one
  // hexadecimal character reference of its code point (invalid UTF-8 as U+FFFD). Other bytes, tab
  // and control bytes included, are written unchanged. A null text writes nothing.
  void WriteEscaped(const char* text);
};
