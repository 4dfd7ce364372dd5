// Reads a whole XML document into a tree (libxml2) for walking with CDW_XmlNode handles.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"

typedef struct _xmlDoc xmlDoc;
class CDW_XmlNode;

// Parsing keeps libxml2's limits on text size and nesting depth, loads nothing from the network,
// no external entity and no external DTD, and prints nothing. A document that is not well formed
// (truncated, corrupt) is rejected whole. Readers are independent and may overlap in time; one
// reader is used by one thread.
class CDW_XmlReader {
 public:
  CDW_XmlReader();
  CDW_XmlReader(const CDW_XmlReader&) = delete;
  CDW_XmlReader& operator=(const CDW_XmlReader&) = delete;
  virtual ~CDW_XmlReader();

  // False when the bytes are not a well-formed document with a root element.
  bool LoadMemory(const char* data, int length);
  // False when the file is missing, unreadable or not a well-formed document with a root.
  bool LoadFile(const CDW_FilePath& path);
  // LoadFile for documents that embed large binary values (pictures in project files): text and
  // attribute values beyond libxml2's usual 10,000,000 bytes are read. A file over maxBytes and a
  // document with a DTD (where entities would be declared) are refused, so the lifted limits
  // never apply to expanded entities.
  bool LoadLargeFile(const CDW_FilePath& path, std::int64_t maxBytes);
  // out's element = the root element; false (out unchanged) when nothing is loaded.
  bool GetRoot(CDW_XmlNode& out) const;

  const CDW_FilePath& GetPath() const { return path_; }

 private:
  bool Adopt(xmlDoc* document);

  xmlDoc* document_ = nullptr;
  CDW_FilePath path_;
};
