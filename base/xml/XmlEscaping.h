// Escaping of texts for XML attribute values and character data, and number formatting for XML.
#pragma once

#include <cstddef>
#include <string>

// Appends the text escaped so that any XML reader gives back the same characters:
// - the five markup characters become &quot; &amp; &apos; &lt; &gt;
// - tab, line feed and carriage return become character references (so that attribute-value
//   normalisation keeps them): "&#9;" "&#10;" "&#13;" in UTF-8 mode, "&#x09;" "&#x0a;" "&#x0d;"
//   otherwise; every other control character below 0x20 is dropped (XML 1.0 cannot hold it)
// - invalid UTF-8 is repaired to U+FFFD first, and U+FFFE / U+FFFF become U+FFFD
// - other characters from U+0080 up pass as UTF-8 in UTF-8 mode; otherwise each whole character
//   becomes one reference "&#x..;" of its code point (lower-case hex, at least two digits), so the
//   output is plain ASCII.
void AppendEscapedXml(std::string& out, const char* text, std::size_t length, bool utf8);

// The shortest text that strtod reads back as exactly the same double ("%g"-like: 0.1, 100, 1e-05,
// -0, 1.7976931348623157e+308), in the classic locale. Returns the number of characters written
// to buffer (at most 32; buffer must hold 32 bytes).
int FormatXmlDouble(double value, char* buffer);
// The same for a float: the shortest text that reads back as the same float.
int FormatXmlFloat(float value, char* buffer);
