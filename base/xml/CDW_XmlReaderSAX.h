// Streams an XML file through expat and stops at every element start, so a caller can walk from
// start tag to start tag and quit as soon as it has what it wants (the preview near the start of
// a project file) without reading or parsing the rest.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"

class CDW_FilePath;
typedef struct XML_ParserStruct* XML_Parser;

// Memory stays bounded by one 1,024-byte chunk plus one record per element on the current path.
// No external entity or DTD is ever loaded, and expat's protection against entity amplification
// (billion laughs) stays on. One reader is used by one thread.
class CDW_XmlReaderSAX {
 public:
  // One element start seen. Valid until the next ReadUntil, OpenFile or the destructor.
  struct Record {
    CDW_String name;
    // Alternating attribute names and values, ending with a null name (a copy owned by the record).
    const char** attributes = nullptr;
    bool ended = false;

    std::vector<std::string> texts;
    std::vector<const char*> pointers;
  };

  static constexpr int kChunkSize = 1024;

  CDW_XmlReaderSAX() = default;
  CDW_XmlReaderSAX(const CDW_XmlReaderSAX&) = delete;
  CDW_XmlReaderSAX& operator=(const CDW_XmlReaderSAX&) = delete;
  virtual ~CDW_XmlReaderSAX();

  // Closes what was open and opens the file; false when it cannot be opened or the parser cannot
  // be created.
  bool OpenFile(const CDW_FilePath& path);
  // Reads on to the start tag of an element with exactly this name; null when the document ends
  // first, is not well formed (truncated, corrupt), or was never opened. Once null, stays null.
  Record* ReadUntil(const char* name);
  // The value of the attribute with exactly this name, or null.
  static const char* FindAttribute(const Record* record, const char* name);
  // The attribute decoded from base64 (CDW_Base64::DecodeBase64Block) in a new[] array the caller
  // frees with delete[]; null when the attribute is absent or decodes to nothing.
  static unsigned char* GetBase64Attribute(const Record* record, const char* name, int& outLength);

  unsigned GetTotalRead() const { return totalRead_; }

 private:
  static void StartElement(void* userData, const char* name, const char** attributes);
  static void EndElement(void* userData, const char* name);
  Record* ReadNextStart();
  void PopEndedRecords();
  void Close();

  std::vector<std::unique_ptr<Record>> records_;
  XML_Parser parser_ = nullptr;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> chunk_;
  int chunkLength_ = 0;
  unsigned totalRead_ = 0;
  Record* current_ = nullptr;
  bool failed_ = false;
};
