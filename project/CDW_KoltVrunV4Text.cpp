// Text elements (group_text, group_text_vert, group_text_path, group_text_arch), their glyph
// elements and the font element of the current project format. The text library is reached
// through TDW_TextElementServices; without it these elements are skipped as damage.
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_PatternFill.h"
#include "document/ObjectServices.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunXml.h"

namespace {

const char* const kTextElemNames[4] = {"group_text", "group_text_vert", "group_text_path", "group_text_arch"};
const char* const kTextElemJustify[3] = {"l", "c", "r"};
const char* const kTextElemArchTypes[4] = {"ob", "ib", "ot", "it"};
const char* const kTextElemGlyphTypes[4] = {"h", "v", "p", "a"};
const char* const kTextElemFontSources[4] = {"", "sys", "file", "digi"};
const char* const kTextElemMatrixNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
// Glyph names are the character's own bytes; longer ones are not a glyph's.
constexpr int kTextElemMaxGlyphName = 10;

const char* TextElemKeyword(const char* const* table, int count, std::int32_t code) {
  return code >= 0 && code < count ? table[code] : "";
}

// After the object attributes the last value's closing quote is still open.
void TextElemNext(CDW_XmlWriter& writer, const char* name) {
  writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\"");
}

void TextElemNumber(CDW_XmlWriter& writer, const char* name, double value) {
  TextElemNext(writer, name);
  writer << value;
}

// Outcome of reading one number attribute.
enum class TextElemValue { kAbsent, kRead, kBad };

TextElemValue TextElemDouble(const CDW_XmlAttributes& attributes, const char* name, double& out) {
  std::string text;
  if (!vrunxml::GetText(attributes, name, text)) return TextElemValue::kAbsent;
  const char* first = text.c_str();
  const char* last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  if (first < last && *first == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return TextElemValue::kBad;
  out = value;
  return TextElemValue::kRead;
}

// A decimal integer in [low, high].
TextElemValue TextElemInteger(const CDW_XmlAttributes& attributes, const char* name, long long low, long long high,
                              long long& out) {
  std::string text;
  if (!vrunxml::GetText(attributes, name, text)) return TextElemValue::kAbsent;
  const char* first = text.c_str();
  const char* last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  if (first < last && *first == '+') ++first;
  long long value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value < low || value > high) return TextElemValue::kBad;
  out = value;
  return TextElemValue::kRead;
}

int TextElemLayoutOfName(const std::string& name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kTextElemNames[i]) return i;
  }
  return -1;
}

}  // namespace

bool CDW_KoltVrunV4::IsTextElementName(const std::string& name) {
  return TextElemLayoutOfName(name) >= 0 || name == "glyph";
}

// ---- font -----------------------------------------------------------------------------------

void CDW_KoltVrunV4::WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_FontFileValues values;
  if (font == nullptr || services.getFont == nullptr || !services.getFont(*font, values)) return;
  writer.WriteRaw("<font src=\"").WriteRaw(TextElemKeyword(kTextElemFontSources, 4, values.kind));
  writer.WriteRaw("\" name=\"");
  writer.WriteEscaped(CDW_String(values.name.c_str()));
  writer.WriteRaw("\" bold=\"").WriteRaw(values.bold ? "true" : "false");
  writer.WriteRaw("\" italic=\"").WriteRaw(values.italic ? "true" : "false");
  writer.WriteRaw("\" >\n</font>\n");
}

bool CDW_KoltVrunV4::ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  if (font == nullptr || services.readFont == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  TDW_FontFileValues values;
  std::string text;
  if (vrunxml::GetText(attributes, "src", text)) {
    const int kind = vrunxml::KeywordIndex(kTextElemFontSources, 4, text);
    if (kind > 0) values.kind = kind;
  }
  const bool hasName = vrunxml::GetText(attributes, "name", values.name);
  vrunxml::GetBool(attributes, "bold", values.bold);
  vrunxml::GetBool(attributes, "italic", values.italic);
  services.readFont(*font, values, hasName);
  return !hasName;
}

// ---- glyph ----------------------------------------------------------------------------------

void CDW_KoltVrunV4::WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues v;
  if (glyph == nullptr || services.getGlyph == nullptr || !services.getGlyph(*glyph, v)) return;
  writer.WriteRaw("<glyph ");
  WriteObjectAttributes(glyph, writer);
  TextElemNext(writer, "glyph_id");
  writer << static_cast<unsigned int>(v.character);
  TextElemNext(writer, "line");
  writer << static_cast<int>(v.line);
  TextElemNumber(writer, "ascent", v.ascent);
  TextElemNumber(writer, "descent", v.descent);
  TextElemNumber(writer, "leading", v.leading);
  TextElemNumber(writer, "left_bearing", v.leftBearing);
  TextElemNumber(writer, "right_bearing", v.rightBearing);
  TextElemNumber(writer, "advance_width", v.advanceWidth);
  TextElemNumber(writer, "font_size", v.fontSize);
  TextElemNumber(writer, "font_tracking", v.fontTracking);
  TextElemNumber(writer, "font_voffset", v.fontVOffset);
  TextElemNumber(writer, "font_width", v.fontWidth);
  TextElemNumber(writer, "font_rotate", v.fontRotate);
  TextElemNumber(writer, "font_skew", v.fontSkew);
  TextElemNumber(writer, "em", v.em);
  TextElemNumber(writer, "em_xmin", v.emXMin);
  TextElemNumber(writer, "em_xmax", v.emXMax);
  TextElemNumber(writer, "em_ymin", v.emYMin);
  TextElemNumber(writer, "em_ymax", v.emYMax);
  TextElemNumber(writer, "justx", v.justX);
  TextElemNumber(writer, "justy", v.justY);
  TextElemNext(writer, "glyph_type");
  writer.WriteRaw(TextElemKeyword(kTextElemGlyphTypes, 4, v.glyphType));
  writer.WriteRaw("\" >\n");
  if (services.glyphFont != nullptr) WriteFont(services.glyphFont(*glyph), writer);
  auto writeMatrix = [&writer](const char* name, const TDW_Matrix3x3& m) {
    writer.WriteRaw("<").WriteRaw(name);
    for (int i = 0; i < 9; ++i) vrunxml::AttrDouble(writer, kTextElemMatrixNames[i], m.m[i / 3][i % 3]);
    writer.WriteRaw(" />\n");
  };
  writeMatrix("transform_glypho", v.glyphTransform);
  if (v.glyphType == 3) writeMatrix("transform_pathr", v.pathRotation);
  WriteEffectsAndFills(glyph, writer);
  if (CDW_KoltObject* box = services.glyphHiliteBox != nullptr ? services.glyphHiliteBox(*glyph) : nullptr) {
    writer.WriteRaw("<hilite_box ");
    WriteObjectAttributes(box, writer);
    writer.WriteRaw("\" >\n");
    WriteTransform(box, writer);
    WritePathList(box, writer);
    writer.WriteRaw("</hilite_box>\n");
  }
  writer.WriteRaw("</glyph>\n");
}

bool CDW_KoltVrunV4::ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues values;
  if (glyph == nullptr || services.getGlyph == nullptr || !services.getGlyph(*glyph, values)) return false;
  if (!ReadGlyphMatrix(values.glyphTransform, element)) return false;
  services.setGlyph(*glyph, values);
  return true;
}

bool CDW_KoltVrunV4::ReadGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues values;
  if (glyph == nullptr || services.getGlyph == nullptr || !services.getGlyph(*glyph, values)) return false;
  if (!ReadGlyphMatrix(values.pathRotation, element)) return false;
  services.setGlyph(*glyph, values);
  return true;
}

// Every present entry is stored (no identity rule); false for an entry that is not a number.
bool CDW_KoltVrunV4::ReadGlyphMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  TDW_Matrix3x3 read = matrix;
  for (int i = 0; i < 9; ++i) {
    if (TextElemDouble(attributes, kTextElemMatrixNames[i], read.m[i / 3][i % 3]) == TextElemValue::kBad) return false;
  }
  matrix = read;
  return true;
}

bool CDW_KoltVrunV4::ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) {
  if (box == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(box, element, attributes);
  TDW_Matrix3x3 matrix = box->GetObjectMatrix();
  bool ok = true;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path_list") {
      box->GetPathList()->Clear();
      ok = ReadGlyphPathList(box, child) && ok;
    } else if (name == "transform") {
      ReadMatrix(matrix, child);
    }
    return true;
  });
  if (auto* hilite = dynamic_cast<CDW_KoltObjectHiliteBox*>(box)) hilite->RelinkCorners();
  box->SetMatrix(matrix, kTransformStore);
  return ok;
}

// A path list whose every contour reads; false (nothing kept) when one is damaged.
bool CDW_KoltVrunV4::ReadGlyphPathList(CDW_KoltObject* object, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  CDW_KoltPathList* list = object->GetPathList();
  double emWidth = list->emWidth, emHeight = list->emHeight;
  if (TextElemDouble(attributes, "emw", emWidth) == TextElemValue::kBad ||
      TextElemDouble(attributes, "emh", emHeight) == TextElemValue::kBad) {
    return false;
  }
  list->emWidth = emWidth;
  list->emHeight = emHeight;
  std::uint32_t emx = 0;
  vrunxml::GetUInt(attributes, "emx", emx);
  bool ok = true;
  // ParsePathPoints marks the read damaged itself; the status it finds is kept.
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path" && !ReadPath(object, child, emx)) ok = false;
    return ok;
  });
  return ok;
}

bool CDW_KoltVrunV4::ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues v;
  if (glyph == nullptr || !TextElementServicesReady() || !services.getGlyph(*glyph, v)) return false;
  CDW_KoltFont* font = services.glyphFont(*glyph);
  bool damaged = false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    ReadObjectAttributes(glyph, element, attributes);
    TDW_FontFileValues fontValues;
    if (font != nullptr && services.getFont(*font, fontValues) && fontValues.name.empty()) {
      loadContext.RegisterMissingFont(glyph->GetLibraryName().c_str());
    }
    if (glyph->GetName().GetLength() > kTextElemMaxGlyphName) glyph->SetName(CDW_String(""));
    long long code = 0;
    // Every glyph this format writes names its character: one without is not a glyph.
    if (TextElemInteger(attributes, "glyph_id", 0, kMaxGlyphCharacter, code) == TextElemValue::kRead) {
      v.character = static_cast<char32_t>(code);
    } else {
      damaged = true;
    }
    struct Field {
      const char* name;
      double* value;
    };
    v.em = 1024.0;
    const Field fields[] = {
        {"ascent", &v.ascent},           {"descent", &v.descent},         {"leading", &v.leading},
        {"left_bearing", &v.leftBearing}, {"right_bearing", &v.rightBearing}, {"advance_width", &v.advanceWidth},
        {"font_size", &v.fontSize},      {"font_tracking", &v.fontTracking}, {"font_voffset", &v.fontVOffset},
        {"font_width", &v.fontWidth},    {"font_rotate", &v.fontRotate},  {"font_skew", &v.fontSkew},
        {"em", &v.em},                   {"em_xmin", &v.emXMin},          {"em_xmax", &v.emXMax},
        {"em_ymin", &v.emYMin},          {"em_ymax", &v.emYMax},          {"justx", &v.justX},
        {"justy", &v.justY}};
    for (const Field& field : fields) {
      if (TextElemDouble(attributes, field.name, *field.value) == TextElemValue::kBad) damaged = true;
    }
    // Sizes divide the layout's offsets and the unit scale.
    if (!(v.em > 0) || !(v.fontSize > 0)) damaged = true;
    std::string text;
    if (vrunxml::GetText(attributes, "glyph_type", text)) {
      const int type = vrunxml::KeywordIndex(kTextElemGlyphTypes, 4, text);
      if (type >= 0) v.glyphType = type;
    }
  } else {
    damaged = true;
  }
  if (damaged) {
    loadContext.MarkDamaged("a glyph with damaged values was dropped");
    return false;
  }
  services.setGlyph(*glyph, v);

  bool fontRead = false;
  TDW_Matrix3x3 matrix = glyph->GetObjectMatrix();
  CDW_KoltObject* box = services.glyphHiliteBox(*glyph);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "font") {
      if (font != nullptr) ReadFont(font, child);
      fontRead = true;
    } else if (name == "path_list") {
      if (!fontRead && font != nullptr) services.setSystemFont(*font, glyph->GetLibraryName().c_str());
      glyph->GetPathList()->Clear();
      if (!ReadGlyphPathList(glyph, child)) damaged = true;
    } else if (name == "transform_glypho") {
      if (!ReadGlyphTransform(glyph, child)) damaged = true;
    } else if (name == "transform_pathr") {
      if (!ReadGlyphPathTransform(glyph, child)) damaged = true;
    } else if (name == "transform") {
      ReadMatrix(matrix, child);
    } else if (name == "hilite_box") {
      if (box != nullptr && !ReadHiliteBox(box, child)) damaged = true;
    } else if (name == "lattice") {
      TDW_LatticeSettings lattice;
      if (ReadLattice(&lattice, child)) glyph->SetLatticeSettings(&lattice, false);
    } else if (name == "pattern_fill" && ObjectServices().createPatternFill != nullptr) {
      TDW_PatternFill fill;
      if (ReadPatternFill(&fill, child) && !glyph->SetPatternFill(&fill)) {
        ++loadContext.skippedElements;
        loadContext.MarkDamaged("a pattern fill could not be given to its object");
      }
    } else if (name == "rhinestone" || name == "linefill" || name == "pierce" || name == "pattern_fill" ||
               name == "gradient_fill") {
      ++loadContext.skippedElements;
      loadContext.MarkDamaged("an effect or fill that this build does not read was skipped");
    }
    return !damaged && !loadContext.IsRefused();
  });
  if (damaged) {
    loadContext.MarkDamaged("a glyph with a damaged outline or matrix was dropped");
    return false;
  }
  // The points follow the glyph's own matrices too (width and offset, path, rotation).
  glyph->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  if (box != nullptr) {
    double x = 0, y = 0;
    glyph->GetReferencePoint(x, y);
    box->SetReferencePoint(x, y);
  }
  std::int32_t style = kStyleNormal;
  if (glyph->GetStyle(style) == 0 && style != kStyleNormal) glyph->SetStyle(style, true);
  return !loadContext.IsRefused();
}

// ---- text -----------------------------------------------------------------------------------

void CDW_KoltVrunV4::WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_TextFileValues v;
  if (object == nullptr || services.getText == nullptr || !services.getText(*object, v)) return;
  const char* name = v.layout >= 0 && v.layout < 4 ? kTextElemNames[v.layout] : kTextElemNames[0];
  writer.WriteRaw("<").WriteRaw(name).WriteRaw(" ");
  WriteObjectAttributes(object, writer);
  TextElemNext(writer, "justify");
  writer.WriteRaw(TextElemKeyword(kTextElemJustify, 3, v.justify));
  TextElemNumber(writer, "lspace", v.lspace);
  if (v.layout == 3) {
    TextElemNext(writer, "arch_tp");
    writer.WriteRaw(TextElemKeyword(kTextElemArchTypes, 4, v.archType));
    TextElemNumber(writer, "arch_radius", v.archRadius);
    TextElemNext(writer, "arch_angle");
    writer << static_cast<int>(v.archAngle);
  }
  writer.WriteRaw("\" >\n");
  WriteTransform(object, writer);
  WriteLattice(object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

bool CDW_KoltVrunV4::ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_TextFileValues v;
  if (object == nullptr || !TextElementServicesReady() || !services.getText(*object, v)) return false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    ReadObjectAttributes(object, element, attributes);
    std::string text;
    if (vrunxml::GetText(attributes, "justify", text)) {
      const int justify = vrunxml::KeywordIndex(kTextElemJustify, 3, text);
      if (justify >= 0) v.justify = justify;
    }
    bool damaged = TextElemDouble(attributes, "lspace", v.lspace) == TextElemValue::kBad;
    if (v.layout == 3) {
      if (vrunxml::GetText(attributes, "arch_tp", text)) {
        const int type = vrunxml::KeywordIndex(kTextElemArchTypes, 4, text);
        if (type >= 0) v.archType = type;
      }
      double radius = v.archRadius;
      if (TextElemDouble(attributes, "arch_radius", radius) == TextElemValue::kBad || radius < 0) damaged = true;
      else v.archRadius = radius;
      long long angle = 0;
      switch (TextElemInteger(attributes, "arch_angle", INT32_MIN, INT32_MAX, angle)) {
        case TextElemValue::kRead: v.archAngle = static_cast<std::int32_t>(angle); break;
        case TextElemValue::kBad: damaged = true; break;
        case TextElemValue::kAbsent: break;
      }
    }
    // A damaged value leaves the field as it was; the text itself is kept.
    if (damaged) loadContext.MarkDamaged("a text with a damaged layout value was read");
    services.setText(*object, v);
  }
  TDW_Matrix3x3 held;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "glyph") {
      std::unique_ptr<CDW_KoltObject> glyph(services.newGlyph());
      if (glyph && ReadGlyph(glyph.get(), child)) {
        if (!services.addReadGlyph(*object, glyph.release())) {
          loadContext.MarkDamaged("a glyph could not be given to its text");
        }
      }
    } else if (name == "transform") {
      ReadMatrix(held, child);
    }
    return !loadContext.IsRefused();
  });
  if (loadContext.IsRefused()) return false;
  if (v.layout != 2 && services.glyphCount(*object) == 0 && (loadContext.readFlags & kVrunReadKeepEmptyText) == 0) {
    loadContext.MarkDamaged("a text without characters was dropped");
    return false;
  }
  services.finishReadText(*object);
  // The glyphs were placed with the text's matrix at identity: they are recomputed with the
  // stored one.
  object->SetMatrix(held, kTransformStore | kTransformKeepPoints);
  object->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  return true;
}

CDW_KoltObject* CDW_KoltVrunV4::ReadTextElement(const std::string& name, const CDW_XmlNode& element) {
  if (!TextElementServicesReady()) {
    ++loadContext.skippedElements;
    loadContext.MarkDamaged("an object kind that this build does not read was skipped");
    return nullptr;
  }
  const TDW_TextElementServices& services = TextElementServices();
  if (name == "glyph") {
    std::unique_ptr<CDW_KoltObject> glyph(services.newGlyph());
    if (!glyph || !ReadGlyph(glyph.get(), element)) return nullptr;
    return glyph.release();
  }
  std::unique_ptr<CDW_KoltObject> text(services.newText(TextElemLayoutOfName(name)));
  if (!text) {
    ++loadContext.skippedElements;
    loadContext.MarkDamaged("a text layout that this build does not read was skipped");
    return nullptr;
  }
  if (!ReadTextGroup(text.get(), element) || loadContext.IsRefused()) return nullptr;
  return text.release();
}
