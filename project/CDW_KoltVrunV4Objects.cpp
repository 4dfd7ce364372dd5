// Object elements of the current project format.
#include <memory>
#include <utility>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/CDW_KoltObjectPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_PatternFill.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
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

// A snapshot names the kind of an object written as a plain "object" element, so that undo gives
// back the object it took (a project file reads every such element as a shape). Only kinds whose
// whole state the element carries are built; any other kind reads as a shape, as from a file.
std::unique_ptr<CDW_KoltObject> NewObjectOfSnapshotKind(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  std::int32_t kind = -1;
  if (!element.GetAttributes(attributes) || !GetInt(attributes, "kind", kind)) return nullptr;
  switch (kind) {
    case kKindBase: return std::make_unique<CDW_KoltObject>();
    case kKindHiliteBox: return std::make_unique<CDW_KoltObjectHiliteBox>();
    case kKindPath: return std::make_unique<CDW_KoltObjectPath>();
    case kKindRhinestone:
      if (auto create = ObjectServices().createRhinestoneObject) return std::unique_ptr<CDW_KoltObject>(create());
      return nullptr;
    default: return nullptr;
  }
}

bool ReadVrunMatrixV4(CDW_KoltVrun&, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return CDW_KoltVrunV4::ReadMatrix(matrix, element);
}

}  // namespace

void CDW_KoltVrunV4::WriteStartTag(const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(*this, name, object, writer);
}

void CDW_KoltVrunV4::WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  TDW_VrunObjectWriters writers;
  writers.folder = static_cast<TDW_VrunObjectWriters::Writer>(&CDW_KoltVrunV4::WriteFolder);
  WriteVrunObjectByKind(*this, kVrunKeptVersion4, object, writer, writers);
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
  if (!hasChildren && (loadContext.writeFlags & kVrunWriteSnapshot) != 0) {
    writer.WriteRaw("<object ");
    WriteObjectAttributes(object, writer);
    writer.WriteRaw("\" kind=\"");
    writer << static_cast<int>(object->GetKind());
    writer.WriteRaw("\" >\n");
  } else {
    WriteStartTag(name, object, writer);
  }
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
  if (IsDeferredObjectElement(name)) {
    if (auto create = ObjectServices().createRhinestoneObject)
      return ReadVrunNewObject(*this, std::unique_ptr<CDW_KoltObject>(create()), name, element);
    return KeepVrunElement(*this, kVrunKeptVersion4, element);
  }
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
  else if (name == "object" && !fileRead_) object = NewObjectOfSnapshotKind(element);
  if (object == nullptr) object = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltObject* read = ReadVrunNewObject(*this, std::move(object), name, element);
  // The box's corner nodes are the ones its outline was just read into.
  if (read != nullptr && read->GetKind() == kKindHiliteBox) static_cast<CDW_KoltObjectHiliteBox*>(read)->RelinkCorners();
  return read;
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
  TDW_VrunLeafForm form;
  form.isObjectElement = [](const std::string& name) { return IsObjectElement(name) || IsDeferredObjectElement(name); };
  form.readPathList = [](CDW_KoltVrun& format, CDW_KoltObject* target, const CDW_XmlNode& child) {
    return format.ReadPathList(target, child);
  };
  form.readEffectChild = &ReadVrunEffectChild;
  return ReadVrunLeafElement(*this, object, element, acceptObjects, form);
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
