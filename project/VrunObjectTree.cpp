#include "project/VrunObjectTree.h"

#include <memory>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectPath.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunXml.h"

TDW_VrunDepthGuard::TDW_VrunDepthGuard(TDW_VrunLoadContext& context, std::int32_t limit) : context_(context) {
  if (++context_.objectDepth > limit) context_.Refuse("objects are nested too deeply");
}

TDW_VrunDepthGuard::~TDW_VrunDepthGuard() { --context_.objectDepth; }

namespace {

void ObjectTreeCollect(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  out.push_back(object);
  for (CDW_KoltObject* child : object->GetChildren()) ObjectTreeCollect(child, out);
}

}  // namespace

void ForgetVrunObjectTree(TDW_VrunLoadContext& context, CDW_KoltObject* object) {
  if (object == nullptr) return;
  std::vector<CDW_KoltObject*> tree;
  ObjectTreeCollect(object, tree);
  auto inTree = [&](const CDW_KoltObject* candidate) {
    for (const CDW_KoltObject* member : tree)
      if (member == candidate) return true;
    return false;
  };
  for (TDW_VrunPendingSelection& record : context.pendingRecords)
    if (record.object != nullptr && inTree(record.object)) record.object = nullptr;
  for (auto entry = context.waitingParents.begin(); entry != context.waitingParents.end();) {
    if (inTree(entry->second)) entry = context.waitingParents.erase(entry);
    else ++entry;
  }
}

void DiscardVrunObject(TDW_VrunLoadContext& context, CDW_KoltObject* object) {
  ForgetVrunObjectTree(context, object);
  delete object;
}

void ReadVrunObjectList(CDW_KoltVrun& format, const CDW_XmlNode& element, std::vector<CDW_KoltObject*>& members) {
  TDW_VrunLoadContext& context = format.loadContext;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    CDW_KoltObject* object = format.ReadObjectByKind(name.c_str(), child);
    if (object != nullptr) {
      context.ResolvePendingSelection(object);
      if (!context.AttachToWaitingParent(object)) members.push_back(object);
    }
    return !context.IsRefused();
  });
}

bool ReadVrunChildObjects(CDW_KoltVrun& format, CDW_KoltObject* parent, const CDW_XmlNode& element) {
  // Appended together: one bounds update for the container instead of one per child.
  std::vector<CDW_KoltObject*> members;
  ReadVrunObjectList(format, element, members);
  parent->AppendChildrenDeferred(members);
  return !format.loadContext.IsRefused();
}

void ReadVrunContainerMembers(CDW_KoltVrun& format, CDW_KoltObject* container, const CDW_XmlNode& element) {
  TDW_VrunLoadContext& context = format.loadContext;
  std::vector<CDW_KoltObject*> members;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "objects") {
      ReadVrunObjectList(format, child, members);
    } else if (name == "shape" || name == "group") {
      CDW_KoltObject* member = format.ReadObjectByKind(name.c_str(), child);
      if (member != nullptr) {
        context.ResolvePendingSelection(member);
        members.push_back(member);
      }
    }
    return !context.IsRefused();
  });
  container->AppendChildrenDeferred(members);
}

bool ReadVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* group, const CDW_XmlNode& element,
                   VrunMatrixReader readMatrix) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(group, element, attributes);
  const TDW_Matrix3x3 previous = group->GetObjectMatrix();
  TDW_Matrix3x3 matrix = previous;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform" && readMatrix != nullptr) readMatrix(format, matrix, child);
    return true;
  });
  ReadVrunContainerMembers(format, group, element);
  // The group's matrix is the transform its children still carry (their points were written
  // untransformed by it): it is applied to them once they are all there. One bounds update
  // follows instead of one per child.
  if (!matrix.IsIdentity() || !previous.IsIdentity()) {
    group->SetMatrix(matrix, kTransformStore | kTransformSkipAncestors);
    group->UpdateBounds();
  }
  return !format.loadContext.IsRefused();
}

bool ReadVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(folder, element, attributes);
  ReadVrunContainerMembers(format, folder, element);
  return !format.loadContext.IsRefused();
}

bool ReadVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                       VrunMatrixReader readMatrix) {
  const bool ok = ReadVrunGroup(format, object, element, readMatrix);
  CDW_XmlAttributes attributes;
  double startLength = 0;
  if (element.GetAttributes(attributes)) vrunxml::GetDouble(attributes, "start_length", startLength);
  // Always laid out (0 when absent): a text on a path holds its read glyphs until then.
  if (auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object)) groupPath->SetStartLength(startLength);
  return ok;
}

void WriteVrunStartTag(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<").WriteRaw(name).WriteRaw(" ");
  format.WriteObjectAttributes(object, writer);
  writer.WriteRaw("\" >\n");
}

void WriteVrunObjectsElement(CDW_KoltVrun& format, CDW_KoltObject* container, CDW_XmlWriter& writer) {
  writer.WriteRaw("<objects>\n");
  for (CDW_KoltObject* child : container->GetChildren()) format.WriteObject(child, writer);
  writer.WriteRaw("</objects>\n");
}

void WriteVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (object->GetKind() == kKindGroupPath) {
    format.WritePathGroup(object, writer);
    return;
  }
  WriteVrunStartTag(format, "group", object, writer);
  format.WriteTransform(object, writer);
  WriteVrunObjectsElement(format, object, writer);
  writer.WriteRaw("</group>\n");
}

void WriteVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer) {
  WriteVrunStartTag(format, "group_folder", folder, writer);
  WriteVrunObjectsElement(format, folder, writer);
  writer.WriteRaw("</group_folder>\n");
}

void WriteVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<group_path ");
  format.WriteObjectAttributes(object, writer);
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
  format.WriteTransform(object, writer);
  WriteVrunObjectsElement(format, object, writer);
  writer.WriteRaw("</group_path>\n");
}
