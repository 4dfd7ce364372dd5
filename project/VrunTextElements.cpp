// Text elements (group_text, group_text_vert, group_text_path, group_text_arch), their glyph
// elements and hilite boxes, shared by the project layouts. The text library is reached through
// TDW_TextElementServices; without it these elements are skipped as damage.
#include "project/VrunTextElements.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunObjectTree.h"
#include "project/VrunXml.h"

namespace {

// The index is the layout code used throughout: 2 is the text on a path and 3 the arched one. The
// arched name has to stay last, because the older form drops it by counting 3 entries instead of
// 4.
const char* const kTextElemNames[4] = {"group_text", "group_text_vert", "group_text_path", "group_text_arch"};
const char* const kTextElemJustify[3] = {"l", "c", "r"};
const char* const kTextElemArchTypes[4] = {"ob", "ib", "ot", "it"};
// These run parallel to the layout names, and TextElemKindCount cuts both tables, so a new kind
// needs an entry in each.
const char* const kTextElemGlyphTypes[4] = {"h", "v", "p", "a"};
// The names run row by row: entry i belongs to m[i / 3][i % 3], so f, with i = 5, is row 1, column
// 2.
const char* const kTextElemMatrixNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};

// The layouts and glyph types a form knows: the version-2 layout has no arched form.
int TextElemKindCount(const TDW_VrunTextForm& form) { return form.currentForm ? 4 : 3; }

// A code outside the table gives an empty text. Passing a smaller count than the table holds hides
// its last entries from older forms.
const char* TextElemKeyword(const char* const* table, int count, std::int32_t code) {
  return code >= 0 && code < count ? table[code] : "";
}

// After the object attributes the last value's closing quote is still open.
void TextElemNext(CDW_XmlWriter& writer, const char* name) {
  // Closes the value before it and opens the next one, so calls can follow each other directly.
  // The last value stays open until the caller writes a quote with the end of the tag.
  writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\"");
}

void TextElemNumber(CDW_XmlWriter& writer, const char* name, double value) {
  TextElemNext(writer, name);
  writer << value;
}

// Outcome of reading one number attribute.
enum class TextElemValue { kAbsent, kRead, kBad };

// The attribute's text without surrounding blanks and a leading plus sign.
bool TextElemTrimmed(const CDW_XmlAttributes& attributes, const char* name, std::string& text, const char*& first,
                     const char*& last) {
  // first and last point into text, which is why the caller supplies the string: it has to live,
  // unchanged, as long as the two pointers are used.
  if (!vrunxml::GetText(attributes, name, text)) return false;
  first = text.c_str();
  last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  // std::from_chars accepts a minus sign but no plus, so " +12 " has to become "12" here. A value
  // of blanks alone leaves an empty range, which the number readers then report as bad and not as
  // absent.
  if (first < last && *first == '+') ++first;
  return true;
}

// out changes only on kRead, so a caller can pass a field that holds its default and keep it when
// the attribute is absent or bad.
TextElemValue TextElemDouble(const CDW_XmlAttributes& attributes, const char* name, double& out) {
  std::string text;
  const char* first = nullptr;
  const char* last = nullptr;
  if (!TextElemTrimmed(attributes, name, text, first, last)) return TextElemValue::kAbsent;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be used up, which refuses "12px" where the parse stops after 12. The
  // finite test is needed because from_chars also takes "inf" and "nan" as doubles.
  if (error != std::errc() || end != last || !std::isfinite(value)) return TextElemValue::kBad;
  out = value;
  return TextElemValue::kRead;
}

// A decimal integer in [low, high].
TextElemValue TextElemInteger(const CDW_XmlAttributes& attributes, const char* name, long long low, long long high,
                              long long& out) {
  std::string text;
  const char* first = nullptr;
  const char* last = nullptr;
  if (!TextElemTrimmed(attributes, name, text, first, last)) return TextElemValue::kAbsent;
  long long value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // A number too large for long long arrives as an error from from_chars, so it is bad in the same
  // way as one outside the range.
  if (error != std::errc() || end != last || value < low || value > high) return TextElemValue::kBad;
  out = value;
  return TextElemValue::kRead;
}

// Every present entry is stored (no identity rule); false for an entry that is not a number.
bool TextElemReadGlyphMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  // The entries go into a copy, so a bad one, say the seventh, leaves the caller's matrix as it
  // was and not half replaced.
  TDW_Matrix3x3 read = matrix;
  for (int i = 0; i < 9; ++i) {
    if (TextElemDouble(attributes, kTextElemMatrixNames[i], read.m[i / 3][i % 3]) == TextElemValue::kBad) return false;
  }
  matrix = read;
  return true;
}

void TextElemWriteMatrix(CDW_XmlWriter& writer, const char* name, const TDW_Matrix3x3& m) {
  writer.WriteRaw("<").WriteRaw(name);
  for (int i = 0; i < 9; ++i) vrunxml::AttrDouble(writer, kTextElemMatrixNames[i], m.m[i / 3][i % 3]);
  writer.WriteRaw(" />\n");
}

// The effects a text and a glyph share: rhinestone, lattice and (current form) linefill, pierce.
void TextElemWriteEffects(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* object,
                          CDW_XmlWriter& writer) {
  format.WriteRhinestone(object, writer);
  format.WriteLattice(object, writer);
  if (form.lineFillAndPierce) {
    format.WriteLineFill(object, writer);
    format.WritePierce(object, writer);
  }
}

bool TextElemIsTextEffect(const std::string& name) {
  return name == "rhinestone" || name == "lattice" || name == "linefill" || name == "pierce";
}

// A path list whose every contour reads; false (nothing kept) when one is damaged.
bool TextElemReadPathList(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  CDW_KoltPathList* list = object->GetPathList();
  // Both sizes are read before either is stored, so a bad emh does not leave a new emw behind.
  // Absent attributes keep the sizes the list has.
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
  // The path reader marks the read damaged itself; the status it finds is kept.
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path" && !format.ReadPath(object, child, emx)) ok = false;
    // The walk ends at the first contour that fails, since the caller drops or marks the object
    // anyway.
    return ok;
  });
  return ok;
}

}  // namespace

// The older form answers -1 for group_text_arch, as its count of 3 ends the search before that
// name.
int VrunTextLayoutOfName(const TDW_VrunTextForm& form, const std::string& name) {
  for (int i = 0; i < TextElemKindCount(form); ++i) {
    if (name == kTextElemNames[i]) return i;
  }
  return -1;
}

// ---- glyph ----------------------------------------------------------------------------------

void WriteVrunGlyph(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* glyph,
                    CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues v;
  // Nothing may be written before this test: a glyph whose values cannot be had must not leave an
  // open element in the file.
  if (glyph == nullptr || services.getGlyph == nullptr || !services.getGlyph(*glyph, v)) return;
  writer.WriteRaw("<glyph ");
  format.WriteObjectAttributes(glyph, writer);
  TextElemNext(writer, "glyph_id");
  writer << static_cast<unsigned int>(v.character);
  if (form.currentForm || form.glyphLines) {
    TextElemNext(writer, "line");
    writer << static_cast<int>(v.line);
  }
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
  if (form.currentForm) {
    TextElemNumber(writer, "justx", v.justX);
    TextElemNumber(writer, "justy", v.justY);
  }
  TextElemNext(writer, "glyph_type");
  // Under the older form, type 3 lies beyond the count and is written as an empty value, which the
  // reader does not recognise and so ignores.
  writer.WriteRaw(TextElemKeyword(kTextElemGlyphTypes, TextElemKindCount(form), v.glyphType));
  writer.WriteRaw("\" >\n");
  if (services.glyphFont != nullptr) format.WriteFont(services.glyphFont(*glyph), writer);
  TextElemWriteMatrix(writer, "transform_glypho", v.glyphTransform);
  // The path rotation is written for type 3 glyphs alone, and only in the current form.
  if (form.currentForm && v.glyphType == 3) TextElemWriteMatrix(writer, "transform_pathr", v.pathRotation);
  format.WriteTransform(glyph, writer);
  format.WritePathList(glyph, writer);
  TextElemWriteEffects(format, form, glyph, writer);
  format.WritePatternFill(glyph, writer);
  if (form.gradientFill) format.WriteGradientFill(glyph, writer);
  if (CDW_KoltObject* box = services.glyphHiliteBox != nullptr ? services.glyphHiliteBox(*glyph) : nullptr) {
    writer.WriteRaw("<hilite_box ");
    // The start of the element is written above, and this call has to go on from its open
    // attribute list.
    WriteVrunOutlineElementRest(format, "hilite_box", box, writer);
  }
  writer.WriteRaw("</glyph>\n");
}

// Fetches the glyph's values, replaces the one matrix and stores the whole set again, so the other
// values survive. A bad entry returns before setGlyph and leaves the glyph unchanged.
bool ReadVrunGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues values;
  if (glyph == nullptr || !TextElementServicesReady() || !services.getGlyph(*glyph, values)) return false;
  if (!TextElemReadGlyphMatrix(values.glyphTransform, element)) return false;
  services.setGlyph(*glyph, values);
  return true;
}

bool ReadVrunGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_GlyphFileValues values;
  // The order of the tests matters: getGlyph is called only once the glyph is known to exist and
  // the services to be ready.
  if (glyph == nullptr || !TextElementServicesReady() || !services.getGlyph(*glyph, values)) return false;
  if (!TextElemReadGlyphMatrix(values.pathRotation, element)) return false;
  services.setGlyph(*glyph, values);
  return true;
}

bool ReadVrunHiliteBox(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* box,
                       const CDW_XmlNode& element) {
  if (box == nullptr || form.readMatrix == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(box, element, attributes);
  TDW_Matrix3x3 matrix = box->GetObjectMatrix();
  bool ok = true;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == form.outlineElement) {
      box->GetPathList()->Clear();
      // The read stands to the left of && so that it runs even after an earlier failure; swapped,
      // a second outline element would be cleared and then skipped.
      ok = TextElemReadPathList(format, box, child) && ok;
    } else if (name == "transform") {
      form.readMatrix(format, matrix, child);
    }
    return true;
  });
  // The box's contours were replaced by the walk above, so its corners are linked again before the
  // matrix is set. Objects of another class pass through without this step.
  if (auto* hilite = dynamic_cast<CDW_KoltObjectHiliteBox*>(box)) hilite->RelinkCorners();
  box->SetMatrix(matrix, kTransformStore);
  return ok;
}

// Works in two passes: the attributes are gathered in v, checked and stored in one go, then the
// children change the stored glyph. A false result means that the caller has to drop the glyph,
// which may be partly filled by then.
bool ReadVrunGlyph(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* glyph,
                   const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_VrunLoadContext& context = format.GetLoadContext();
  TDW_GlyphFileValues v;
  if (glyph == nullptr || form.readMatrix == nullptr || !TextElementServicesReady() ||
      !services.getGlyph(*glyph, v)) {
    return false;
  }
  CDW_KoltFont* font = services.glyphFont(*glyph);
  bool damaged = false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    format.ReadObjectAttributes(glyph, element, attributes);
    TDW_FontFileValues fontValues;
    // The attributes must have been read by now, because the library name registered as missing
    // comes from the glyph. It is registered only when its font answers with an empty name.
    if (form.registerMissingFonts && font != nullptr && services.getFont(*font, fontValues) &&
        fontValues.name.empty()) {
      context.RegisterMissingFont(glyph->GetLibraryName().c_str());
    }
    long long code = 0;
    // The whole code point: characters beyond 16 bits come back as they were.
    switch (TextElemInteger(attributes, "glyph_id", 0, kMaxGlyphCharacter, code)) {
      case TextElemValue::kRead: v.character = static_cast<char32_t>(code); break;
      case TextElemValue::kBad: damaged = true; break;
      // Every glyph the current form writes names its character: one without is not a glyph.
      case TextElemValue::kAbsent: damaged = damaged || form.currentForm; break;
    }
    struct Field {
      const char* name;
      double* value;
      // Entries with this mark are passed over in older files, so a justx found there neither
      // changes the glyph nor counts as damage.
      bool current;  // only in the current form
    };
    // Stands in for an absent em attribute, which would otherwise leave whatever size the new
    // glyph had. The font size gets no such default and keeps the glyph's own value when absent.
    v.em = 1024.0;
    const Field fields[] = {
        {"ascent", &v.ascent, false},           {"descent", &v.descent, false},
        {"leading", &v.leading, false},         {"left_bearing", &v.leftBearing, false},
        {"right_bearing", &v.rightBearing, false}, {"advance_width", &v.advanceWidth, false},
        {"font_size", &v.fontSize, false},      {"font_tracking", &v.fontTracking, false},
        {"font_voffset", &v.fontVOffset, false}, {"font_width", &v.fontWidth, false},
        {"font_rotate", &v.fontRotate, false},  {"font_skew", &v.fontSkew, false},
        {"em", &v.em, false},                   {"em_xmin", &v.emXMin, false},
        {"em_xmax", &v.emXMax, false},          {"em_ymin", &v.emYMin, false},
        {"em_ymax", &v.emYMax, false},          {"justx", &v.justX, true},
        {"justy", &v.justY, true}};
    for (const Field& field : fields) {
      if (field.current && !form.currentForm) continue;
      if (TextElemDouble(attributes, field.name, *field.value) == TextElemValue::kBad) damaged = true;
    }
    // Sizes divide the layout's offsets and the unit scale.
    if (!(v.em > 0) || !(v.fontSize > 0)) damaged = true;
    std::string text;
    if (vrunxml::GetText(attributes, "glyph_type", text)) {
      const int type = vrunxml::KeywordIndex(kTextElemGlyphTypes, TextElemKindCount(form), text);
      // An unknown type is not damage: the glyph keeps the type it had.
      if (type >= 0) v.glyphType = type;
    }
    long long line = 0;
    // A missing, negative or unreadable line is passed over without damage, unlike the other
    // numbers. The upper bound keeps the cast to 32 bits from losing anything.
    if (form.glyphLines && TextElemInteger(attributes, "line", 0, INT32_MAX, line) == TextElemValue::kRead)
      v.line = static_cast<std::int32_t>(line);
  } else {
    damaged = true;
  }
  // Returns ahead of setGlyph, so none of the numbers gathered in v reach a glyph that is refused
  // here.
  if (damaged) {
    context.MarkDamaged("a glyph with damaged values was dropped");
    return false;
  }
  // This must come before the children: ReadVrunGlyphTransform fetches the stored values and
  // writes them all back, so values still waiting in v would be lost to it.
  services.setGlyph(*glyph, v);

  // Remembers whether a font element came before the outline, since the order of the children
  // decides which font is set.
  bool fontRead = false;
  TDW_Matrix3x3 matrix = glyph->GetObjectMatrix();
  CDW_KoltObject* box = services.glyphHiliteBox(*glyph);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "font") {
      if (font != nullptr) format.ReadFont(font, child);
      fontRead = true;
    } else if (name == form.outlineElement) {
      // With no font element so far, the font is set from the library name before the contours are
      // read.
      if (!fontRead && font != nullptr) services.setSystemFont(*font, glyph->GetLibraryName().c_str());
      glyph->GetPathList()->Clear();
      if (!TextElemReadPathList(format, glyph, child)) damaged = true;
    } else if (name == "transform_glypho") {
      if (!ReadVrunGlyphTransform(glyph, child)) damaged = true;
    } else if (name == "transform_pathr" && (form.currentForm || form.glyphLines)) {
      if (!ReadVrunGlyphPathTransform(glyph, child)) damaged = true;
    } else if (name == "transform") {
      form.readMatrix(format, matrix, child);
    } else if (name == "hilite_box") {
      if (box != nullptr && !ReadVrunHiliteBox(format, form, box, child)) damaged = true;
    } else if (form.readEffectChild != nullptr) {
      // Receives the names that matched no branch above, so readEffectChild has to cope with
      // elements it does not know.
      form.readEffectChild(format, glyph, name, child);
    }
    return !damaged && !context.IsRefused();
  });
  if (damaged) {
    context.MarkDamaged("a glyph with a damaged outline or matrix was dropped");
    return false;
  }
  // getGlyph is called again because the children may have changed the stored matrix after v was
  // filled; the old copy would give the glyph matrix from before the walk.
  if (!form.currentForm && !form.glyphLines && services.getGlyph(*glyph, v) && v.glyphType == 2) {
    // The version-2 layout keeps a glyph on a path where its glyph matrix puts it.
    matrix = v.glyphTransform;
  }
  // The points follow the glyph's own matrices too (width and offset, path, rotation).
  glyph->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  glyph->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  // Comes after the matrix was applied, so that the box takes the reference point of the glyph in
  // its final place.
  if (box != nullptr) {
    double x = 0, y = 0;
    glyph->GetReferencePoint(x, y);
    box->SetReferencePoint(x, y);
  }
  std::int32_t style = kStyleNormal;
  // GetStyle answers 0 when it has a style to report. Normal needs no second call; another style
  // is set again now that outline and matrix are in.
  if (glyph->GetStyle(style) == 0 && style != kStyleNormal) glyph->SetStyle(style, true);
  return !context.IsRefused();
}

// ---- text -----------------------------------------------------------------------------------

void WriteVrunTextGroup(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* object,
                        CDW_XmlWriter& writer) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_TextFileValues v;
  if (object == nullptr || services.getText == nullptr || !services.getText(*object, v)) return;
  // A layout the form does not know is written as group_text: an arched text, code 3, takes that
  // name under the older form. The name is kept for the closing tag, so the two cannot differ.
  const char* name = v.layout >= 0 && v.layout < TextElemKindCount(form) ? kTextElemNames[v.layout] : kTextElemNames[0];
  writer.WriteRaw("<").WriteRaw(name).WriteRaw(" ");
  format.WriteObjectAttributes(object, writer);
  if (form.currentForm) {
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
  }
  // The leading quote ends whichever value came last, be it an object attribute, lspace or the
  // arch angle.
  writer.WriteRaw("\" >\n");
  format.WriteTransform(object, writer);
  TextElemWriteEffects(format, form, object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) format.WriteObject(child, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

// Reads attributes, then glyphs, then effects, and sets the matrix last; the later steps work on
// glyphs that must already be in the text. False tells the caller to discard the object.
bool ReadVrunTextGroup(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* object,
                       const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  TDW_VrunLoadContext& context = format.GetLoadContext();
  TDW_TextFileValues v;
  if (object == nullptr || form.readMatrix == nullptr || !TextElementServicesReady() ||
      !services.getText(*object, v)) {
    return false;
  }
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) {
    format.ReadObjectAttributes(object, element, attributes);
    if (form.currentForm) {
      std::string text;
      if (vrunxml::GetText(attributes, "justify", text)) {
        const int justify = vrunxml::KeywordIndex(kTextElemJustify, 3, text);
        // An unknown keyword keeps the present justification and is not reported as damage.
        if (justify >= 0) v.justify = justify;
      }
      bool damaged = TextElemDouble(attributes, "lspace", v.lspace) == TextElemValue::kBad;
      if (v.layout == 3) {
        if (vrunxml::GetText(attributes, "arch_tp", text)) {
          const int type = vrunxml::KeywordIndex(kTextElemArchTypes, 4, text);
          if (type >= 0) v.archType = type;
        }
        // The radius goes through a local because a negative number reads well and is refused only
        // afterwards; read straight into v, it would already have replaced the old value.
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
      if (damaged) context.MarkDamaged("a text with a damaged layout value was read");
      // Older forms skip this call, so their texts keep the layout values they were created with.
      services.setText(*object, v);
    }
  }
  TDW_Matrix3x3 held;
  std::vector<std::pair<std::string, CDW_XmlNode>> effects;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "glyph") {
      std::unique_ptr<CDW_KoltObject> glyph(services.newGlyph());
      // A glyph that fails to read is deleted with its pointer while the walk goes on, so one
      // damaged character does not cost the whole text. Only a refused load ends the walk early.
      if (glyph && format.ReadGlyph(glyph.get(), child)) {
        if (!services.addReadGlyph(*object, glyph.release())) {
          context.MarkDamaged("a glyph could not be given to its text");
        }
      }
    } else if (name == "transform") {
      form.readMatrix(format, held, child);
    } else if (TextElemIsTextEffect(name) && form.readEffectChild != nullptr) {
      effects.emplace_back(name, child);
    }
    return !context.IsRefused();
  });
  if (context.IsRefused()) return false;
  // A text hands its effects to its glyphs: they are given once the glyphs are in.
  for (const auto& [name, child] : effects) form.readEffectChild(format, object, name, child);
  // A text on a path (layout 2) is kept even without glyphs. For the other layouts
  // kVrunReadKeepEmptyText has to be set, or the empty text is dropped as damage.
  if (v.layout != 2 && services.glyphCount(*object) == 0 && (context.readFlags & kVrunReadKeepEmptyText) == 0) {
    context.MarkDamaged("a text without characters was dropped");
    return false;
  }
  // Glyphs that carry their line keep it; the others are numbered (and arched texts laid out).
  if (!form.glyphLines) services.finishReadText(*object);
  // The glyphs were placed with the text's matrix at identity: they are recomputed with the
  // stored one.
  object->SetMatrix(held, kTransformStore | kTransformKeepPoints);
  object->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  return true;
}

// The caller owns the object returned. Null means that the element gave none, either because its
// kind is not available, which also counts as a skipped element, or because its reader failed.
CDW_KoltObject* ReadVrunTextElement(CDW_KoltVrun& format, const TDW_VrunTextForm& form, const std::string& name,
                                    const CDW_XmlNode& element) {
  TDW_VrunLoadContext& context = format.GetLoadContext();
  if (!TextElementServicesReady()) {
    ++context.skippedElements;
    context.MarkDamaged("an object kind that this build does not read was skipped");
    return nullptr;
  }
  const TDW_TextElementServices& services = TextElementServices();
  if (name == "glyph") {
    std::unique_ptr<CDW_KoltObject> glyph(services.newGlyph());
    if (!glyph || !format.ReadGlyph(glyph.get(), element)) return nullptr;
    return glyph.release();
  }
  const int layout = VrunTextLayoutOfName(form, name);
  // An unknown name gives layout -1, which must not reach newText; the empty pointer then takes
  // the same path as a layout the library could not create.
  std::unique_ptr<CDW_KoltObject> text(layout >= 0 ? services.newText(layout) : nullptr);
  if (!text) {
    ++context.skippedElements;
    context.MarkDamaged("a text layout that this build does not read was skipped");
    return nullptr;
  }
  // A refused load discards the text even when its reader answered true, and the pointer deletes
  // it together with what it owns.
  if (!format.ReadTextGroup(text.get(), element) || context.IsRefused()) return nullptr;
  return text.release();
}
