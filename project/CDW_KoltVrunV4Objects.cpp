// Object elements of the current project format.
#include <memory>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_PatternFill.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunObjectTree.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

// Elements of object kinds this build has no class for: kept whole at their place and written
// back unchanged (CDW_KoltVrunKeptElement).
bool IsDeferredObjectElement(const std::string& name) { return name == "shape_rhinestone"; }

bool IsObjectElement(const std::string& name) {
  return name == "shape" || name == "object" || name == "object_group" || name == "shape_svg" || name == "group" ||
         name == "group_folder" || name == "group_path" || name == "image";
}

using DepthGuard = TDW_VrunDepthGuard;

bool ReadVrunMatrixV4(CDW_KoltVrun&, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return CDW_KoltVrunV4::ReadMatrix(matrix, element);
}

}  // namespace

void CDW_KoltVrunV4::WriteStartTag(const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(*this, name, object, writer);
}

void CDW_KoltVrunV4::WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (object == nullptr || WriteVrunKeptElement(kVrunKeptVersion4, object, writer)) return;
  switch (object->GetKind()) {
    case kKindGroup:
      // A group that also carries an outline (read from an object_group) keeps it that way.
      if (object->GetPathList()->PathCount() > 0) WriteObjectElement(object, writer);
      else WriteGroup(object, writer);
      break;
    case kKindShape:
      // A shape that holds objects keeps them as object_group, which reads back as a shape.
      if (object->GetChildCount() > 0) WriteObjectElement(object, writer);
      else WriteVectorShape(object, writer);
      break;
    case kKindFolder: WriteFolder(object, writer); break;
    case kKindGroupPath: WritePathGroup(object, writer); break;
    case kKindImage: WriteImage(object, writer); break;
    case kKindText: WriteTextGroup(object, writer); break;
    case kKindGlyph: WriteGlyph(object, writer); break;
    default: WriteObjectElement(object, writer); break;
  }
}

void CDW_KoltVrunV4::WriteEffectsAndFills(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteTransform(object, writer);
  WritePathList(object, writer);
  WriteEffects(object, writer);
  WritePatternFill(object, writer);
  WriteGradientFill(object, writer);
}

void CDW_KoltVrunV4::WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteStartTag("shape", object, writer);
  WriteEffectsAndFills(object, writer);
  writer.WriteRaw("</shape>\n");
}

void CDW_KoltVrunV4::WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const bool hasChildren = object->GetChildCount() > 0;
  const char* name = hasChildren ? "object_group" : "object";
  WriteStartTag(name, object, writer);
  WriteEffectsAndFills(object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

void CDW_KoltVrunV4::WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) { WriteVrunGroup(*this, object, writer); }

void CDW_KoltVrunV4::WriteFolder(CDW_KoltObject* folder, CDW_XmlWriter& writer) { WriteVrunFolder(*this, folder, writer); }

void CDW_KoltVrunV4::WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPathGroup(*this, object, writer);
}

bool CDW_KoltVrunV4::ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  return ReadVrunChildObjects(*this, parent, element);
}

CDW_KoltObject* CDW_KoltVrunV4::ReadObjectByKind(const char* elementName, const CDW_XmlNode& element) {
  const std::string name = elementName != nullptr ? elementName : "";
  DepthGuard depth(loadContext, kMaxObjectDepth);
  if (loadContext.IsRefused()) return nullptr;
  if (IsTextElementName(name)) return ReadTextElement(name, element);
  if (IsDeferredObjectElement(name)) return KeepVrunElement(*this, kVrunKeptVersion4, element);
  if (!IsObjectElement(name)) {
    loadContext.MarkDamaged("an element that is not an object was skipped");
    return nullptr;
  }
  if (name == "image") return ReadImageElement(element);
  std::unique_ptr<CDW_KoltObject> object;
  if (name == "group") object = std::make_unique<CDW_KoltObjectGroup>();
  else if (name == "group_folder") object = std::make_unique<CDW_KoltObjectGroupFolder>();
  else if (name == "group_path") object = std::make_unique<CDW_KoltObjectGroupPath>();
  // Only containers own children: an object_group becomes a group that keeps its outline too.
  else if (name == "object_group") object = std::make_unique<CDW_KoltObjectGroup>();
  else object = std::make_unique<CDW_KoltObjectShape>();
  // object and object_group hold any kind without an element of its own: read with their reader.
  const bool generic = name == "object" || name == "object_group";
  const bool ok = generic ? ReadObjectElement(object.get(), element) : ReadObject(object.get(), element);
  if (!ok || loadContext.IsRefused()) {
    // Nothing read below a dropped object may stay named by a pending selection or container.
    DiscardVrunObject(loadContext, object.release());
    return nullptr;
  }
  return object.release();
}

bool CDW_KoltVrunV4::ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) {
  if (object == nullptr) return false;
  switch (object->GetKind()) {
    case kKindGroup: return ReadGroup(object, element);
    case kKindShape: return ReadShape(object, element);
    case kKindFolder: return ReadFolder(object, element);
    case kKindGroupPath: return ReadPathGroup(object, element);
    case kKindImage: return ReadImage(object, element);
    case kKindText: return ReadTextGroup(object, element);
    case kKindGlyph: return ReadGlyph(object, element);
    default: return ReadObjectElement(object, element);
  }
}

// Reads the children of a leaf-like element (shape, object, object_group): transform, outline,
// deferred effect records and, when acceptObjects, child objects under their own names.
bool CDW_KoltVrunV4::ReadObjectChildren(CDW_KoltObject* object, const CDW_XmlNode& element, bool acceptObjects) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(object, element, attributes);
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  std::vector<CDW_KoltObject*> members;
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path_list" || name == "outlines") {
      ReadPathList(object, child);
    } else if (name == "transform") {
      ReadMatrix(matrix, child);
    } else if (ReadEffectOrFill(object, name, child)) {
      // Only the settings: the page builds the effect objects once all its objects are read.
    } else if (acceptObjects && (IsObjectElement(name) || IsDeferredObjectElement(name))) {
      std::unique_ptr<CDW_KoltObject> member(ReadObjectByKind(name.c_str(), child));
      if (member && object->IsGroup()) {
        members.push_back(member.release());
      } else if (member) {
        member->RemoveAllChildren(true);
        loadContext.MarkDamaged("an object that holds no children was given children");
      }
    }
    return !loadContext.IsRefused();
  });
  object->AppendChildrenDeferred(members);
  // The stored points become the current geometry through the object's matrix.
  object->SetMatrix(matrix, kTransformStore);
  std::int32_t style = kStyleNormal;
  if (object->GetStyle(style) == 0 && style != kStyleNormal) object->SetStyle(style, true);
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV4::ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadObjectChildren(object, element, false);
}

bool CDW_KoltVrunV4::ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadObjectChildren(object, element, true);
}

bool CDW_KoltVrunV4::ReadGroup(CDW_KoltObject* group, const CDW_XmlNode& element) {
  return ReadVrunGroup(*this, group, element, &ReadVrunMatrixV4);
}

bool CDW_KoltVrunV4::ReadFolder(CDW_KoltObject* folder, const CDW_XmlNode& element) {
  return ReadVrunFolder(*this, folder, element);
}

bool CDW_KoltVrunV4::ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // Every child that can be read is kept, whether or not a text and a guide are both present:
  // text objects are read by the text library, and a guide without its text must not vanish.
  return ReadVrunPathGroup(*this, object, element, &ReadVrunMatrixV4);
}
