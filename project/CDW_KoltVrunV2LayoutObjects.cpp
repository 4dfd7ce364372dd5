// Object elements of the version-2 layout: the dispatch by kind, object/object_group, group with
// its member references, shape, and the glyph and text elements in this layout's form.
#include <memory>
#include <string>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_TextElements.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunObjectTree.h"
#include "project/VrunPaths.h"
#include "project/VrunTextElements.h"
#include "project/VrunXml.h"

namespace {

// Guards the nesting depth of object elements for the duration of one element.
class V2LayoutDepthGuard {
 public:
  // The count goes up before it is compared, so kMaxObjectDepth nested elements are accepted and
  // the next one is refused. A constructor has no answer to give, so each function that makes a
  // guard asks IsRefused right after it. The destructor takes the level back in the refused case
  // too, which keeps the count balanced.
  explicit V2LayoutDepthGuard(TDW_VrunLoadContext& context) : context_(context) {
    if (++context_.objectDepth > CDW_KoltVrunV4::kMaxObjectDepth) context_.Refuse("objects are nested too deeply");
  }
  ~V2LayoutDepthGuard() { --context_.objectDepth; }
  V2LayoutDepthGuard(const V2LayoutDepthGuard&) = delete;
  V2LayoutDepthGuard& operator=(const V2LayoutDepthGuard&) = delete;

 private:
  TDW_VrunLoadContext& context_;
};

// The shared text reader holds the format as its base class, so a checked cast brings the call
// back to this layout's ReadEffectChild. A format of another class gets false.
bool V2LayoutReadEffect(CDW_KoltVrun& format, CDW_KoltObject* object, const std::string& name,
                        const CDW_XmlNode& child) {
  auto* layout = dynamic_cast<CDW_KoltVrunV2Layout*>(&format);
  return layout != nullptr && layout->ReadEffectChild(object, name, child);
}

bool V2LayoutReadMatrix(CDW_KoltVrun&, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return ReadVrunMatrix(matrix, element);
}

TDW_VrunTextForm V2LayoutTextForm(bool version3) {
  TDW_VrunTextForm form;
  form.currentForm = false;
  form.outlineElement = "outlines";
  form.lineFillAndPierce = false;
  form.gradientFill = version3;
  form.registerMissingFonts = version3;
  form.readEffectChild = &V2LayoutReadEffect;
  form.readMatrix = &V2LayoutReadMatrix;
  return form;
}

// The transform, outline and settings elements of a shape or object, as the layout stores them.
void V2LayoutWriteOutlineAndSettings(CDW_KoltVrunV2Layout& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  format.WriteTransform(object, writer);
  format.WritePathList(object, writer);
  format.WriteRhinestone(object, writer);
  format.WriteLattice(object, writer);
  format.WritePatternFill(object, writer);
  if (format.IsVersion3Layout()) format.WriteGradientFill(object, writer);
}

// The stored points become the current geometry through the object's matrix; the style's
// outlines are made again.
void V2LayoutFinishLeaf(CDW_KoltObject* object) {
  // The matrix itself does not change. ReadTransform and ReadObjectElement store it with
  // kTransformKeepPoints while the element is still being read; setting it again without that flag
  // is what brings the points up to date.
  object->SetMatrix(object->GetObjectMatrix(), kTransformStore);
  std::int32_t style = kStyleNormal;
  // Nothing is done for the normal style or when GetStyle gives none. Any other style is set to
  // the value it already has, and this has to follow the matrix, because the outlines are made
  // from the points.
  if (object->GetStyle(style) == 0 && style != kStyleNormal) object->SetStyle(style, true);
}

const std::vector<std::int32_t> kV2LayoutNoReferences;

// Element names WriteObject writes (and older files' shape_svg and group_path).
bool V2LayoutIsMemberName(const std::string& name) {
  // ReadObjectElement uses this to tell a child object from an unknown element: inside an object
  // that is no group, the first marks the file as damaged and the second is passed over. A name
  // added to ReadMemberElement belongs here as well, or ReadObjectElement skips it.
  static const char* const kNames[] = {"shape",      "object",          "shape_svg",       "group",
                                       "object_group", "group_path",    "image",           "shape_rhinestone",
                                       "glyph",      "group_text",      "group_text_vert", "group_text_path"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

bool CDW_KoltVrunV2Layout::ReadChildObjects(CDW_KoltObject*, const CDW_XmlNode&) { return false; }

// ---- dispatch -----------------------------------------------------------------------------------

void CDW_KoltVrunV2Layout::WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // This layout has no folder or group path element.
  TDW_VrunObjectWriters writers;
  writers.pathGroup = nullptr;
  WriteVrunObjectByKind(*this, kVrunKeptVersion2Layout, object, writer, writers);
}

bool CDW_KoltVrunV2Layout::ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (object == nullptr) return false;
  // The choice follows the kind of the object already made, not the element's name. An element
  // named object is made as a shape and would end in ReadShape, so ReadMemberElement goes around
  // this switch for the generic names.
  switch (object->GetKind()) {
    case kKindGroup: return ReadGroup(object, element);
    case kKindShape: return ReadShape(object, element);
    case kKindGlyph: return ReadGlyph(object, element);
    case kKindText: return ReadTextGroup(object, element);
    case kKindImage: return ReadImage(object, element);
    case kKindGroupPath: return ReadPathGroup(object, element);
    default: return ReadObjectElement(object, element);
  }
}

// Makes the object a member element stands for and reads it. The caller receives a raw pointer and
// has to give it an owner; null means an unknown name, a text that failed or a refused file. The
// unique_ptr holds the object until the release at the end, so a refusal frees it.
CDW_KoltObject* CDW_KoltVrunV2Layout::ReadMemberElement(const std::string& name, const CDW_XmlNode& element) {
  std::unique_ptr<CDW_KoltObject> object;
  if (name == "shape" || name == "object" || name == "shape_svg") {
    object = std::make_unique<CDW_KoltObjectShape>();
  } else if (name == "group" || name == "object_group") {
    object = std::make_unique<CDW_KoltObjectGroup>();
  } else if (name == "group_path") {
    object = std::make_unique<CDW_KoltObjectGroupPath>();
  } else if (name == "image") {
    object = std::make_unique<CDW_KoltObjectImage>();
  } else if (name == "shape_rhinestone" && ObjectServices().createRhinestoneObject != nullptr) {
    object.reset(ObjectServices().createRhinestoneObject());
  } else if (name == "shape_rhinestone") {
    // Without the rhinestone object service the element is kept whole at its place.
    CDW_KoltObject* kept = KeepVrunElement(*this, kVrunKeptVersion2Layout, element);
    if (kept != nullptr) loadContext.ResolvePendingSelection(kept);
    return kept;
  } else if (name == "glyph" || VrunTextLayoutOfName(V2LayoutTextForm(IsVersion3Layout()), name) >= 0) {
    // Texts and glyphs are dropped whole when their read fails (read status 1).
    CDW_KoltObject* text = ReadVrunTextElement(*this, V2LayoutTextForm(IsVersion3Layout()), name, element);
    if (text != nullptr) loadContext.ResolvePendingSelection(text);
    return text;
  } else {
    return nullptr;
  }
  // Both generic names need ReadObjectElement, which reads outlines and effects along with
  // members. Through ReadObject an object_group would reach ReadGroup, which has no branch for
  // outlines or effects.
  const bool generic = name == "object" || name == "object_group";
  // Shapes and groups are kept whatever their read answered, unless the file was refused.
  if (generic) ReadObjectElement(object.get(), element);
  else ReadObject(object.get(), element);
  if (loadContext.IsRefused()) return nullptr;
  loadContext.ResolvePendingSelection(object.get());
  return object.release();
}

// ---- object and object_group --------------------------------------------------------------------

void CDW_KoltVrunV2Layout::WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // The name depends on the child count alone: an object with three children becomes object_group,
  // one with none becomes object, for which ReadMemberElement makes a shape.
  const bool hasChildren = object->GetChildCount() > 0;
  const char* name = hasChildren ? "object_group" : "object";
  WriteVrunStartTag(*this, name, object, writer);
  V2LayoutWriteOutlineAndSettings(*this, object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

bool CDW_KoltVrunV2Layout::ReadEffectChild(CDW_KoltObject* object, const std::string& name,
                                           const CDW_XmlNode& child) {
  // linefill and pierce do not exist in this layout, nor gradient_fill in the version-2 class:
  // their readers here answer false and leave the object as it is. The version-3 class reads
  // gradient_fill wherever it writes it (objects, shapes and glyphs).
  return ReadVrunEffectChild(*this, object, name, child);
}

bool CDW_KoltVrunV2Layout::ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (object == nullptr) return false;
  V2LayoutDepthGuard depth(loadContext);
  if (loadContext.IsRefused()) return false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(object, element, attributes);
  std::vector<CDW_KoltObject*> members;
  // Held apart: a container applies its matrix to its members, which may come before it.
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "outlines") {
      ReadPathList(object, child);
    } else if (name == "transform") {
      ReadVrunMatrix(matrix, child);
    } else if (ReadEffectChild(object, name, child)) {
      // read into the object
    } else if (!V2LayoutIsMemberName(name)) {
      // not an object
    } else if (!object->IsGroup()) {
      // Not read at all: nothing of it may stay registered once it is gone.
      loadContext.MarkDamaged("an object that holds no children was given children");
    } else if (CDW_KoltObject* member = ReadMemberElement(name, child)) {
      members.push_back(member);
    }
    return !loadContext.IsRefused();
  });
  // Done after a refusal too: the vector holds raw pointers, and the members read so far would
  // otherwise belong to nobody.
  object->AppendChildrenDeferred(members);
  // Stored without touching the points; V2LayoutFinishLeaf then applies it, when the members are
  // already children.
  object->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  V2LayoutFinishLeaf(object);
  if (!IsVersion3Layout()) {
    if (const TDW_ObjectRecord* settings = object->GetRhinestoneSettings()) {
      // The settings go back in through a copy, so the setter does not receive a pointer to the
      // very record it may replace. The unique_ptr keeps the copy and frees it after the call.
      std::unique_ptr<TDW_ObjectRecord> copy(settings->Copy());
      object->SetRhinestoneSettings(copy.get(), true);
    }
  }
  return !loadContext.IsRefused();
}

// ---- group --------------------------------------------------------------------------------------

void CDW_KoltVrunV2Layout::WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(*this, "group", object, writer);
  WriteTransform(object, writer);
  // Without inline members each child shrinks to a reference: a shape with id 12 becomes an obj
  // element with id 12, a child group with id 7 an obj_group element with id 7. ReadObjectId
  // collects these ids again, and GetReferenceIds hands them out.
  const bool inlineMembers = IsVersion3Layout() || (loadContext.writeFlags & kVrunWriteGroupMembers) != 0;
  for (CDW_KoltObject* child : object->GetChildren()) {
    if (inlineMembers) {
      WriteObject(child, writer);
    } else {
      writer.WriteRaw(child->IsGroup() ? "<obj_group" : "<obj");
      vrunxml::AttrInt(writer, "id", child->GetId());
      writer.WriteRaw(" />\n");
    }
  }
  writer.WriteRaw("</group>\n");
}

void CDW_KoltVrunV2Layout::ReadObjectId(CDW_KoltObject* object, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  std::int32_t id = 0;
  if (object != nullptr && element.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id)) {
    // Ids stay in file order and repeated ones are kept: obj 5, obj_group 9, obj 5 gives 5, 9, 5.
    // The entry is made with the first id that can be read, so a group without references has none
    // and GetReferenceIds answers with the shared empty list.
    referenceIds_[object].push_back(id);
  }
}

const std::vector<std::int32_t>& CDW_KoltVrunV2Layout::GetReferenceIds(const CDW_KoltObject* group) const {
  const auto found = referenceIds_.find(group);
  return found != referenceIds_.end() ? found->second : kV2LayoutNoReferences;
}

bool CDW_KoltVrunV2Layout::ReadGroup(CDW_KoltObject* group, const CDW_XmlNode& element) {
  if (group == nullptr) return false;
  V2LayoutDepthGuard depth(loadContext);
  if (loadContext.IsRefused()) return false;
  // The key is the group's address. Without this, a second read of the group, or a new group at
  // the address of a deleted one, would add to the old ids.
  referenceIds_.erase(group);
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(group, element, attributes);
  // Kept because an identity matrix from the file still has to replace an earlier one. If previous
  // is a shift and the file holds the identity, the test below passes and SetMatrix runs; if both
  // are the identity, the call is skipped.
  const TDW_Matrix3x3 previous = group->GetObjectMatrix();
  TDW_Matrix3x3 matrix = previous;
  std::vector<CDW_KoltObject*> members;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") {
      ReadVrunMatrix(matrix, child);
    } else if (name == "obj" || name == "obj_group") {
      ReadObjectId(group, child);
    } else if (CDW_KoltObject* member = ReadMemberElement(name, child)) {
      members.push_back(member);
    }
    return !loadContext.IsRefused();
  });
  group->AppendChildrenDeferred(members);
  // The group's matrix is the transform its members still carry: applied once they are all in.
  if (!matrix.IsIdentity() || !previous.IsIdentity()) {
    group->SetMatrix(matrix, kTransformStore | kTransformSkipAncestors);
    group->UpdateBounds();
  }
  // Effects are made last, when members and matrix are final. The version-3 class has one call for
  // them; the version-2 class rebuilds rhinestones and lattice.
  if (IsVersion3Layout()) {
    group->RebuildEffects();
  } else {
    group->RebuildRhinestones();
    group->RebuildLattice();
  }
  return !loadContext.IsRefused();
}

void CDW_KoltVrunV2Layout::WritePathGroup(CDW_KoltObject*, CDW_XmlWriter&) {}

bool CDW_KoltVrunV2Layout::ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // Older files hold group_path elements: their members are kept rather than dropped.
  const bool ok = ReadGroup(object, element);
  CDW_XmlAttributes attributes;
  double startLength = 0;
  if (element.GetAttributes(attributes)) vrunxml::GetDouble(attributes, "start_length", startLength);
  // The length starts at 0, so an element without start_length replaces an earlier value with 0.
  // It is set even when ReadGroup answered false; an object of another class just goes without it.
  if (auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object)) groupPath->SetStartLength(startLength);
  return ok;
}

// ---- shape --------------------------------------------------------------------------------------

void CDW_KoltVrunV2Layout::WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(*this, "shape", object, writer);
  V2LayoutWriteOutlineAndSettings(*this, object, writer);
  writer.WriteRaw("</shape>\n");
}

// Takes no depth level, because a shape's children are not read as objects: a name that is neither
// outlines, transform nor an effect is passed over.
bool CDW_KoltVrunV2Layout::ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (object == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(object, element, attributes);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "outlines") ReadPathList(object, child);
    else if (name == "transform") ReadTransform(object, child);
    else ReadEffectChild(object, name, child);
    return !loadContext.IsRefused();
  });
  // The outlines and transform children may come in either order, since the loop applies neither
  // to the other. This call does, once both are in.
  V2LayoutFinishLeaf(object);
  return !loadContext.IsRefused();
}

// ---- glyph and text -----------------------------------------------------------------------------

void CDW_KoltVrunV2Layout::WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) {
  WriteVrunGlyph(*this, V2LayoutTextForm(IsVersion3Layout()), glyph, writer);
}

bool CDW_KoltVrunV2Layout::ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  return ReadVrunGlyph(*this, V2LayoutTextForm(IsVersion3Layout()), glyph, element);
}

bool CDW_KoltVrunV2Layout::ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) {
  ReadVrunGlyphTransform(glyph, element);
  return true;
}

bool CDW_KoltVrunV2Layout::ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) {
  return ReadVrunHiliteBox(*this, V2LayoutTextForm(IsVersion3Layout()), box, element);
}

void CDW_KoltVrunV2Layout::WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunTextGroup(*this, V2LayoutTextForm(IsVersion3Layout()), object, writer);
}

bool CDW_KoltVrunV2Layout::ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // A text group takes a level from the same count as groups and generic objects, so a mix of them
  // meets one common limit. The guard comes before the test because its constructor is what may
  // refuse.
  V2LayoutDepthGuard depth(loadContext);
  if (loadContext.IsRefused()) return false;
  return ReadVrunTextGroup(*this, V2LayoutTextForm(IsVersion3Layout()), object, element);
}
