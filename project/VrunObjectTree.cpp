/*
 * Turns nested project elements into object trees and back, calling the given format for the steps
 * in which layouts differ. On reading, child objects come from the format's ReadObjectByKind, are
 * gathered in a vector and go to their container in one append; a refusal noted in the load
 * context ends as a false or null result further up. The context also holds plain pointers to
 * objects still being read, so an object that is dropped has to leave through DiscardVrunObject.
 * On writing, tags are emitted in pieces, so head, children and tail must follow in that order.
 */
#include "project/VrunObjectTree.h"

#include <memory>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectPath.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/VrunPaths.h"
#include "project/VrunXml.h"

// The count goes up even when the limit is passed, so the destructor's decrement always matches.
// With a limit of 64, going from 63 to 64 is accepted and going from 64 to 65 refuses the read.
// The guard only records the refusal; the code that holds it has to test IsRefused and stop.
TDW_VrunDepthGuard::TDW_VrunDepthGuard(TDW_VrunLoadContext& context, std::int32_t limit) : context_(context) {
  if (++context_.objectDepth > limit) context_.Refuse("objects are nested too deeply");
}

TDW_VrunDepthGuard::~TDW_VrunDepthGuard() { --context_.objectDepth; }

namespace {

// Parents come before their children, and the starting object itself is included.
void ObjectTreeCollect(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  out.push_back(object);
  for (CDW_KoltObject* child : object->GetChildren()) ObjectTreeCollect(child, out);
}

}  // namespace

// Clears the context's references to object and everything below it without deleting anything. The
// tree must still be alive and linked, because its members are found by walking GetChildren.
void ForgetVrunObjectTree(TDW_VrunLoadContext& context, CDW_KoltObject* object) {
  if (object == nullptr) return;
  std::vector<CDW_KoltObject*> tree;
  ObjectTreeCollect(object, tree);
  auto inTree = [&](const CDW_KoltObject* candidate) {
    for (const CDW_KoltObject* member : tree)
      if (member == candidate) return true;
    return false;
  };
  // The record stays in the list with a null object, so the code that uses these records has to
  // expect null.
  for (TDW_VrunPendingSelection& record : context.pendingRecords)
    if (record.object != nullptr && inTree(record.object)) record.object = nullptr;
  // Here the whole entry goes. erase returns the following entry, so the iterator advances by
  // itself only when nothing was erased.
  for (auto entry = context.waitingParents.begin(); entry != context.waitingParents.end();) {
    if (inTree(entry->second)) entry = context.waitingParents.erase(entry);
    else ++entry;
  }
}

// Takes ownership of object. Forgetting comes first because it walks the tree that delete is about
// to end; null passes through both steps harmlessly.
void DiscardVrunObject(TDW_VrunLoadContext& context, CDW_KoltObject* object) {
  ForgetVrunObjectTree(context, object);
  delete object;
}

// Objects added to members have no parent yet, so the caller must append them. One that
// AttachToWaitingParent takes is left out, otherwise it would end up under two parents. A null
// from ReadObjectByKind is skipped and the reading goes on unless the context was refused.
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

// Members read before a refusal are still appended: the parent then holds them, and discarding the
// parent later reaches them too.
bool ReadVrunChildObjects(CDW_KoltVrun& format, CDW_KoltObject* parent, const CDW_XmlNode& element) {
  // Appended together: one bounds update for the container instead of one per child.
  std::vector<CDW_KoltObject*> members;
  ReadVrunObjectList(format, element, members);
  parent->AppendChildrenDeferred(members);
  return !format.loadContext.IsRefused();
}

// Takes members wrapped in an objects element as well as shape and group elements placed directly
// in the container. Both kinds, and several objects elements, share one vector, so file order is
// kept. Other names are passed over here, including the transform that ReadVrunGroup reads itself.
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

// Goes over the children twice, first for the transform and then for the members, so the place of
// the transform among them does not matter. A null readMatrix means that transform elements are
// ignored.
bool ReadVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* group, const CDW_XmlNode& element,
                   VrunMatrixReader readMatrix) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(group, element, attributes);
  const TDW_Matrix3x3 previous = group->GetObjectMatrix();
  // Starts from the matrix the group already has. Without a transform element a non-identity
  // matrix is therefore still applied to the members below; the step is skipped only when both old
  // and new are identity.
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

// Like a group but without a matrix: a transform child of a folder has no effect.
bool ReadVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(folder, element, attributes);
  ReadVrunContainerMembers(format, folder, element);
  return !format.loadContext.IsRefused();
}

bool ReadVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                       VrunMatrixReader readMatrix) {
  // The members must be in place before the start length is set, since that lays the text out
  // along its path.
  const bool ok = ReadVrunGroup(format, object, element, readMatrix);
  CDW_XmlAttributes attributes;
  double startLength = 0;
  if (element.GetAttributes(attributes)) vrunxml::GetDouble(attributes, "start_length", startLength);
  // Always laid out (0 when absent): a text on a path holds its read glyphs until then.
  if (auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object)) groupPath->SetStartLength(startLength);
  return ok;
}

// Owns object until the read has succeeded, then hands it to the caller. Null means it was
// destroyed, which the list readers treat as an element to skip.
CDW_KoltObject* ReadVrunNewObject(CDW_KoltVrun& format, std::unique_ptr<CDW_KoltObject> object,
                                  const std::string& name, const CDW_XmlNode& element) {
  const bool generic = name == "object" || name == "object_group";
  const bool ok = generic ? format.ReadObjectElement(object.get(), element) : format.ReadObject(object.get(), element);
  // The context is tested as well as the result, so an object whose reader returned true is still
  // dropped once the read is refused.
  if (!ok || format.loadContext.IsRefused()) {
    // Nothing read below a dropped object may stay named by a pending selection or container.
    DiscardVrunObject(format.loadContext, object.release());
    return nullptr;
  }
  return object.release();
}

// acceptObjects lets the element hold child objects and also makes outlines count as its outline.
// The order of the tests matters: a name that readEffectChild claims is never tried as an object
// element.
bool ReadVrunLeafElement(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                         bool acceptObjects, const TDW_VrunLeafForm& form) {
  TDW_VrunLoadContext& context = format.loadContext;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) format.ReadObjectAttributes(object, element, attributes);
  // Only collected during the loop and applied after it, so the transform may stand before or
  // after the outline.
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  std::vector<CDW_KoltObject*> members;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path_list" || ((acceptObjects || form.outlinesAlways) && name == "outlines")) {
      // An empty path_list is a shape without contours: kept as such, not dropped.
      form.readPathList(format, object, child);
    } else if (name == "transform") {
      ReadVrunMatrix(matrix, child);
    } else if (form.readEffectChild(format, object, name, child)) {
      // Only the settings: the page builds the effect objects once all its objects are read.
    } else if (acceptObjects && form.isObjectElement(name)) {
      // The member is read before the parent is tested, so by then the context may already point
      // into it; a plain delete would leave those pointers dangling.
      std::unique_ptr<CDW_KoltObject> member(format.ReadObjectByKind(name.c_str(), child));
      if (member && object->IsGroup()) {
        members.push_back(member.release());
      } else if (member) {
        // Nothing of the dropped member may stay named by a pending selection or container.
        DiscardVrunObject(context, member.release());
        context.MarkDamaged("an object that holds no children was given children");
      }
    }
    return !context.IsRefused();
  });
  object->AppendChildrenDeferred(members);
  // The stored points become the current geometry through the object's matrix.
  object->SetMatrix(matrix, kTransformStore);
  // The style is set again only now, with outline, children and matrix in place. It is left alone
  // when GetStyle returns non-zero or the style is kStyleNormal.
  std::int32_t style = kStyleNormal;
  if (object->GetStyle(style) == 0 && style != kStyleNormal) object->SetStyle(style, true);
  return !context.IsRefused();
}

// WriteObjectAttributes leaves the quote of its last value open, and the tag's end supplies it. An
// attribute added after that call must close that quote first and leave its own value open, as
// WriteVrunPathGroup does.
void WriteVrunStartTag(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<").WriteRaw(name).WriteRaw(" ");
  format.WriteObjectAttributes(object, writer);
  writer.WriteRaw("\" >\n");
}

// The caller has already written the opening of the tag and its own attributes. The name is used
// only for the end tag and must match that opening.
void WriteVrunOutlineElementRest(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object,
                                 CDW_XmlWriter& writer) {
  format.WriteObjectAttributes(object, writer);
  writer.WriteRaw("\" >\n");
  format.WriteTransform(object, writer);
  format.WritePathList(object, writer);
  writer.WriteRaw("</").WriteRaw(name).WriteRaw(">\n");
}

void WriteVrunObjectsElement(CDW_KoltVrun& format, CDW_KoltObject* container, CDW_XmlWriter& writer) {
  writer.WriteRaw("<objects>\n");
  for (CDW_KoltObject* child : container->GetChildren()) format.WriteObject(child, writer);
  writer.WriteRaw("</objects>\n");
}

// Group paths are handed on because their start tag also carries the start length.
void WriteVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (object->GetKind() == kKindGroupPath) {
    format.WritePathGroup(object, writer);
    return;
  }
  WriteVrunGroupHead(format, object, writer);
  for (CDW_KoltObject* child : object->GetChildren()) format.WriteObject(child, writer);
  WriteVrunContainerTail("group", writer);
}

void WriteVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer) {
  WriteVrunFolderHead(format, folder, writer);
  for (CDW_KoltObject* child : folder->GetChildren()) format.WriteObject(child, writer);
  WriteVrunContainerTail("group_folder", writer);
}

// Leaves two elements open, the group and its objects; WriteVrunContainerTail must follow with the
// same name.
void WriteVrunGroupHead(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunStartTag(format, "group", object, writer);
  format.WriteTransform(object, writer);
  writer.WriteRaw("<objects>\n");
}

void WriteVrunFolderHead(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer) {
  WriteVrunStartTag(format, "group_folder", folder, writer);
  writer.WriteRaw("<objects>\n");
}

void WriteVrunContainerTail(const char* name, CDW_XmlWriter& writer) {
  writer.WriteRaw("</objects>\n</").WriteRaw(name).WriteRaw(">\n");
}

void WriteVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer) {
  writer.WriteRaw("<group_path ");
  format.WriteObjectAttributes(object, writer);
  auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(object);
  // Only a group path of exactly two children with a text child can carry start_length. In other
  // cases, or when no followed path is found, the attribute is left out and ReadVrunPathGroup
  // falls back to 0.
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

// A kept element is tried first; when WriteVrunKeptElement returns true the object is done and no
// other writer runs. Otherwise the generic element writer is the default and the kind may replace
// it: a group with 0 paths goes to writers.group, one with 1 path stays generic. Only folder and
// pathGroup may be null in writers; the others are called without a test.
void WriteVrunObjectByKind(CDW_KoltVrun& format, std::int32_t keptGeneration, CDW_KoltObject* object,
                           CDW_XmlWriter& writer, const TDW_VrunObjectWriters& writers) {
  if (object == nullptr || WriteVrunKeptElement(keptGeneration, object, writer)) return;
  TDW_VrunObjectWriters::Writer write = writers.element;
  switch (object->GetKind()) {
    case kKindGroup:
      // A group that also carries an outline (read from an object_group) keeps it that way.
      if (object->GetPathList()->PathCount() == 0) write = writers.group;
      break;
    case kKindShape:
      // A shape that holds objects keeps them as object_group, which reads back as a shape.
      if (object->GetChildCount() == 0) write = writers.shape;
      break;
    case kKindGlyph: write = writers.glyph; break;
    case kKindText: write = writers.text; break;
    case kKindImage: write = writers.image; break;
    case kKindFolder: write = writers.folder != nullptr ? writers.folder : writers.element; break;
    case kKindGroupPath: write = writers.pathGroup != nullptr ? writers.pathGroup : writers.element; break;
    default: break;
  }
  (format.*write)(object, writer);
}
