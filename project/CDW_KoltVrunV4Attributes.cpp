// Object and layer attributes of every project format that writes them (one list, fewer
// attributes in the older generations), and the current format's operations over them.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_Pen.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunAttributes.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

// Turns an object's state into one run of XML attributes and back, using keyword tables indexed by
// numeric code so that one table serves both directions. Writing relies on an open quote: a helper
// closes the previous value, opens its own and leaves it open, so the caller supplies the last
// closing quote. A form selects the optional attributes, the usable table lengths and the shadow
// scale, and has to match between writing and reading. The V4 members at the end bind this to the
// current format, and the shared functions call back into the format object for layer attributes.
const char* const kFillTypes[] = {"none", "color", "pattern", "gradient"};
const char* const kStrokeTypes[] = {"none", "color", "pen"};
const char* const kCaps[] = {"b", "r", "s"};
const char* const kJoins[] = {"m", "r", "b"};
const char* const kCutDraw[] = {"cut", "draw", "score", "printcut_cut", "printcut_print", "colorlayerkey_cut"};
const char* const kStyles[] = {"normal", "shadow", "blackout", "shadow_blackout", "mixed"};
const char* const kShadowTypes[] = {"straight", "rounded", "pointed"};
const char* const kRotateTypes[] = {"angle", "skew", "mixed"};
const char* const kDashNames[10] = {"stroke_d1", "stroke_g1", "stroke_d2", "stroke_g2", "stroke_d3",
                                    "stroke_g3", "stroke_d4", "stroke_g4", "stroke_d5", "stroke_g5"};

// The count may be smaller than the table, which is how a form hides newer keywords: with a count
// of 3, fill code 3 gives an empty string instead of "gradient". Negative codes give the same, so
// the attribute is still written, with an empty value.
const char* Keyword(const char* const* table, int count, std::int32_t code) {
  return code >= 0 && code < count ? table[code] : "";
}

// Continues the attribute run: closes the previous value, opens the next one.
void Next(CDW_XmlWriter& writer, const char* name) { writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\""); }

// The value goes out raw, without escaping, so pass only fixed keywords here; names and other free
// text go through WriteEscaped after Next.
void NextKeyword(CDW_XmlWriter& writer, const char* name, const char* value) {
  Next(writer, name);
  writer.WriteRaw(value);
}

void NextBool(CDW_XmlWriter& writer, const char* name, bool value) { NextKeyword(writer, name, value ? "true" : "false"); }

// T selects the writer's overload of the stream operator, so the casts at the call sites decide
// how a number is printed.
template <typename T>
void NextNumber(CDW_XmlWriter& writer, const char* name, T value) {
  Next(writer, name);
  writer << value;
}

// Returns false both for a missing attribute and for a word outside the first count entries, and
// leaves out untouched in either case. Callers therefore reuse one variable for many keywords and
// call the setter only on true, which keeps a stale code from reaching the object.
bool ReadKeyword(const CDW_XmlAttributes& attributes, const char* name, const char* const* table, int count,
                 std::int32_t& out) {
  std::string text;
  if (!GetText(attributes, name, text)) return false;
  const int code = KeywordIndex(table, count, text);
  if (code < 0) return false;
  out = code;
  return true;
}

// Continues an attribute run, so a value must already be open. The first four pairs are written
// even when fewer are in use: a segmentCount of 2 still gives stroke_d1 to stroke_g4, with
// stroke_sz telling the used number.
void WriteCustomStroke(const TDW_DashStyle& style, CDW_XmlWriter& writer) {
  NextNumber(writer, "stroke_sz", static_cast<int>(style.segmentCount));
  NextBool(writer, "stroke_custom", style.custom);
  // The fifth pair only when it is used, so files without one stay as they were.
  const int pairs = style.segmentCount > 4 ? TDW_DashStyle::kPairs : 4;
  for (int i = 0; i < pairs; ++i) {
    NextNumber(writer, kDashNames[2 * i], style.dash[i]);
    NextNumber(writer, kDashNames[2 * i + 1], style.gap[i]);
  }
  // Only a style that has one writes its offset: files of styles without stay as they were.
  if (style.offset != 0) NextNumber(writer, "stroke_offset", style.offset);
}

// Rebuilds the dash in a local style first and touches the object only at the end, so each early
// return leaves its present stroke as it is. A missing, zero or negative stroke_sz means that no
// dash was written.
void ReadCustomStroke(CDW_KoltObject* object, const CDW_XmlAttributes& attributes) {
  std::int32_t count = 0;
  if (!GetInt(attributes, "stroke_sz", count) || count <= 0) return;
  TDW_DashStyle style;
  for (int i = 0; i < TDW_DashStyle::kPairs; ++i) {
    GetDouble(attributes, kDashNames[2 * i], style.dash[i]);
    GetDouble(attributes, kDashNames[2 * i + 1], style.gap[i]);
  }
  // The count comes from the lengths, not from stroke_sz, and stops at the first pair whose dash
  // and gap are both zero. Pairs 3/2, 0/0, 1/1 give a count of 1, while 0/2 still counts as a
  // pair. The bound is tested first, so five full pairs never index past the arrays.
  style.segmentCount = 0;
  while (style.segmentCount < TDW_DashStyle::kPairs &&
         (style.dash[style.segmentCount] != 0 || style.gap[style.segmentCount] != 0))
    ++style.segmentCount;
  GetBool(attributes, "stroke_custom", style.custom);
  GetDouble(attributes, "stroke_offset", style.offset);
  // Lengths a pattern walk cannot advance on, or an offset that is not finite, leave the object
  // without a dash.
  if (!style.IsUsable()) return;
  // The object receives what the shared list returns, not the local style, which ends with this
  // function. A custom style may be added to the list; any other is only looked up.
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  object->SetCustomStroke(style.custom ? list.FindOrAdd(style) : list.FindEqual(style), false);
}

// Writer and reader both take the factor from here, so a change to the choice for glyphs reaches
// both sides at once.
double VrunAttributeShadowScale(const CDW_KoltObject* object, const TDW_VrunAttributeForm& form) {
  return object->GetKind() == kKindGlyph ? form.glyphShadowScale : form.shadowScale;
}

}  // namespace

// Starts with a complete attribute name instead of Next, so no value may be open on entry; on
// return the "expanded" value is still open for the caller to continue or close.
void WriteVrunLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // Names of any length are kept; the writer repairs invalid UTF-8 and keeps line breaks.
  writer.WriteRaw(" name=\"");
  writer.WriteEscaped(object->GetName());
  Next(writer, "library");
  writer.WriteEscaped(object->GetLibraryName());
  NextNumber(writer, "layer_color", static_cast<unsigned int>(object->GetLayerColor()));
  NextBool(writer, "visible", object->IsVisible());
  NextBool(writer, "locked", object->IsLocked());
  NextBool(writer, "expanded", object->IsExpanded());
}

void WriteVrunObjectAttributes(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer,
                               const TDW_VrunAttributeForm& form) {
  writer.WriteRaw(" id=\"");
  writer << static_cast<int>(object->GetId());
  // The id value is closed here because both branches below begin a fresh attribute. After either
  // of them a value is open again, as the Next calls that follow need.
  writer.WriteRaw("\"");
  if (form.layerAttributes) {
    format.WriteLayerAttributes(object, writer);
  } else {
    writer.WriteRaw(" name=\"");
    writer.WriteEscaped(object->GetName());
    Next(writer, "library");
    writer.WriteEscaped(object->GetLibraryName());
  }
  // These three variables are shared by the getters below, so each getter has to stay directly
  // ahead of the line that writes its result; moving one apart would write another property's
  // value.
  std::int32_t code = 0;
  std::uint32_t colour = 0;
  double value = 0;
  object->GetFillType(code);
  NextKeyword(writer, "fill_type", Keyword(kFillTypes, form.fillTypeCount, code));
  object->GetFillColor(colour);
  NextNumber(writer, "fill_color", static_cast<unsigned int>(colour));
  if (form.strokeLook) {
    object->GetFillAlpha(value);
    NextNumber(writer, "fill_alpha", value);
  }
  object->GetStrokeType(code);
  NextKeyword(writer, "stroke_type", Keyword(kStrokeTypes, 3, code));
  object->GetStrokeColor(colour);
  NextNumber(writer, "stroke_color", static_cast<unsigned int>(colour));
  if (form.strokeLook) {
    object->GetStrokeAlpha(value);
    NextNumber(writer, "stroke_alpha", value);
    object->GetStrokeWidth(value);
    NextNumber(writer, "stroke_width", value);
    object->GetStrokeMiter(value);
    NextNumber(writer, "stroke_miter", value);
    object->GetStrokeCap(code);
    NextKeyword(writer, "stroke_cap", Keyword(kCaps, 3, code));
    object->GetStrokeJoin(code);
    NextKeyword(writer, "stroke_join", Keyword(kJoins, 3, code));
  }
  // The three pen attributes are written together or not at all, matching the reader, which
  // ignores a pen unless it finds all three.
  if (const TDW_Pen* pen = object->GetPenPtr()) {
    NextNumber(writer, "stroke_pen_color", static_cast<unsigned int>(pen->color));
    Next(writer, "stroke_pen_name");
    writer.WriteEscaped(pen->name);
    Next(writer, "stroke_pen_set_name");
    writer.WriteEscaped(pen->setName);
  }
  object->GetCutDrawType(code);
  NextKeyword(writer, "cutdraw_type", Keyword(kCutDraw, form.cutDrawCount, code));
  object->GetStyle(code);
  NextKeyword(writer, "style", Keyword(kStyles, 5, code));
  object->GetShadowType(code);
  NextKeyword(writer, "shadow_type", Keyword(kShadowTypes, 3, code));
  object->GetShadowSize(value);
  // Scaled the way the generation's reader divides, so that the shadow comes back unchanged.
  NextNumber(writer, "shadow_size", value * VrunAttributeShadowScale(object, form));
  NextBool(writer, "keep_aspect_ratio", object->GetKeepAspectRatio());
  NextBool(writer, "selected", object->IsSelected());
  // With layerAttributes set, the layer part has already written these two. Writing them again
  // would repeat an attribute name within one tag, which XML does not allow.
  if (!form.layerAttributes) {
    NextBool(writer, "visible", object->IsVisible());
    NextBool(writer, "locked", object->IsLocked());
  }
  bool weld = false;
  object->GetWeld(weld);
  NextBool(writer, "weld", weld);
  if (form.tool) {
    object->GetTool(code);
    NextNumber(writer, "tool", static_cast<int>(code));
  }
  NextBool(writer, "perm_group", object->GetPermGroup());
  // Derived from whether a linked object exists; the link itself is not stored in this attribute.
  NextBool(writer, "path_object", object->GetLinkedObject() != nullptr);
  object->GetRotateType(code);
  NextKeyword(writer, "rotate_type", Keyword(kRotateTypes, 3, code));
  if (const TDW_DashStyle* stroke = object->GetCustomStroke()) WriteCustomStroke(*stroke, writer);
  const std::vector<std::int32_t>& tags = object->GetTags();
  // Three tags give z="3" followed by z1, z2 and z3, numbered from one. An object without tags
  // writes no count at all.
  if (!tags.empty()) {
    NextNumber(writer, "z", static_cast<int>(tags.size()));
    // Room for the letter, the 20 digits of the largest 64-bit number and the terminator, 22
    // characters in all.
    char name[24];
    for (std::size_t k = 0; k < tags.size(); ++k) {
      std::snprintf(name, sizeof name, "z%zu", k + 1);
      // Tags are signed in memory but written unsigned, so -1 becomes 4294967295; the reader takes
      // an unsigned number and casts it back to -1.
      NextNumber(writer, name, static_cast<unsigned int>(tags[k]));
    }
  }
}

// Each setter runs only when its attribute could be read, so an element with fewer attributes
// keeps the object's existing values for the others.
void ReadVrunLayerAttributes(CDW_KoltObject* object, const CDW_XmlAttributes& attributes) {
  std::string text;
  if (GetText(attributes, "name", text)) object->SetName(CDW_String(text.c_str()));
  if (GetText(attributes, "library", text)) object->SetLibraryName(CDW_String(text.c_str()));
  std::uint32_t colour = 0;
  if (GetUInt(attributes, "layer_color", colour)) object->SetLayerColorRecursive(colour);
  bool flag = false;
  if (GetBool(attributes, "visible", flag)) object->SetVisible(flag);
  if (GetBool(attributes, "locked", flag)) object->SetLocked(flag);
  if (GetBool(attributes, "expanded", flag)) object->SetExpanded(flag);
}

// Applies the attributes one at a time and returns true whatever was found, so a bad value costs
// only its own property. Two things change even without a usable value: tags are always replaced,
// and a readable "selected" always clears the selection.
bool ReadVrunObjectAttributes(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                              const CDW_XmlAttributes& attributes, const TDW_VrunAttributeForm& form) {
  TDW_VrunLoadContext& context = format.GetLoadContext();
  std::int32_t id = 0;
  if (GetInt(attributes, "id", id)) {
    object->SetId(id);
    // The highest id seen is kept in the load context across objects: after ids 4, 9 and 7 it
    // stands at 9 if it started lower. An object without a readable id does not affect it.
    context.highestObjectId = std::max(context.highestObjectId, id);
  }
  std::string text;
  bool flag = false;
  if (form.layerAttributes) {
    format.ReadLayerAttributes(object, element, attributes);
  } else {
    if (GetText(attributes, "name", text)) object->SetName(CDW_String(text.c_str()));
    if (GetText(attributes, "library", text)) object->SetLibraryName(CDW_String(text.c_str()));
    if (GetBool(attributes, "visible", flag)) object->SetVisible(flag);
    if (GetBool(attributes, "locked", flag)) object->SetLocked(flag);
  }
  std::int32_t code = 0;
  std::uint32_t colour = 0;
  double value = 0;
  // The same limit as in writing applies, so a keyword that the form does not cover is treated as
  // unknown and the object keeps its fill type.
  if (ReadKeyword(attributes, "fill_type", kFillTypes, form.fillTypeCount, code)) object->SetFillType(code);
  if (GetUInt(attributes, "fill_color", colour)) object->SetFillColor(colour);
  if (ReadKeyword(attributes, "stroke_type", kStrokeTypes, 3, code)) object->SetStrokeType(code);
  if (GetUInt(attributes, "stroke_color", colour)) object->SetStrokeColor(colour);
  if (form.strokeLook) {
    if (GetDouble(attributes, "fill_alpha", value)) object->SetFillAlpha(value);
    if (GetDouble(attributes, "stroke_alpha", value)) object->SetStrokeAlpha(value);
    if (GetDouble(attributes, "stroke_width", value)) object->SetStrokeWidth(value);
    if (GetDouble(attributes, "stroke_miter", value)) object->SetStrokeMiter(value);
    if (ReadKeyword(attributes, "stroke_cap", kCaps, 3, code)) object->SetStrokeCap(code);
    if (ReadKeyword(attributes, "stroke_join", kJoins, 3, code)) object->SetStrokeJoin(code);
  }
  TDW_Pen pen;
  std::string penName, penSet;
  // The tests stop at the first attribute that fails, so a partial pen may be left in the local
  // variables, but it never reaches the object.
  if (GetUInt(attributes, "stroke_pen_color", pen.color) && GetText(attributes, "stroke_pen_name", penName) &&
      GetText(attributes, "stroke_pen_set_name", penSet)) {
    // No pen library is consulted here: the pen record travels with the object as written.
    pen.name.SetText(penName.c_str());
    pen.setName.SetText(penSet.c_str());
    // The stroke type is taken before SetPen and restored after it, so the type read from
    // stroke_type stands whatever attaching a pen does to it. For this reason the block has to
    // come after the stroke_type line.
    std::int32_t strokeType = kStrokeColor;
    object->GetStrokeType(strokeType);
    object->SetPen(&pen);
    object->SetStrokeType(strokeType);
  }
  // Score is kept as written: it is a cut/draw type of its own.
  if (ReadKeyword(attributes, "cutdraw_type", kCutDraw, form.cutDrawCount, code)) object->SetCutDrawType(code);
  if (ReadKeyword(attributes, "style", kStyles, 4, code)) object->SetStyle(code, false);
  if (ReadKeyword(attributes, "shadow_type", kShadowTypes, 3, code)) object->SetShadowType(code, false);
  // Undoes the multiplication in the writer: with a factor of 2, a size of 3 is written as 6 and
  // read as 3 again. The object's kind must be settled by now, since glyphs may use another
  // factor.
  if (GetDouble(attributes, "shadow_size", value)) object->SetShadowSize(value / VrunAttributeShadowScale(object, form));
  if (GetBool(attributes, "keep_aspect_ratio", flag)) object->SetKeepAspectRatio(flag);
  if (GetBool(attributes, "weld", flag)) object->SetWeld(flag);
  if (GetBool(attributes, "perm_group", flag)) object->SetPermGroup(flag);
  std::int32_t tool = 0;
  if (form.tool && GetInt(attributes, "tool", tool)) object->SetTool(tool);
  if (ReadKeyword(attributes, "rotate_type", kRotateTypes, 3, code)) object->SetRotateType(code);
  // Selection comes from the page's selection element.
  if (GetBool(attributes, "selected", flag)) object->SetSelected(false, false);
  ReadCustomStroke(object, attributes);
  // Tags: the count is bounded by the attributes the element really has.
  object->SetTags({});
  std::int32_t count = 0;
  if (GetInt(attributes, "z", count) && count > 0) {
    // A count of 1000000 on an element with 30 attributes makes at most 30 passes. Numbers missing
    // from the sequence are skipped without ending the loop.
    count = std::min(count, CountAttributes(element));
    char name[24];
    for (std::int32_t k = 1; k <= count; ++k) {
      std::snprintf(name, sizeof name, "z%d", static_cast<int>(k));
      std::uint32_t tag = 0;
      if (GetUInt(attributes, name, tag)) object->AddTag(static_cast<std::int32_t>(tag), true);
    }
  }
  return true;
}

void CDW_KoltVrunV4::WriteLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunLayerAttributes(object, writer);
}

void CDW_KoltVrunV4::WriteObjectAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // Passing *this lets the shared function come back to this format for the layer part when the
  // form asks for it.
  WriteVrunObjectAttributes(*this, object, writer, TDW_VrunAttributeForm::Version4());
}

bool CDW_KoltVrunV4::ReadLayerAttributes(CDW_KoltObject* object, const CDW_XmlNode&, const CDW_XmlAttributes& attributes) {
  ReadVrunLayerAttributes(object, attributes);
  return true;
}

bool CDW_KoltVrunV4::ReadObjectAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                                          const CDW_XmlAttributes& attributes) {
  // Has to name the same form as WriteObjectAttributes; a different one could change which
  // keywords are accepted and how the shadow size is scaled.
  return ReadVrunObjectAttributes(*this, object, element, attributes, TDW_VrunAttributeForm::Version4());
}
