/*
 * Pulls element starts out of expat one at a time: the start handler copies the tag into a record
 * and suspends the parser, and the read loop hands that record to the caller. The next read
 * resumes within the same chunk; the file is read again only once that chunk is used up. Records
 * form a stack: an end tag only flags its record, which is dropped when a later start or a
 * differently named end arrives. Opening a file first resets all state left by an earlier one.
 */
#include "base/xml/CDW_XmlReaderSAX.h"

#include <expat.h>

#include <cstring>
#include <new>

#include "base/CDW_Base64.h"
#include "base/CDW_FilePath.h"

CDW_XmlReaderSAX::~CDW_XmlReaderSAX() { Close(); }

void CDW_XmlReaderSAX::Close() {
  if (parser_) {
    XML_ParsingStatus status;
    XML_GetParsingStatus(parser_, &status);
    if (status.parsing == XML_SUSPENDED) XML_StopParser(parser_, XML_FALSE);
    XML_ParserFree(parser_);
    parser_ = nullptr;
  }
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  chunk_.reset();
  chunkLength_ = 0;
  totalRead_ = 0;
  current_ = nullptr;
  failed_ = false;
  records_.clear();
}

bool CDW_XmlReaderSAX::OpenFile(const CDW_FilePath& path) {
  Close();
  file_ = ::OpenFile(path, "rb");
  if (!file_) return false;
  parser_ = XML_ParserCreate(nullptr);
  if (!parser_) return false;
  // Never read external parameter entities or an external DTD subset; no external entity handler
  // is installed, so external general entities are skipped as well.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &CDW_XmlReaderSAX::StartElement, &CDW_XmlReaderSAX::EndElement);
  chunk_.reset(new (std::nothrow) char[kChunkSize]);
  if (!chunk_) {
    Close();
    return false;
  }
  return true;
}

// Stops at the first record from the top that is not flagged, so open ancestors stay.
void CDW_XmlReaderSAX::PopEndedRecords() {
  while (!records_.empty() && records_.back()->ended) records_.pop_back();
}

void CDW_XmlReaderSAX::StartElement(void* userData, const char* name, const char** attributes) {
  auto* reader = static_cast<CDW_XmlReaderSAX*>(userData);
  reader->PopEndedRecords();
  auto record = std::make_unique<Record>();
  record->name.Set(name);
  // Expat's attribute array is only guaranteed during this call: keep a copy.
  for (const char** a = attributes; a && *a; ++a) record->texts.emplace_back(*a);
  // Pointers are taken only after texts is complete: growing that vector moves its strings, and a
  // short string's characters move along.
  for (const std::string& text : record->texts) record->pointers.push_back(text.c_str());
  record->pointers.push_back(nullptr);
  record->attributes = record->pointers.data();
  reader->current_ = record.get();
  reader->records_.push_back(std::move(record));
  // Suspends rather than aborts, so XML_ResumeParser can continue. For an empty-element tag expat
  // still delivers the end call, so the caller may receive a record already flagged as ended.
  XML_StopParser(reader->parser_, XML_TRUE);
}

void CDW_XmlReaderSAX::EndElement(void* userData, const char* name) {
  auto* reader = static_cast<CDW_XmlReaderSAX*>(userData);
  if (reader->records_.empty()) return;
  // With b inside a, the end of b flags b; the end of a then finds b on top, drops it and flags a.
  if (!reader->records_.back()->name.EqualsText(name, true)) reader->PopEndedRecords();
  if (!reader->records_.empty()) reader->records_.back()->ended = true;
}

CDW_XmlReaderSAX::Record* CDW_XmlReaderSAX::ReadNextStart() {
  current_ = nullptr;
  if (!parser_ || !file_ || failed_) return nullptr;
  for (;;) {
    XML_ParsingStatus status;
    XML_GetParsingStatus(parser_, &status);
    XML_Status result;
    if (status.parsing == XML_SUSPENDED) {
      result = XML_ResumeParser(parser_);
    } else if (status.parsing == XML_FINISHED) {
      return nullptr;
    } else {
      // A short read is not yet the end; only an empty one is passed as final. A 2,500-byte file
      // gives 1,024, 1,024, 452 and then 0 bytes.
      const std::size_t count = std::fread(chunk_.get(), 1, kChunkSize, file_);
      chunkLength_ = static_cast<int>(count);
      totalRead_ += static_cast<unsigned>(count);
      result = XML_Parse(parser_, chunk_.get(), chunkLength_, count == 0 ? XML_TRUE : XML_FALSE);
    }
    if (result == XML_STATUS_ERROR) {
      failed_ = true;
      return nullptr;
    }
    if (current_) return current_;
  }
}

CDW_XmlReaderSAX::Record* CDW_XmlReaderSAX::ReadUntil(const char* name) {
  if (!name) return nullptr;
  while (Record* record = ReadNextStart()) {
    if (record->name.EqualsText(name, true)) return record;
  }
  return nullptr;
}

const char* CDW_XmlReaderSAX::FindAttribute(const Record* record, const char* name) {
  if (!record || !record->attributes || !name) return nullptr;
  for (const char** a = record->attributes; a[0]; a += 2) {
    if (std::strcmp(a[0], name) == 0) return a[1];
  }
  return nullptr;
}

// The early null returns leave outLength untouched; it is set only after decoding.
unsigned char* CDW_XmlReaderSAX::GetBase64Attribute(const Record* record, const char* name, int& outLength) {
  const char* value = FindAttribute(record, name);
  if (!value) return nullptr;
  const std::size_t length = std::strlen(value);
  if (length > 0x7FFFFFFF) return nullptr;
  CDW_Base64 codec;
  int decoded = 0;
  char* data = codec.DecodeBase64Block(value, static_cast<int>(length), &decoded);
  outLength = decoded;
  return reinterpret_cast<unsigned char*>(data);
}
