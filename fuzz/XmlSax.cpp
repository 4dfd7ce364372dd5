// The streaming XML reader, as the project preview and help readers use it.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "fuzz/FuzzSupport.h"

// Reads records one after another from a scratch file and stops at the first name for which
// ReadUntil returns none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.xml", data, size);
  if (path.empty()) return 0;
  CDW_XmlReaderSAX reader;
  if (!reader.OpenFile(CDW_FilePath(path.c_str()))) return 0;
  for (const char* name : {"preview", "a", "project_help", "never"}) {
    CDW_XmlReaderSAX::Record* record = reader.ReadUntil(name);
    if (!record) break;
    // The array alternates names and values and ends with a null name, hence the step of two.
    for (const char** attribute = record->attributes; attribute && *attribute; attribute += 2) {
      int length = 0;
      // The decoded array belongs to the caller.
      delete[] CDW_XmlReaderSAX::GetBase64Attribute(record, *attribute, length);
    }
    CDW_XmlReaderSAX::FindAttribute(record, "data");
  }
  return 0;
}
