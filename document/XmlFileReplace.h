// Writing an XML file without ever leaving a half-written one behind: the text goes to a
// temporary file beside the target, which replaces the target by a rename only when every write,
// the flush and the close succeeded. A failure leaves the old file as it was.
#pragma once

#include <functional>
#include <string>

#include "base/CDW_FilePath.h"

class CDW_XmlWriter;

// body writes between the default header and the root's end tag. False when the temporary could
// not be created or written, or the rename failed; the temporary is then removed.
bool WriteXmlFileReplacing(const CDW_FilePath& path, const std::function<void(CDW_XmlWriter&)>& body);

// A number with up to six significant digits and no trailing zeros, classic locale (0, 0.5, 1).
std::string FormatSixDigits(double value);

// True when name can stand as one file-name component: not empty, not "." or "..", no "/", no NUL
// (length gives the bytes, so an embedded NUL is seen), valid text.
bool IsSingleFileNameComponent(const std::string& name);
