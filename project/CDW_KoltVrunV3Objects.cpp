// Object elements of the version-3 layout (the version-4 object tree without line fills and
// pierces) and the layout-variant dispatch of the version-3 format.
#include <memory>
#include <string>
#include <utility>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_TextElements.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/VrunImageElement.h"
#include "project/VrunObjectTree.h"
#include "project/VrunPathList.h"
#include "project/VrunPaths.h"
#include "project/VrunTextElements.h"
#include "project/VrunXml.h"

namespace {

// Adapts ReadVrunMatrix to the callback signature that the shared group and text readers expect.
// The format argument goes unnamed because the matrix is read from the element alone.
bool V3ReadMatrix(CDW_KoltVrun&, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return ReadVrunMatrix(matrix, element);
}

// The downcast is unchecked, so this callback may only go to helpers that are given a
// CDW_KoltVrunV3 as their format. With any other format class the static_cast would be undefined
// behaviour.
bool V3ReadEffectChild(CDW_KoltVrun& format, CDW_KoltObject* object, const std::string& name,
                       const CDW_XmlNode& child) {
  return static_cast<CDW_KoltVrunV3&>(format).ReadEffectChild(object, name, child);
}

// Together with V3IsLeafName this tells ReadLeafElement3 which child elements are objects and not
// properties. A new container name has to be added here and in ReadObjectByKind.
bool V3IsContainerName(const std::string& name) {
  return name == "group" || name == "group_folder" || name == "group_path" || name == "object_group";
}

// ReadObjectByKind builds the same class, CDW_KoltObjectShape, for all three of these names.
bool V3IsLeafName(const std::string& name) { return name == "shape" || name == "object" || name == "shape_svg"; }

}  // namespace

// The single description of how texts and glyphs look in this layout. Writers, readers and the
// name lookup in ReadObjectByKind all take it from here, so a change affects both directions at
// once. The form is returned by value, so a caller may alter its copy without touching other
// callers.
TDW_VrunTextForm CDW_KoltVrunV3::TextForm3() {
  TDW_VrunTextForm form;
  form.currentForm = false;
  form.glyphLines = true;
  form.outlineElement = "path_list";
  form.lineFillAndPierce = false;
  form.gradientFill = true;
  form.registerMissingFonts = true;
  // The two callbacks bring the shared text code back to this format for effect children and for
  // matrices.
  form.readEffectChild = &V3ReadEffectChild;
  form.readMatrix = &V3ReadMatrix;
  return form;
}

// The result is not a plain success flag. It is false when the font or the service is missing, but
// also after a completed read of an element that had a name attribute. A true result means that no
// name was found, or that the element had no attributes and the font was left as it was.
bool CDW_KoltVrunV3::ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) {
  const TDW_TextElementServices& services = TextElementServices();
  if (font == nullptr || services.readFont == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  TDW_FontFileValues values;
  std::string text;
  if (vrunxml::GetText(attributes, "src", text)) {
    // The position in this table is the kind number, so the order matters: "sys" gives 1, "file"
    // gives 2 and "digi" gives 3. Position 0 or a failed lookup leaves values.kind at its default.
    static const char* const sources[] = {"", "sys", "file", "digi"};
    const int kind = vrunxml::KeywordIndex(sources, 4, text);
    if (kind > 0) values.kind = kind;
  }
  const bool hasName = vrunxml::GetText(attributes, "name", values.name);
  vrunxml::GetBool(attributes, "bold", values.bold);
  vrunxml::GetBool(attributes, "italic", values.italic);
  // An empty name stands for the name the record already has (the glyph's library name).
  TDW_FontFileValues current;
  if (hasName && values.name.empty() && services.getFont != nullptr && services.getFont(*font, current))
    values.name = current.name;
  // hasName goes along with the values because an empty values.name alone cannot tell an absent
  // attribute from one that was present but empty.
  services.readFont(*font, values, hasName);
  return !hasName;
}

// ---- dispatch by layout variant ----------------------------------------------------------------

bool CDW_KoltVrunV3::ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  // The same choice is repeated in the methods below: layout variant 1 goes to the method ending
  // in 3, and every other value goes to the version-2 layout. The base call is qualified with its
  // class name; an unqualified call would dispatch virtually and come straight back here.
  if (layoutVariant_ == 1) return ReadChildObjects3(parent, element);
  return CDW_KoltVrunV2Layout::ReadChildObjects(parent, element);
}

void CDW_KoltVrunV3::WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteObject3(object, writer);
  // This test is reached only for variants other than 1, since variant 1 has already returned. In
  // those the root is written by WriteRoot, and the version-2 writer gets the remaining objects, a
  // null pointer included.
  if (object != nullptr && object->GetKind() == kKindRoot) return WriteRoot(object, writer);
  CDW_KoltVrunV2Layout::WriteObject(object, writer);
}

// Variant 1 picks its reader from the kind of the existing object, not from the element name; see
// ReadObject3.
bool CDW_KoltVrunV3::ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadObject3(object, element);
  return CDW_KoltVrunV2Layout::ReadObject(object, element);
}

void CDW_KoltVrunV3::WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteObjectElement3(object, writer);
  CDW_KoltVrunV2Layout::WriteObjectElement(object, writer);
}

bool CDW_KoltVrunV3::ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadObjectElement3(object, element);
  return CDW_KoltVrunV2Layout::ReadObjectElement(object, element);
}

void CDW_KoltVrunV3::WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteGroup3(object, writer);
  CDW_KoltVrunV2Layout::WriteGroup(object, writer);
}

bool CDW_KoltVrunV3::ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadGroup3(object, element);
  return CDW_KoltVrunV2Layout::ReadGroup(object, element);
}

void CDW_KoltVrunV3::WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteVectorShape3(object, writer);
  CDW_KoltVrunV2Layout::WriteVectorShape(object, writer);
}

bool CDW_KoltVrunV3::ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadShape3(object, element);
  return CDW_KoltVrunV2Layout::ReadShape(object, element);
}

void CDW_KoltVrunV3::WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteGlyph3(glyph, writer);
  CDW_KoltVrunV2Layout::WriteGlyph(glyph, writer);
}

bool CDW_KoltVrunV3::ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadGlyph3(glyph, element);
  return CDW_KoltVrunV2Layout::ReadGlyph(glyph, element);
}

// The hilite box has only a reader in this dispatch, with no matching writer beside it as the
// other elements have.
bool CDW_KoltVrunV3::ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadHiliteBox3(box, element);
  return CDW_KoltVrunV2Layout::ReadHiliteBox(box, element);
}

void CDW_KoltVrunV3::WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteTextGroup3(object, writer);
  CDW_KoltVrunV2Layout::WriteTextGroup(object, writer);
}

bool CDW_KoltVrunV3::ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadTextGroup3(object, element);
  return CDW_KoltVrunV2Layout::ReadTextGroup(object, element);
}

void CDW_KoltVrunV3::WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WritePathGroup3(object, writer);
  CDW_KoltVrunV2Layout::WritePathGroup(object, writer);
}

bool CDW_KoltVrunV3::ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadPathGroup3(object, element);
  return CDW_KoltVrunV2Layout::ReadPathGroup(object, element);
}

void CDW_KoltVrunV3::WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WriteImage3(object, writer);
  CDW_KoltVrunV2Layout::WriteImage(object, writer);
}

bool CDW_KoltVrunV3::ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadImage3(object, element);
  return CDW_KoltVrunV2Layout::ReadImage(object, element);
}

void CDW_KoltVrunV3::WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (layoutVariant_ == 1) return WritePathList3(object, writer);
  CDW_KoltVrunV2Layout::WritePathList(object, writer);
}

bool CDW_KoltVrunV3::ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (layoutVariant_ == 1) return ReadPathList3(object, element);
  return CDW_KoltVrunV2Layout::ReadPathList(object, element);
}

// The emx value is handed on unchanged in both branches.
bool CDW_KoltVrunV3::ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) {
  if (layoutVariant_ == 1) return ReadPath3(object, element, emx);
  return CDW_KoltVrunV2Layout::ReadPath(object, element, emx);
}

// ---- object factory ------------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltVrunV3::ReadObjectByKind(const char* elementName, const CDW_XmlNode& element) {
  // Building a std::string from a null pointer is undefined, so a null name becomes an empty one
  // and goes through the same name tests as the rest.
  const std::string name = elementName != nullptr ? elementName : "";
  // The guard lives until this function returns, so it also covers whatever is read below this
  // element. It has to stand before the refusal check, which stops the read before an object is
  // made.
  TDW_VrunDepthGuard depth(loadContext, kVrunMaxObjectDepth);
  if (loadContext.IsRefused()) return nullptr;
  // Without the rhinestone object service the markup is kept for the layout it came in.
  if (name == "shape_rhinestone") {
    // The service returns a raw pointer. It is wrapped at once, so ownership passes to
    // ReadVrunNewObject.
    if (auto create = ObjectServices().createRhinestoneObject)
      return ReadVrunNewObject(*this, std::unique_ptr<CDW_KoltObject>(create()), name, element);
    // The tag records the layout the markup was written in. WriteObject3 hands the version-3 tag
    // to the shared writer, so the tag chosen here must match the variant being read.
    return KeepVrunElement(*this, layoutVariant_ == 1 ? kVrunKeptVersion3Layout : kVrunKeptVersion2Layout, element);
  }
  std::unique_ptr<CDW_KoltObject> object;
  // A negative result means that the name is no text layout. A free-standing glyph has no layout
  // number either, but it needs the same text services and so shares the branch.
  const int textLayout = VrunTextLayoutOfName(TextForm3(), name);
  if (textLayout >= 0 || name == "glyph") {
    const TDW_TextElementServices& services = TextElementServices();
    // Readiness is tested before newText or newGlyph is called. Without the services the element
    // is counted as skipped and the load marked damaged, and the caller gets null.
    if (!TextElementServicesReady()) {
      ++loadContext.skippedElements;
      loadContext.MarkDamaged("text is not read by this build");
      return nullptr;
    }
    // The factory may return null for a layout number it does not support, so the result is tested
    // before use. That case is reported in the same way as missing services.
    object.reset(textLayout >= 0 ? services.newText(textLayout) : services.newGlyph());
    if (!object) {
      ++loadContext.skippedElements;
      loadContext.MarkDamaged("a text layout that this build does not make was skipped");
      return nullptr;
    }
  } else if (name == "image") {
    object = std::make_unique<CDW_KoltObjectImage>();
  } else if (name == "group" || name == "object_group") {
    // An object_group becomes a group that keeps its outline too.
    object = std::make_unique<CDW_KoltObjectGroup>();
  } else if (name == "group_folder") {
    object = std::make_unique<CDW_KoltObjectGroupFolder>();
  } else if (name == "group_path") {
    object = std::make_unique<CDW_KoltObjectGroupPath>();
  } else if (V3IsLeafName(name) || name == "group_text_arch") {
    // The arched text element is no text here: it reads as a plain shape.
    object = std::make_unique<CDW_KoltObjectShape>();
  } else {
    // Unknown names are counted and marked as damage instead of vanishing silently. The null
    // result tells the caller that there is no object to add.
    ++loadContext.skippedElements;
    loadContext.MarkDamaged("an element that this format does not read as an object was skipped");
    return nullptr;
  }
  // Ownership moves into the shared helper here, and the local pointer is empty afterwards.
  return ReadVrunNewObject(*this, std::move(object), name, element);
}

// ---- the version-3 layout -------------------------------------------------------------------------

bool CDW_KoltVrunV3::ReadChildObjects3(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  // Passing *this lets the shared helper call back into this format for each child.
  return ReadVrunChildObjects(*this, parent, element);
}

// Fills a table with one writer per object kind and leaves the choice to WriteVrunObjectByKind.
// The entries are the methods ending in 3, so the variant dispatch is not repeated for each
// object; WriteFolder has no such twin. The casts turn members of this class into the table's
// pointer type, which is valid because they are called on *this.
void CDW_KoltVrunV3::WriteObject3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  using Writer = TDW_VrunObjectWriters::Writer;
  TDW_VrunObjectWriters writers;
  writers.element = static_cast<Writer>(&CDW_KoltVrunV3::WriteObjectElement3);
  writers.group = static_cast<Writer>(&CDW_KoltVrunV3::WriteGroup3);
  writers.shape = static_cast<Writer>(&CDW_KoltVrunV3::WriteVectorShape3);
  writers.glyph = static_cast<Writer>(&CDW_KoltVrunV3::WriteGlyph3);
  writers.text = static_cast<Writer>(&CDW_KoltVrunV3::WriteTextGroup3);
  writers.image = static_cast<Writer>(&CDW_KoltVrunV3::WriteImage3);
  writers.folder = static_cast<Writer>(&CDW_KoltVrunV3::WriteFolder);
  writers.pathGroup = static_cast<Writer>(&CDW_KoltVrunV3::WritePathGroup3);
  WriteVrunObjectByKind(*this, kVrunKeptVersion3Layout, object, writer, writers);
}

bool CDW_KoltVrunV3::ReadObject3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (object == nullptr) return false;
  // The object exists already, so its kind decides the reader. ReadObjectByKind has made the
  // earlier choice of class from the element name. Kinds without a case of their own are read as a
  // general object element.
  switch (object->GetKind()) {
    case kKindGroup: return ReadGroup3(object, element);
    case kKindShape: return ReadShape3(object, element);
    case kKindGlyph: return ReadGlyph3(object, element);
    case kKindText: return ReadTextGroup3(object, element);
    case kKindImage: return ReadImage3(object, element);
    case kKindFolder: return ReadFolder(object, element);
    case kKindGroupPath: return ReadPathGroup3(object, element);
    default: return ReadObjectElement3(object, element);
  }
}

// The sequence fixes the file order for shapes and general objects: transform and outline first,
// then effects, then fills. Line fills and pierces are not written, as this layout has no elements
// for them.
void CDW_KoltVrunV3::WriteEffectsAndFills3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteTransform(object, writer);
  WritePathList3(object, writer);
  WriteRhinestone(object, writer);
  WriteLattice(object, writer);
  WritePatternFill(object, writer);
  WriteGradientFill(object, writer);
}

void CDW_KoltVrunV3::WriteObjectElement3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // The name depends on the children: none gives "object", two give "object_group". It is chosen
  // once and used for both tags, so they match. The object must not be null. An object_group comes
  // back as a CDW_KoltObjectGroup when read.
  const char* name = object->GetChildCount() > 0 ? "object_group" : "object";
  WriteVrunStartTag(*this, name, object, writer);
  WriteEffectsAndFills3(object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject3(child, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

// Children of a shape are not written, which agrees with ReadShape3 accepting no nested objects.
void CDW_KoltVrunV3::WriteVectorShape3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(*this, "shape", object, writer);
  WriteEffectsAndFills3(object, writer);
  writer.WriteRaw("</shape>\n");
}

void CDW_KoltVrunV3::WriteRoot(CDW_KoltObject* root, CDW_XmlWriter& writer) {
  writer.WriteRaw("<root >\n");
  WriteTransform(root, writer);
  // Children go through the dispatching WriteObject, not WriteObject3, because the root is written
  // here only for layout variants other than 1.
  for (CDW_KoltObject* child : root->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</root>\n");
}

// Shared body of ReadShape3 and ReadObjectElement3, which differ only in acceptObjects. The form
// tells the shared reader which child names are objects and how outlines and effects are read in
// this layout.
bool CDW_KoltVrunV3::ReadLeafElement3(CDW_KoltObject* object, const CDW_XmlNode& element, bool acceptObjects) {
  TDW_VrunLeafForm form;
  // An outlines element only stands in an object or object_group of this layout.
  form.outlinesAlways = false;
  form.isObjectElement = [](const std::string& name) { return V3IsLeafName(name) || V3IsContainerName(name); };
  // Calls ReadPathList3 directly, so the outline is read by the version-3 rules without passing
  // through the variant dispatch. The cast relies on *this being handed over as the format below.
  form.readPathList = [](CDW_KoltVrun& format, CDW_KoltObject* target, const CDW_XmlNode& child) {
    return static_cast<CDW_KoltVrunV3&>(format).ReadPathList3(target, child);
  };
  // rhinestone, lattice, pattern_fill, gradient_fill; line fills and pierces are unknown here.
  form.readEffectChild = &V3ReadEffectChild;
  return ReadVrunLeafElement(*this, object, element, acceptObjects, form);
}

bool CDW_KoltVrunV3::ReadShape3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadLeafElement3(object, element, false);
}

// Nested objects are accepted here because WriteObjectElement3 writes an object's children inside
// its own element.
bool CDW_KoltVrunV3::ReadObjectElement3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadLeafElement3(object, element, true);
}

void CDW_KoltVrunV3::WriteGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer) { WriteVrunGroup(*this, object, writer); }

bool CDW_KoltVrunV3::ReadGroup3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunGroup(*this, object, element, &V3ReadMatrix);
}

void CDW_KoltVrunV3::WriteFolder(CDW_KoltObject* folder, CDW_XmlWriter& writer) { WriteVrunFolder(*this, folder, writer); }

bool CDW_KoltVrunV3::ReadFolder(CDW_KoltObject* folder, const CDW_XmlNode& element) {
  return ReadVrunFolder(*this, folder, element);
}

void CDW_KoltVrunV3::WritePathGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPathGroup(*this, object, writer);
}

bool CDW_KoltVrunV3::ReadPathGroup3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // Members that can be read are kept even when another member cannot: a guide or a text must not
  // vanish with its neighbour.
  return ReadVrunPathGroup(*this, object, element, &V3ReadMatrix);
}

// Writing and reading glyphs both use TextForm3, so an outline written as path_list is looked for
// under that same name.
void CDW_KoltVrunV3::WriteGlyph3(CDW_KoltObject* glyph, CDW_XmlWriter& writer) {
  WriteVrunGlyph(*this, TextForm3(), glyph, writer);
}

bool CDW_KoltVrunV3::ReadGlyph3(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyph(*this, TextForm3(), glyph, element);
}

bool CDW_KoltVrunV3::ReadGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyphPathTransform(glyph, element);
}

bool CDW_KoltVrunV3::ReadHiliteBox3(CDW_KoltObject* box, const CDW_XmlNode& element) {
  return ReadVrunHiliteBox(*this, TextForm3(), box, element);
}

void CDW_KoltVrunV3::WriteTextGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunTextGroup(*this, TextForm3(), object, writer);
}

bool CDW_KoltVrunV3::ReadTextGroup3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunTextGroup(*this, TextForm3(), object, element);
}

void CDW_KoltVrunV3::WriteImage3(CDW_KoltObject* object, CDW_XmlWriter& writer) { WriteVrunImage(*this, object, writer); }

bool CDW_KoltVrunV3::ReadImage3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunImage(*this, object, element);
}

void CDW_KoltVrunV3::WritePathList3(CDW_KoltObject* object, CDW_XmlWriter& writer) { WriteVrunPathList(object, writer); }

// Version3() is also used by ReadPath3 and ParsePathPoints3. Keep the three on the same rules, or
// a contour would read differently depending on where the read starts.
bool CDW_KoltVrunV3::ReadPathList3(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunPathList(*this, object, element, TDW_VrunPathListRules::Version3());
}

bool CDW_KoltVrunV3::ReadPath3(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) {
  return ReadVrunPath(*this, object, element, emx, TDW_VrunPathListRules::Version3());
}

// The contour number and mask are passed through untouched, so the caller must supply the values
// that belong to this contour.
bool CDW_KoltVrunV3::ParsePathPoints3(CDW_KoltObject* object, const char* text, std::uint32_t emx,
                                      std::uint32_t contourNumber, std::uint32_t contourMask) {
  return ParseVrunPathPoints(*this, object, text, emx, contourNumber, contourMask, TDW_VrunPathListRules::Version3());
}
