// Text elements (group_text, group_text_vert, group_text_path, group_text_arch), their glyph
// elements and the font element of the current project format. The elements themselves are the
// shared text elements in their current form; the font element is this format's.
#include <string>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_TextElements.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunTextElements.h"
#include "project/VrunXml.h"

namespace {

// The position is the font kind: WriteFont indexes the table with it and ReadFont searches the
// table for it, so the order has to match the kind numbers.
const char* const kTextFontSources[4] = {"", "sys", "file", "digi"};

// Adapter with the signature that the form's readMatrix pointer takes. ReadMatrix needs no format
// object, so the first argument goes unused.
bool TextV4ReadMatrix(CDW_KoltVrun& format, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  (void)format;
  return CDW_KoltVrunV4::ReadMatrix(matrix, element);
}

}  // namespace

const TDW_VrunTextForm& CDW_KoltVrunV4::TextForm() {
  // Built once, on the first call, and kept until the program ends, so the returned reference can
  // be held. The glyph, highlight box and text group methods below pass this same form on, so a
  // setting changed here reaches reading and writing alike.
  static const TDW_VrunTextForm form = [] {
    TDW_VrunTextForm f;
    f.currentForm = true;
    f.outlineElement = "path_list";
    f.lineFillAndPierce = true;
    f.gradientFill = true;
    f.registerMissingFonts = true;
    // These two pointers let the shared text code call back for effect children and matrices
    // without knowing this format's class.
    f.readEffectChild = &ReadVrunEffectChild;
    f.readMatrix = &TextV4ReadMatrix;
    return f;
  }();
  return form;
}

bool CDW_KoltVrunV4::IsTextElementName(const std::string& name) {
  // "glyph" is not looked up as a text layout, so it has to be accepted by its own test.
  return VrunTextLayoutOfName(TextForm(), name) >= 0 || name == "glyph";
}

// ---- font -----------------------------------------------------------------------------------

void CDW_KoltVrunV4::WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_FontFileValues values;
  // Nothing at all is written for a null font, a missing getFont service or a font whose values
  // cannot be fetched, so no half-filled element can appear.
  if (font == nullptr || services.getFont == nullptr || !services.getFont(*font, values)) return;
  writer.WriteRaw("<font src=\"");
  // The range test keeps a kind outside 0..3 from indexing past the table; such a kind is written
  // as an empty src.
  writer.WriteRaw(values.kind >= 0 && values.kind < 4 ? kTextFontSources[values.kind] : "");
  writer.WriteRaw("\" name=\"");
  // The name is free text and may hold quotes or ampersands that would break the attribute; the
  // other values come from fixed words and can be written raw.
  writer.WriteEscaped(CDW_String(values.name.c_str()));
  writer.WriteRaw("\" bold=\"").WriteRaw(values.bold ? "true" : "false");
  writer.WriteRaw("\" italic=\"").WriteRaw(values.italic ? "true" : "false");
  writer.WriteRaw("\" >\n</font>\n");
}

bool CDW_KoltVrunV4::ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  if (font == nullptr || services.readFont == nullptr) return false;
  CDW_XmlAttributes attributes;
  // Without attributes the service is not called, so the font stays as it was.
  if (!element.GetAttributes(attributes)) return true;
  TDW_FontFileValues values;
  std::string text;
  if (vrunxml::GetText(attributes, "src", text)) {
    const int kind = vrunxml::KeywordIndex(kTextFontSources, 4, text);
    // Index 0 is the empty word, so only positions 1 to 3 replace the default kind; "file" gives
    // 2.
    if (kind > 0) values.kind = kind;
  }
  const bool hasName = vrunxml::GetText(attributes, "name", values.name);
  vrunxml::GetBool(attributes, "bold", values.bold);
  vrunxml::GetBool(attributes, "italic", values.italic);
  // hasName travels separately so that the service can tell an absent name from one that was read.
  services.readFont(*font, values, hasName);
  return !hasName;
}

// ---- glyph and text -------------------------------------------------------------------------

void CDW_KoltVrunV4::WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) {
  WriteVrunGlyph(*this, TextForm(), glyph, writer);
}

bool CDW_KoltVrunV4::ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyph(*this, TextForm(), glyph, element);
}

// Both glyph transform readers work from the object and element alone; unlike the neighbouring
// readers they take neither the format nor the text form.
bool CDW_KoltVrunV4::ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyphTransform(glyph, element);
}

bool CDW_KoltVrunV4::ReadGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyphPathTransform(glyph, element);
}

bool CDW_KoltVrunV4::ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) {
  return ReadVrunHiliteBox(*this, TextForm(), box, element);
}

void CDW_KoltVrunV4::WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunTextGroup(*this, TextForm(), object, writer);
}

bool CDW_KoltVrunV4::ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunTextGroup(*this, TextForm(), object, element);
}

CDW_KoltObject* CDW_KoltVrunV4::ReadTextElement(const std::string& name, const CDW_XmlNode& element) {
  return ReadVrunTextElement(*this, TextForm(), name, element);
}
