#include "base/xml/CDW_XmlReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include "base/xml/CDW_XmlNode.h"

namespace {

// Project files come from other people: keep libxml2's size and depth limits (no XML_PARSE_HUGE
// except in LoadLargeFile, which refuses DTDs), never touch the network, never substitute or load
// external entities or DTDs. Short texts are kept inside their nodes (the trees are only read):
// one allocation fewer for nearly every attribute value, whose nodes are most of a page's tree.
constexpr int kParseOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET | XML_PARSE_COMPACT;

// A document type declaration stops the parse: large-value documents may hold no DTD.
void XmlReaderRefuseDtd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  parser->_private = parser;
  xmlStopParser(parser);
}

}  // namespace

CDW_XmlReader::CDW_XmlReader() { xmlInitParser(); }

CDW_XmlReader::~CDW_XmlReader() {
  if (document_) xmlFreeDoc(document_);
}

bool CDW_XmlReader::Adopt(xmlDoc* document) {
  if (document_) xmlFreeDoc(document_);
  document_ = nullptr;
  if (!document) return false;
  if (!xmlDocGetRootElement(document)) {
    xmlFreeDoc(document);
    return false;
  }
  document_ = document;
  return true;
}

bool CDW_XmlReader::LoadMemory(const char* data, int length) {
  path_.SetPath(nullptr);
  if (!data || length <= 0) return Adopt(nullptr);
  return Adopt(xmlReadMemory(data, length, nullptr, nullptr, kParseOptions));
}

bool CDW_XmlReader::LoadFile(const CDW_FilePath& path) {
  path_.Assign(path);
  const std::string text = path.GetPathText(kPathStylePOSIX);
  if (text.empty()) return Adopt(nullptr);
  return Adopt(xmlReadFile(text.c_str(), nullptr, kParseOptions));
}

bool CDW_XmlReader::LoadLargeFile(const CDW_FilePath& path, std::int64_t maxBytes) {
  path_.Assign(path);
  const std::string text = path.GetPathText(kPathStylePOSIX);
  struct stat info {};
  if (text.empty() || stat(text.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
    return Adopt(nullptr);
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (parser == nullptr || parser->sax == nullptr) {
    if (parser != nullptr) xmlFreeParserCtxt(parser);
    return Adopt(nullptr);
  }
  parser->sax->internalSubset = XmlReaderRefuseDtd;
  parser->_private = nullptr;
  xmlDoc* document = xmlCtxtReadFile(parser, text.c_str(), nullptr, kParseOptions | XML_PARSE_HUGE);
  const bool refused = parser->_private != nullptr || !parser->wellFormed;
  xmlFreeParserCtxt(parser);
  if (refused && document != nullptr) {
    xmlFreeDoc(document);
    document = nullptr;
  }
  return Adopt(document);
}

bool CDW_XmlReader::GetRoot(CDW_XmlNode& out) const {
  if (!document_) return false;
  xmlNode* root = xmlDocGetRootElement(document_);
  if (!root) return false;
  out.SetElement(root);
  return true;
}
