#include "project/CDW_KoltVrunKeptElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunXml.h"

namespace {

// The element and everything inside it as markup; false when libxml2 cannot write it or it is
// larger than the cap.
bool KeptDumpNode(xmlNode* node, std::string& out) {
  if (node == nullptr) return false;
  std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), &xmlBufferFree);
  if (!buffer) return false;
  const int length = xmlNodeDump(buffer.get(), node->doc, node, 0, 0);
  if (length < 0 || static_cast<std::size_t>(length) > CDW_KoltVrunKeptElement::kMaxMarkupBytes) return false;
  const xmlChar* content = xmlBufferContent(buffer.get());
  if (content == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(content), static_cast<std::size_t>(xmlBufferLength(buffer.get())));
  return true;
}

// The element's markup as libxml2 writes a tree element. An element of the flat reader (which
// takes only the plain form, kept markup included) is parsed alone from its source and written
// the same way, so that a project keeps an element alike whichever reader read the file.
bool KeptMarkup(const CDW_XmlNode& element, std::string& out) {
  if (const CDW_XmlFlatReader* flat = element.GetFlatReader()) {
    const std::string source = flat->ElementSource(element.GetFlatIndex());
    if (source.size() > CDW_KoltVrunKeptElement::kMaxMarkupBytes) return false;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadMemory(source.data(), static_cast<int>(source.size()), nullptr, nullptr,
                      XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET | XML_PARSE_HUGE),
        &xmlFreeDoc);
    return KeptDumpNode(document ? xmlDocGetRootElement(document.get()) : nullptr, out);
  }
  return KeptDumpNode(element.GetElement(), out);
}

// The markup with the root element's id attribute set to id (the document may have renumbered
// the object); the markup as it is when it cannot be parsed again.
std::string KeptWithId(const std::string& markup, std::int32_t id) {
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
      xmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, nullptr,
                    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET | XML_PARSE_HUGE),
      &xmlFreeDoc);
  xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  if (root == nullptr) return markup;
  const std::string text = std::to_string(id);
  xmlSetProp(root, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(text.c_str()));
  std::string out;
  return KeptDumpNode(root, out) ? out : markup;
}

}  // namespace

CDW_KoltVrunKeptElement::CDW_KoltVrunKeptElement(std::int32_t generation, std::string elementName,
                                                 std::string markup)
    : generation_(generation), elementName_(std::move(elementName)), markup_(std::move(markup)) {}

CDW_KoltVrunKeptElement::~CDW_KoltVrunKeptElement() = default;

CDW_KoltObject* CDW_KoltVrunKeptElement::NewSameKind() const {
  return new CDW_KoltVrunKeptElement(generation_, elementName_, markup_);
}

CDW_KoltObject* KeepVrunElement(CDW_KoltVrun& format, std::int32_t generation, const CDW_XmlNode& element) {
  TDW_VrunLoadContext& context = format.GetLoadContext();
  std::string markup;
  if (!KeptMarkup(element, markup)) {
    ++context.skippedElements;
    context.MarkDamaged("an object of a kind this build does not have could not be kept");
    return nullptr;
  }
  auto kept = std::make_unique<CDW_KoltVrunKeptElement>(generation, vrunxml::NameOf(element), std::move(markup));
  CDW_XmlAttributes attributes;
  std::int32_t id = 0;
  if (element.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id) && id > 0) {
    kept->SetId(id);
    context.highestObjectId = std::max(context.highestObjectId, id);
  }
  ++context.keptElements;
  return kept.release();
}

bool WriteVrunKeptElement(std::int32_t generation, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const auto* kept = dynamic_cast<const CDW_KoltVrunKeptElement*>(object);
  if (kept == nullptr) return false;
  if (kept->GetGeneration() != generation) return true;
  // Only a changed id costs a second parse.
  const std::string& markup = kept->GetMarkup();
  const std::string idText = " id=\"" + std::to_string(object->GetId()) + "\"";
  const std::size_t tagEnd = markup.find('>');
  const bool sameId = tagEnd != std::string::npos && markup.substr(0, tagEnd).find(idText) != std::string::npos;
  const std::string text = sameId ? markup : KeptWithId(markup, object->GetId());
  writer.WriteRaw(text.c_str());
  writer.WriteRaw("\n");
  return true;
}
