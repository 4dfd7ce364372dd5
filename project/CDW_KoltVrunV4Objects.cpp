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
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

// Elements of object kinds (and effect records) whose readers come with the text and effects
// libraries: skipped whole, the rest of the file is kept.
bool IsDeferredObjectElement(const std::string& name) {
  return name == "group_text" || name == "group_text_vert" || name == "group_text_path" ||
         name == "group_text_arch" || name == "shape_rhinestone" || name == "glyph";
}

bool IsDeferredChildElement(const std::string& name) {
  return name == "rhinestone" || name == "linefill" || name == "pierce" ||
         name == "pattern_fill" || name == "gradient_fill";
}

bool IsObjectElement(const std::string& name) {
  return name == "shape" || name == "object" || name == "object_group" || name == "shape_svg" || name == "group" ||
         name == "group_folder" || name == "group_path" || name == "image";
}

// Guards the nesting depth of object elements for the duration of one element.
class DepthGuard {
 public:
  DepthGuard(TDW_VrunLoadContext& context, std::int32_t limit) : context_(context) {
    if (++context_.objectDepth > limit) context_.Refuse("objects are nested too deeply");
  }
  ~DepthGuard() { --context_.objectDepth; }

 private:
  TDW_VrunLoadContext& context_;
};

}  // namespace

void CDW_KoltVrunV4::WriteStartTag(const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<").WriteRaw(name).WriteRaw(" ");
  WriteObjectAttributes(object, writer);
  writer.WriteRaw("\" >\n");
}

void CDW_KoltVrunV4::WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (object == nullptr) return;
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
  WriteLattice(object, writer);
  WritePatternFill(object, writer);
  // The other effect records are written by the effects library's element writers.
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

void CDW_KoltVrunV4::WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (object->GetKind() == kKindGroupPath) {
    WritePathGroup(object, writer);
    return;
  }
  WriteStartTag("group", object, writer);
  WriteTransform(object, writer);
  writer.WriteRaw("<objects>\n");
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</objects>\n</group>\n");
}

void CDW_KoltVrunV4::WriteFolder(CDW_KoltObject* folder, CDW_XmlWriter& writer) {
  WriteStartTag("group_folder", folder, writer);
  writer.WriteRaw("<objects>\n");
  for (CDW_KoltObject* child : folder->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</objects>\n</group_folder>\n");
}

void CDW_KoltVrunV4::WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<group_path ");
  WriteObjectAttributes(object, writer);
  auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object);
  if (groupPath != nullptr && object->GetChildCount() == 2 && groupPath->GetTextChild() != nullptr) {
    CDW_KoltObject* guide = groupPath->GetPathChild();
    auto* linked = guide != nullptr ? dynamic_cast<CDW_KoltObjectPath*>(guide->GetLinkedObject()) : nullptr;
    // The text tools keep the guide as the followed object's path guide.
    if (linked == nullptr && guide != nullptr) linked = CDW_KoltObjectPath::GuideOf(*guide);
    if (linked != nullptr) {
      writer.WriteRaw("\" start_length=\"");
      writer << linked->GetStartLength();
    }
  }
  writer.WriteRaw("\" >\n");
  WriteTransform(object, writer);
  writer.WriteRaw("<objects>\n");
  for (CDW_KoltObject* child : object->GetChildren()) WriteObject(child, writer);
  writer.WriteRaw("</objects>\n</group_path>\n");
}

void CDW_KoltVrunV4::ReadObjectList(const CDW_XmlNode& element, std::vector<CDW_KoltObject*>& members) {
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    CDW_KoltObject* object = ReadObjectByKind(name.c_str(), child);
    if (object != nullptr) {
      loadContext.ResolvePendingSelection(object);
      if (!loadContext.AttachToWaitingParent(object)) members.push_back(object);
    }
    return !loadContext.IsRefused();
  });
}

bool CDW_KoltVrunV4::ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  // Appended together: one bounds update for the container instead of one per child.
  std::vector<CDW_KoltObject*> members;
  ReadObjectList(element, members);
  parent->AppendChildrenDeferred(members);
  return !loadContext.IsRefused();
}

CDW_KoltObject* CDW_KoltVrunV4::ReadObjectByKind(const char* elementName, const CDW_XmlNode& element) {
  const std::string name = elementName != nullptr ? elementName : "";
  DepthGuard depth(loadContext, kMaxObjectDepth);
  if (loadContext.IsRefused()) return nullptr;
  if (IsTextElementName(name)) return ReadTextElement(name, element);
  if (IsDeferredObjectElement(name)) {
    ++loadContext.skippedElements;
    loadContext.MarkDamaged("an object kind that this build does not read was skipped");
    return nullptr;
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
  else object = std::make_unique<CDW_KoltObjectShape>();
  // object and object_group hold any kind without an element of its own: read with their reader.
  const bool generic = name == "object" || name == "object_group";
  const bool ok = generic ? ReadObjectElement(object.get(), element) : ReadObject(object.get(), element);
  if (!ok || loadContext.IsRefused()) return nullptr;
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
    } else if (name == "lattice") {
      // Only the settings: the page builds the lattice outlines once all its objects are read.
      TDW_LatticeSettings lattice;
      if (ReadLattice(&lattice, child)) object->SetLatticeSettings(&lattice, false);
    } else if (name == "pattern_fill" && ObjectServices().createPatternFill != nullptr) {
      TDW_PatternFill fill;
      if (ReadPatternFill(&fill, child) && !object->SetPatternFill(&fill)) {
        ++loadContext.skippedElements;
        loadContext.MarkDamaged("a pattern fill could not be given to its object");
      }
    } else if (IsDeferredChildElement(name)) {
      ++loadContext.skippedElements;
      loadContext.MarkDamaged("an effect or fill that this build does not read was skipped");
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

void CDW_KoltVrunV4::ReadContainerMembers(CDW_KoltObject* container, const CDW_XmlNode& element) {
  std::vector<CDW_KoltObject*> members;
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "objects") {
      ReadObjectList(child, members);
    } else if (name == "shape" || name == "group") {
      CDW_KoltObject* member = ReadObjectByKind(name.c_str(), child);
      if (member != nullptr) {
        loadContext.ResolvePendingSelection(member);
        members.push_back(member);
      }
    }
    return !loadContext.IsRefused();
  });
  container->AppendChildrenDeferred(members);
}

bool CDW_KoltVrunV4::ReadGroup(CDW_KoltObject* group, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(group, element, attributes);
  const TDW_Matrix3x3 previous = group->GetObjectMatrix();
  TDW_Matrix3x3 matrix = previous;
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") ReadMatrix(matrix, child);
    return true;
  });
  ReadContainerMembers(group, element);
  // The group's matrix is the transform its children still carry (their points were written
  // untransformed by it): it is applied to them once they are all there. One bounds update
  // follows instead of one per child.
  if (!matrix.IsIdentity() || !previous.IsIdentity()) {
    group->SetMatrix(matrix, kTransformStore | kTransformSkipAncestors);
    group->UpdateBounds();
  }
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV4::ReadFolder(CDW_KoltObject* folder, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadObjectAttributes(folder, element, attributes);
  ReadContainerMembers(folder, element);
  return !loadContext.IsRefused();
}

bool CDW_KoltVrunV4::ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // Every child that can be read is kept, whether or not a text and a guide are both present:
  // text objects are read by the text library, and a guide without its text must not vanish.
  const bool ok = ReadGroup(object, element);
  CDW_XmlAttributes attributes;
  double startLength = 0;
  if (element.GetAttributes(attributes)) GetDouble(attributes, "start_length", startLength);
  // Always laid out (0 when absent): a text on a path holds its read glyphs until then.
  if (auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object)) groupPath->SetStartLength(startLength);
  return ok;
}
