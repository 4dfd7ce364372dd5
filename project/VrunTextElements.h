// The text elements (group_text, group_text_vert, group_text_path, group_text_arch), their glyph
// elements and a glyph's hilite_box, as the current layout and the version-2 layout write and
// read them. The layouts differ in what a TDW_VrunTextForm says; everything written or read
// through the format object's own operations (object attributes, font, transform, outline,
// effects and fills) follows the format given. The text library is reached through
// TDW_TextElementServices; without it these elements are skipped as damage.
//
// Glyph codes are written and read whole (any Unicode code point, not cut to 16 bits), and glyph
// names of any length are kept.
#pragma once

#include <string>

struct TDW_Matrix3x3;
class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;

// Reads one effect or fill child (rhinestone, lattice, linefill, pierce, pattern_fill,
// gradient_fill) into object; false when the element is not one the layout reads.
using VrunEffectChildReader = bool (*)(CDW_KoltVrun& format, CDW_KoltObject* object, const std::string& name,
                                       const CDW_XmlNode& child);
// Reads the nine values a..i of a transform element into a free-standing matrix.
using VrunMatrixReader = bool (*)(CDW_KoltVrun& format, TDW_Matrix3x3& matrix, const CDW_XmlNode& element);

struct TDW_VrunTextForm {
  // The current layout: glyph attributes line, justx, justy; glyph type "a" with transform_pathr;
  // text attributes justify, lspace and (arched text) arch_tp, arch_radius, arch_angle; the
  // element group_text_arch; a glyph turns by its rotation and skew when it joins its text; line
  // numbers and the arc are laid out after reading.
  // The version-2 layout (false): none of these; an arched text is written as group_text, type 3
  // as an empty glyph_type; a glyph turns by its rotation and skew when it is read, and a glyph on
  // a path takes its glyph matrix as its own matrix.
  bool currentForm = true;
  // The outline child a glyph and its hilite_box read ("path_list" or "outlines"); writing goes
  // through format.WritePathList.
  const char* outlineElement = "path_list";
  // Effect children written: rhinestone and lattice always (format.WriteRhinestone,
  // WriteLattice); linefill and pierce after lattice when set; a glyph's pattern_fill always and
  // its gradient_fill when set.
  bool lineFillAndPierce = true;
  bool gradientFill = true;
  // A glyph without a font yet registers its library name as a missing font.
  bool registerMissingFonts = true;
  // With currentForm false: glyphs write and read their line and keep it as read (no
  // renumbering), read transform_pathr, and a glyph on a path keeps its own matrix (the
  // version-3 layout).
  bool glyphLines = false;
  // Reads the effect and fill children of glyphs and the four effects of a text; null: ignored.
  VrunEffectChildReader readEffectChild = nullptr;
  // Required: reads transform elements (the text's matrix is held aside until its glyphs are in).
  VrunMatrixReader readMatrix = nullptr;
};

// The element of a text object (kind 8) with its glyphs (through format.WriteObject).
void WriteVrunTextGroup(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* text,
                        CDW_XmlWriter& writer);
// Reads a text element into a text object of the element's layout. False (read status 1) for a
// text that is not on a path and keeps no glyph, unless read flag kVrunReadKeepEmptyText.
bool ReadVrunTextGroup(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* text,
                       const CDW_XmlNode& element);

void WriteVrunGlyph(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* glyph,
                    CDW_XmlWriter& writer);
// False (read status 1) for a glyph with damaged values, outline or matrices: it is dropped.
bool ReadVrunGlyph(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* glyph,
                   const CDW_XmlNode& element);
// transform_glypho (into the glyph matrix) and transform_pathr (into the path rotation): every
// present value is stored, no identity rule; false for a value that is not a number.
bool ReadVrunGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element);
bool ReadVrunGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element);
bool ReadVrunHiliteBox(CDW_KoltVrun& format, const TDW_VrunTextForm& form, CDW_KoltObject* box,
                       const CDW_XmlNode& element);

// Layout code of a text element name (0-3; group_text_arch only in the current form), or -1.
int VrunTextLayoutOfName(const TDW_VrunTextForm& form, const std::string& name);
// A new text of the element's layout, or a glyph, read from its element (owned by the caller);
// null when it was dropped or this build cannot make it (read status 1).
CDW_KoltObject* ReadVrunTextElement(CDW_KoltVrun& format, const TDW_VrunTextForm& form, const std::string& name,
                                    const CDW_XmlNode& element);
