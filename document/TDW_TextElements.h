// What the project readers and writers keep of text objects (kind 8) and glyphs (kind 5), and the
// functions through which they reach them: the text library registers them at start-up
// (RegisterTextElementServices). While they are not registered, text and glyph elements are
// skipped and the read is marked damaged.
//
// The layout variants give their own fields through the small interfaces below, which their
// classes implement beside CDW_KoltObjectGroupText. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/TDW_Matrix3x3.h"

class CDW_KoltFont;
class CDW_KoltObject;

// Highest character code a glyph carries (Unicode code points).
inline constexpr std::uint32_t kMaxGlyphCharacter = 0x10FFFF;

// A glyph's stored values. Metrics, sizes and offsets are user units (inches); the em box is in
// font units of the em below; the matrices are the glyph's own matrix and its path rotation.
struct TDW_GlyphFileValues {
  char32_t character = 0;  // full code point; 10 is a line break
  std::int32_t line = 1;
  double ascent = 0, descent = 0, leading = 0;
  double leftBearing = 0, rightBearing = 0, advanceWidth = 0;
  double fontSize = 1.0, fontTracking = 1.0, fontVOffset = 0, fontWidth = 1.0, fontRotate = 0, fontSkew = 0;
  double em = 1024.0;
  double emXMin = 0, emXMax = 0, emYMin = 0, emYMax = 0;
  double justX = 0, justY = 0;
  std::int32_t glyphType = 0;  // 0 h, 1 v, 2 p, 3 a
  TDW_Matrix3x3 glyphTransform;
  TDW_Matrix3x3 pathRotation;
};

// A font record's stored values: source kind (1 system, 2 file, 3 digital), name and style.
struct TDW_FontFileValues {
  std::int32_t kind = 0;
  std::string name;
  bool bold = false;
  bool italic = false;
};

// A text object's stored values; the arch fields are used for layout 3 only.
struct TDW_TextFileValues {
  std::int32_t layout = 0;  // 0 horizontal, 1 vertical, 2 on a path, 3 arched
  std::int32_t justify = 0;
  double lspace = 0;
  std::int32_t archType = 0;  // 0 "ob", 1 "ib", 2 "ot", 3 "it"
  double archRadius = 0;
  std::int32_t archAngle = 0;
};

// Implemented by the arched text object.
class TDW_ArchedTextFields {
 public:
  virtual ~TDW_ArchedTextFields() = default;
  virtual std::int32_t GetArchType() const = 0;
  virtual double GetArchRadius() const = 0;
  virtual std::int32_t GetArchAngle() const = 0;
  // Takes the stored values as they are, without laying the glyphs out.
  virtual void StoreArchFields(std::int32_t type, double radius, std::int32_t angle) = 0;
  // Lays the glyphs out on the arc again (after reading).
  virtual void LayoutArchAfterRead() = 0;
};

// Implemented by the text on a path: glyphs read before the guide wait in the text (owned by it)
// until the group path gives it the guide.
class TDW_PathTextFields {
 public:
  virtual ~TDW_PathTextFields() = default;
  virtual void AddPendingGlyph(CDW_KoltObject* glyph) = 0;
};

struct TDW_TextElementServices {
  // A new empty text object of a layout, or null when this build cannot make that layout.
  CDW_KoltObject* (*newText)(std::int32_t layout) = nullptr;
  CDW_KoltObject* (*newGlyph)() = nullptr;
  // False for an object that is not a text (or glyph).
  bool (*getText)(const CDW_KoltObject& text, TDW_TextFileValues& out) = nullptr;
  // Justification and line spacing (and the arch fields of an arched text); the layout stays.
  void (*setText)(CDW_KoltObject& text, const TDW_TextFileValues& values) = nullptr;
  bool (*getGlyph)(const CDW_KoltObject& glyph, TDW_GlyphFileValues& out) = nullptr;
  // Takes the values as stored (the unit scale follows the em); the outline is not touched.
  void (*setGlyph)(CDW_KoltObject& glyph, const TDW_GlyphFileValues& values) = nullptr;
  // The glyph's own font record and highlight box (null for anything else).
  CDW_KoltFont* (*glyphFont)(CDW_KoltObject& glyph) = nullptr;
  CDW_KoltObject* (*glyphHiliteBox)(CDW_KoltObject& glyph) = nullptr;
  bool (*getFont)(const CDW_KoltFont& font, TDW_FontFileValues& out) = nullptr;
  // The font reader: source kind, then the name looked up among the installed fonts (with the
  // fallbacks of the current format), style flags. hasName: a name was stored.
  void (*readFont)(CDW_KoltFont& font, const TDW_FontFileValues& values, bool hasName) = nullptr;
  // Makes the font the installed font of that name (kind 1).
  void (*setSystemFont)(CDW_KoltFont& font, const char* name) = nullptr;
  // A read glyph into its text: the pending list of a text on a path, else the text's insertion
  // and the glyph's own rotation and skew. The text owns the glyph afterwards, also on failure
  // (then it is deleted). False when the glyph was refused.
  bool (*addReadGlyph)(CDW_KoltObject& text, CDW_KoltObject* glyph) = nullptr;
  // After the children: line numbers of a horizontal text, the arc of an arched text.
  void (*finishReadText)(CDW_KoltObject& text) = nullptr;
  // Glyphs the text holds (pending ones included).
  int (*glyphCount)(const CDW_KoltObject& text) = nullptr;
};

void SetTextElementServices(const TDW_TextElementServices& services);
const TDW_TextElementServices& TextElementServices();
// True once every member above is registered.
bool TextElementServicesReady();
