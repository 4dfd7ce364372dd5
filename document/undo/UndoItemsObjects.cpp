// The object items: added and deleted objects, layer attributes, appearance and whole-tree copies.
#include <algorithm>
#include <memory>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_PatternFill.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/UndoItemXml.h"
#include "project/CDW_KoltVrunV4.h"

using kolt_undo_items::FindObject;
using kolt_undo_items::FindPage;

namespace {

constexpr int kObjectItemAllAttributes = 0xFFFF;
// Names and layer flags: what EditLayer keeps.
constexpr int kObjectItemLayerFlags = kAttrNames | kAttrLayerFlags;

std::int32_t ObjectItemPageId(TDW_KoltPage* page, const CDW_KoltObject* object) {
  const std::int32_t id = kolt_undo_items::PageIdOf(object);
  if (id >= 0 || page == nullptr) return id;
  return page->GetId();
}

std::int32_t ObjectItemParentId(const CDW_KoltObject* object) {
  return object != nullptr && object->GetParent() != nullptr ? object->GetParent()->GetId() : 0;
}

// A bare holder of the object's attributes (all of them, or those of flags).
std::unique_ptr<CDW_KoltObject> ObjectItemHolder(const CDW_KoltObject* object, int flags) {
  if (object == nullptr) return nullptr;
  std::unique_ptr<CDW_KoltObject> holder(object->NewSameKind());
  if (holder == nullptr) holder = std::make_unique<CDW_KoltObject>();
  object->CopyAttributesTo(*holder, flags);
  return holder;
}

// Writes "<name" + the attributes the writer gives + "/>" (or, with children, the children and
// the end tag).
void ObjectItemAttributeElement(CDW_XmlWriter& writer, const char* name, CDW_KoltObject* holder,
                                CDW_KoltVrunV4& format, bool objectAttributes) {
  writer.WriteRaw("<");
  writer.WriteRaw(name);
  if (holder == nullptr) {
    writer.WriteRaw("/>\n");
    return;
  }
  // The attribute writers leave the last value's closing quote to the caller.
  if (!objectAttributes) {
    format.WriteLayerAttributes(holder, writer);
    writer.WriteRaw("\"/>\n");
    return;
  }
  format.WriteObjectAttributes(holder, writer);
  writer.WriteRaw("\">\n");
  format.WritePatternFill(holder, writer);
  format.WriteGradientFill(holder, writer);
  writer.WriteRaw("</");
  writer.WriteRaw(name);
  writer.WriteRaw(">\n");
}

// "<name>" + the whole object + "</name>".
void ObjectItemObjectElement(CDW_XmlWriter& writer, const char* name, CDW_KoltObject* object,
                             CDW_KoltVrunV4& format) {
  writer.WriteRaw("<");
  writer.WriteRaw(name);
  writer.WriteRaw(">\n");
  if (object != nullptr) format.WriteObject(object, writer);
  writer.WriteRaw("</");
  writer.WriteRaw(name);
  writer.WriteRaw(">\n");
}

// Reads the attribute element into the holder, made (a bare object) when missing.
bool ObjectItemReadHolder(const CDW_XmlNode& element, std::unique_ptr<CDW_KoltObject>& holder,
                          CDW_KoltVrunV4& format, bool objectAttributes) {
  if (holder == nullptr) holder = std::make_unique<CDW_KoltObject>();
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  if (!objectAttributes) return format.ReadLayerAttributes(holder.get(), element, attributes);
  format.ReadObjectAttributes(holder.get(), element, attributes);
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "pattern_fill", true)) {
      TDW_PatternFill fill;
      if (format.ReadPatternFill(&fill, child)) holder->SetPatternFill(&fill);
    } else if (kolt_undo_items::NameIs(name, "gradient_fill", true)) {
      std::unique_ptr<CDW_KoltGradient> gradient(CDW_KoltGradient::Create(CDW_KoltGradient::kLinear));
      if (gradient != nullptr && format.ReadGradientFill(gradient.get(), child))
        holder->SetGradient(gradient.get(), nullptr);
    }
    return true;
  });
}

// Names and layer flags of the holder onto the object, as CopyAttributesTo with kAttrNames and
// kAttrLayerFlags carries them, but without the weld, cut/draw type, group key and tool that
// every transfer carries too: a layer-attribute record never holds those, and taking the bare
// holder's defaults for them would change what the edit did not touch.
void ObjectItemCopyLayerAttributes(const CDW_KoltObject& holder, CDW_KoltObject& object, int flags) {
  if ((flags & kAttrNames) != 0) {
    object.SetLibraryName(holder.GetLibraryName());
    object.SetName(holder.GetName());
  }
  if ((flags & kAttrLayerFlags) != 0) {
    object.SetVisible(holder.IsVisible());
    object.SetLocked(holder.IsLocked());
    object.SetLayerColorRecursive(holder.GetLayerColor());
    object.SetExpanded(holder.IsExpanded());
  }
}

// The stored object's attributes onto the live one, then its children onto the live children of
// the same id; children without a live counterpart are skipped with their subtrees.
void ObjectItemApplyTree(const CDW_KoltObject* stored, CDW_KoltObject* live) {
  stored->CopyAttributesTo(*live, kObjectItemAllAttributes);
  for (const CDW_KoltObject* child : stored->GetChildren()) {
    CDW_KoltObject* liveChild = live->FindChildById(child->GetId(), nullptr);
    if (liveChild != nullptr) ObjectItemApplyTree(child, liveChild);
  }
}

// Whether an object read back may go into parent: never into itself or below itself, and only
// glyphs into a text object.
bool ObjectItemFitsParent(const CDW_KoltObject* parent, const CDW_KoltObject* object) {
  for (const CDW_KoltObject* walk = parent; walk != nullptr; walk = walk->GetParent())
    if (walk == object) return false;
  if (parent->GetKind() == kKindGlyph) return false;
  if ((parent->GetKind() == kKindText) != (object->GetKind() == kKindGlyph)) return false;
  return true;
}

}  // namespace

// ---- AddLayer / DeleteLayer ---------------------------------------------------------------------

CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(TDW_KoltPage* page, CDW_KoltObject* live)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, false) {}

CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode, TDW_KoltPage* page,
                                                                   CDW_KoltObject* live, bool owned)
    : CDW_UndoActionItem_Kolt(typeCode), object(live), ownsObject(owned) {
  if (live == nullptr) return;
  parentId = ObjectItemParentId(live);
  if (CDW_KoltObject* parent = live->GetParent()) {
    int count = 0;
    parent->ChildIndexAndCount(live, index, count);
    if (index < 0) index = 0;
  }
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  if (document != nullptr) document->GetInsertPoint(insertX, insertY);
  pageId = ObjectItemPageId(page, live);
}

CDW_UndoActionItem_Kolt_AddLayer::~CDW_UndoActionItem_Kolt_AddLayer() { DropObject(); }

void CDW_UndoActionItem_Kolt_AddLayer::DropObject() {
  if (ownsObject && object != nullptr) object->DeleteSelf();
  object = nullptr;
  ownsObject = false;
}

void CDW_UndoActionItem_Kolt_AddLayer::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (object == nullptr) return;
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "p", parentId);
  kolt_undo_items::WriteDouble(writer, "cx", insertX);
  kolt_undo_items::WriteDouble(writer, "cy", insertY);
  kolt_undo_items::WriteInt(writer, "i", index);
  writer.WriteRaw(">\n");
  projectWriter.WriteObject(object, writer);
  writer.WriteRaw("</item>\n");
  // The object stays in the page: the item only lets go of it.
  if (!ownsObject) object = nullptr;
}

void CDW_UndoActionItem_Kolt_DeleteLayer::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  CDW_UndoActionItem_Kolt_AddLayer::WriteXml(writer, projectWriter);
  DropObject();
}

bool CDW_UndoActionItem_Kolt_AddLayer::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                               CDW_KoltVrunV4& projectReader) {
  pageId = parentId = index = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "p", parentId) ||
      !kolt_undo_items::ReadInt(attributes, "i", index) || !kolt_undo_items::ReadDouble(attributes, "cx", insertX) ||
      !kolt_undo_items::ReadDouble(attributes, "cy", insertY))
    return false;
  projectReader.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    CDW_KoltObject* made = projectReader.ReadObjectByKind(name, child);
    if (made == nullptr) return false;
    DropObject();
    object = made;
    ownsObject = true;
    object->ReapplyMatrix(0);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_AddLayer::TakeOut(TDW_KoltDocument* document) {
  TDW_KoltPage* page = FindPage(document, pageId);
  if (page == nullptr || object == nullptr) return;
  CDW_KoltObject* live = page->FindObjectById(object->GetId());
  if (live != nullptr && live != page->GetRoot()) {
    CDW_KoltToolData& tools = document->toolData;
    if (tools.penObject == live) {
      tools.penObject = nullptr;
      tools.resetFlag = 1;
    }
    if (tools.editedPath == live) tools.editedPath = nullptr;
    // The selection must not keep a pointer to an object that goes.
    page->GetSelection().Forget(live);
    live->RemoveFromParent();
    live->DeleteSelf();
  }
  DropObject();
  document->SetInsertPoint(insertX, insertY);
}

void CDW_UndoActionItem_Kolt_AddLayer::PutBack(TDW_KoltDocument* document) {
  TDW_KoltPage* page = FindPage(document, pageId);
  if (page == nullptr) return;
  if (object != nullptr && ownsObject && parentId >= 0) {
    CDW_KoltObject* parent = page->FindObjectById(parentId);
    // An object of that id already in the page would make two objects answer to one id.
    if (parent != nullptr && page->FindObjectById(object->GetId()) == nullptr && ObjectItemFitsParent(parent, object)) {
      const int count = parent->GetChildCount();
      const int at = index >= 0 && index <= count ? index : count;
      object->SetPageRecursive(page);
      if (parent->InsertChild(object, at)) {
        object = nullptr;
        ownsObject = false;
      }
    }
  }
  document->SetInsertPoint(insertX, insertY);
}

CDW_UndoActionItem_Kolt_DeleteLayer::CDW_UndoActionItem_Kolt_DeleteLayer(TDW_KoltPage* page, CDW_KoltObject* live)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, true) {}

// ---- EditLayer ----------------------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditLayer::CDW_UndoActionItem_Kolt_EditLayer(TDW_KoltPage* page, CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt(kType), live(object) {
  if (object == nullptr) return;
  objectId = object->GetId();
  parentId = ObjectItemParentId(object);
  before = ObjectItemHolder(object, kObjectItemLayerFlags);
  pageId = ObjectItemPageId(page, object);
}

CDW_UndoActionItem_Kolt_EditLayer::~CDW_UndoActionItem_Kolt_EditLayer() = default;

void CDW_UndoActionItem_Kolt_EditLayer::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "p", parentId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  ObjectItemAttributeElement(writer, "attr0", before.get(), projectWriter, false);
  ObjectItemAttributeElement(writer, "attr1", live, projectWriter, false);
  writer.WriteRaw("</item>\n");
  live = nullptr;
}

bool CDW_UndoActionItem_Kolt_EditLayer::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                                CDW_KoltVrunV4& projectReader) {
  pageId = parentId = objectId = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "p", parentId) ||
      !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "attr0", false)) return ObjectItemReadHolder(child, before, projectReader, false);
    if (kolt_undo_items::NameIs(name, "attr1", false)) return ObjectItemReadHolder(child, after, projectReader, false);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_EditLayer::Undo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object != nullptr && before != nullptr) ObjectItemCopyLayerAttributes(*before, *object, kObjectItemLayerFlags);
}

void CDW_UndoActionItem_Kolt_EditLayer::Redo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object != nullptr && after != nullptr) ObjectItemCopyLayerAttributes(*after, *object, kObjectItemLayerFlags);
}

// ---- EditObjectLayerAttributes ------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::CDW_UndoActionItem_Kolt_EditObjectLayerAttributes(
    TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t mask)
    : CDW_UndoActionItem_Kolt(kType), live(object), editMask(mask) {
  if (object == nullptr) return;
  objectId = object->GetId();
  before = ObjectItemHolder(object, kObjectItemAllAttributes);
  pageId = ObjectItemPageId(page, object);
}

CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::~CDW_UndoActionItem_Kolt_EditObjectLayerAttributes() = default;

int CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::TransferFlags() const {
  int flags = 0;
  if ((editMask & 1) != 0) flags |= kAttrNames;
  if ((editMask & 0xE) != 0) flags |= kAttrLayerFlags;
  return flags;
}

void CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::WriteXml(CDW_XmlWriter& writer,
                                                                 CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "e", editMask);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  ObjectItemAttributeElement(writer, "attr0", before.get(), projectWriter, false);
  ObjectItemAttributeElement(writer, "attr1", live, projectWriter, false);
  writer.WriteRaw("</item>\n");
  live = nullptr;
}

bool CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::ReadXml(const CDW_XmlNode& element,
                                                                const CDW_XmlAttributes& attributes,
                                                                CDW_KoltVrunV4& projectReader) {
  pageId = objectId = -1;
  editMask = 0;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "e", editMask) ||
      !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "attr0", true)) return ObjectItemReadHolder(child, before, projectReader, false);
    if (kolt_undo_items::NameIs(name, "attr1", true)) return ObjectItemReadHolder(child, after, projectReader, false);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::Apply(TDW_KoltDocument* document,
                                                              const CDW_KoltObject* holder) {
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object != nullptr && holder != nullptr) ObjectItemCopyLayerAttributes(*holder, *object, TransferFlags());
}

// ---- EditObjectAppearanceSimple -----------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple(
    TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t code)
    : CDW_UndoActionItem_Kolt(kType), live(object), editCode(code) {
  if (object == nullptr) return;
  objectId = object->GetId();
  before = ObjectItemHolder(object, kObjectItemAllAttributes);
  pageId = ObjectItemPageId(page, object);
}

CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::~CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple() = default;

int CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::TransferFlags() const {
  if (editCode == 1) return kAttrFill;
  if (editCode == 2) return kAttrStroke;
  return 0;
}

void CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::WriteXml(CDW_XmlWriter& writer,
                                                                  CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "e", editCode);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  ObjectItemAttributeElement(writer, "attr0", before.get(), projectWriter, true);
  ObjectItemAttributeElement(writer, "attr1", live, projectWriter, true);
  writer.WriteRaw("</item>\n");
  live = nullptr;
}

bool CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::ReadXml(const CDW_XmlNode& element,
                                                                 const CDW_XmlAttributes& attributes,
                                                                 CDW_KoltVrunV4& projectReader) {
  pageId = objectId = -1;
  editCode = 0;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "e", editCode) ||
      !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "attr0", true)) return ObjectItemReadHolder(child, before, projectReader, true);
    if (kolt_undo_items::NameIs(name, "attr1", true)) return ObjectItemReadHolder(child, after, projectReader, true);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::Apply(TDW_KoltDocument* document,
                                                               const CDW_KoltObject* holder) {
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object == nullptr || holder == nullptr) return;
  // A group's attributes are its members': each descendant was recorded with an item of its own,
  // while the group's holder has no members and would hand its defaults (or one value for mixed
  // members) down to all of them after they were put back.
  if (object->IsGroup() && object->GetChildCount() > 0) return;
  holder->CopyAttributesTo(*object, TransferFlags());
}

// ---- EditObjectAppearance / EditObject ----------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectAppearance::CDW_UndoActionItem_Kolt_EditObjectAppearance(TDW_KoltPage* page,
                                                                                           CDW_KoltObject* object,
                                                                                           std::int32_t code)
    : CDW_UndoActionItem_Kolt(kType), live(object), editCode(code) {
  if (object == nullptr) return;
  objectId = object->GetId();
  before.reset(object->Clone(kCloneGeometry | kCloneKeepId, kObjectItemAllAttributes));
  pageId = ObjectItemPageId(page, object);
}

CDW_UndoActionItem_Kolt_EditObjectAppearance::~CDW_UndoActionItem_Kolt_EditObjectAppearance() = default;

bool CDW_UndoActionItem_Kolt_EditObjectAppearance::MakesObject(const char* name) const {
  static const char* const kNames[] = {"shape",          "group",           "group_text",
                                       "group_text_vert", "group_text_path", "group_text_arch"};
  for (const char* wanted : kNames)
    if (kolt_undo_items::NameIs(name, wanted, true)) return true;
  return false;
}

bool CDW_UndoActionItem_Kolt_EditObject::MakesObject(const char* name) const {
  return kolt_undo_items::NameIs(name, "shape", true) || kolt_undo_items::NameIs(name, "group", true);
}

void CDW_UndoActionItem_Kolt_EditObjectAppearance::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  if (HasEditCode()) kolt_undo_items::WriteInt(writer, "e", editCode);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  ObjectItemObjectElement(writer, "attr0", before.get(), projectWriter);
  ObjectItemObjectElement(writer, "attr1", live, projectWriter);
  writer.WriteRaw("</item>\n");
  live = nullptr;
}

bool CDW_UndoActionItem_Kolt_EditObjectAppearance::ReadXml(const CDW_XmlNode& element,
                                                           const CDW_XmlAttributes& attributes,
                                                           CDW_KoltVrunV4& projectReader) {
  pageId = objectId = -1;
  editCode = 0;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  if (HasEditCode() && !kolt_undo_items::ReadInt(attributes, "e", editCode)) return false;
  projectReader.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& side, const char* sideName) {
    const bool isBefore = kolt_undo_items::NameIs(sideName, "attr0", true);
    if (!isBefore && !kolt_undo_items::NameIs(sideName, "attr1", true)) return true;
    std::unique_ptr<CDW_KoltObject>& target = isBefore ? before : after;
    return kolt_undo_items::VisitChildren(side, [&](const CDW_XmlNode& child, const char* name) {
      if (MakesObject(name)) {
        CDW_KoltObject* made = projectReader.ReadObjectByKind(name, child);
        if (made == nullptr) return false;
        target.reset(made);
        return true;
      }
      // Any other element adds to the object made so far.
      return target == nullptr || projectReader.ReadObject(target.get(), child);
    });
  });
}

void CDW_UndoActionItem_Kolt_EditObjectAppearance::Apply(TDW_KoltDocument* document, const CDW_KoltObject* stored) {
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object == nullptr || stored == nullptr) return;
  ObjectItemApplyTree(stored, object);
  kolt_undo_items::Refresh(object);
}
