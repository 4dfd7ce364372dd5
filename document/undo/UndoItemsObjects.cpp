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

// Undo items for objects come in two forms here. The add and delete items carry the object itself,
// borrowed or owned, with the ids of its page and parent and its index, so that TakeOut can remove
// it and PutBack can insert it again. The other items carry a copy made before the edit and, once
// read from XML, one for after it; Restore finds the object by page and object id and hands the
// chosen copy to ApplyCopy, where each item decides which attributes go across. Items must be
// built before the edit they record, since the constructors take the old state from the live
// object.
constexpr int kObjectItemAllAttributes = 0xFFFF;
// Names and layer flags: what EditLayer keeps.
constexpr int kObjectItemLayerFlags = kAttrNames | kAttrLayerFlags;

// Answers 0 both for a null object and for one without a parent; the add and delete items store
// the same 0 when they are given no parent.
std::int32_t ObjectItemParentId(const CDW_KoltObject* object) {
  return object != nullptr && object->GetParent() != nullptr ? object->GetParent()->GetId() : 0;
}

// A bare holder of the object's attributes (all of them, or those of flags).
std::unique_ptr<CDW_KoltObject> ObjectItemHolder(const CDW_KoltObject* object, int flags) {
  if (object == nullptr) return nullptr;
  // The holder is of the object's own kind when NewSameKind gives one, else a plain object. It
  // gets attributes but no children, which matters for groups: see ApplyCopy of
  // EditObjectAppearanceSimple.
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
  // A null holder still leaves an empty element, so the side keeps its place in the item.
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
  // The element stays open in this form because the pattern and gradient fills are child elements,
  // which ObjectItemReadHolder picks up again by name.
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
  // A null object gives an empty pair of tags, still well-formed XML.
  if (object != nullptr) format.WriteObject(object, writer);
  writer.WriteRaw("</");
  writer.WriteRaw(name);
  writer.WriteRaw(">\n");
}

// Reads the attribute element into the holder, made (a bare object) when missing.
bool ObjectItemReadHolder(const CDW_XmlNode& element, std::unique_ptr<CDW_KoltObject>& holder,
                          CDW_KoltVrunV4& format, bool objectAttributes) {
  // A holder that is already there is kept, so a second element for the same side adds to what the
  // first one set.
  if (holder == nullptr) holder = std::make_unique<CDW_KoltObject>();
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  // In the layer form the children are not looked at and the format's answer is the result. In the
  // object form below, the result comes from the walk over the children.
  if (!objectAttributes) return format.ReadLayerAttributes(holder.get(), element, attributes);
  format.ReadObjectAttributes(holder.get(), element, attributes);
  // A fill that cannot be read is skipped and the holder goes without it; it does not fail the
  // item.
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "pattern_fill", true)) {
      TDW_PatternFill fill;
      if (format.ReadPatternFill(&fill, child)) holder->SetPatternFill(&fill);
    } else if (kolt_undo_items::NameIs(name, "gradient_fill", true)) {
      // The gradient remains owned by this pointer and is freed at the end of the branch, after
      // the holder has been given it. The linear type is only the starting point for the read.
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
  // The two groups are tested separately, so a call with only kAttrNames leaves visibility, lock,
  // colour and expansion as they are, and the reverse. With neither bit the object is not touched.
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
  // The parent goes first: attributes set on a group can pass down to its members, and the
  // recursion then gives each matched child its own stored values. In the other order the group
  // would overwrite them.
  stored->CopyAttributesTo(*live, kObjectItemAllAttributes);
  // Only the stored children are walked, so a live child that has no stored counterpart gets no
  // copy of its own.
  for (const CDW_KoltObject* child : stored->GetChildren()) {
    CDW_KoltObject* liveChild = live->FindChildById(child->GetId(), nullptr);
    if (liveChild != nullptr) ObjectItemApplyTree(child, liveChild);
  }
}

// Whether an object read back may go into parent: never into itself or below itself, and only
// glyphs into a text object.
bool ObjectItemFitsParent(const CDW_KoltObject* parent, const CDW_KoltObject* object) {
  // The walk starts at parent itself and goes up. If A holds B and A is to go into B, it visits B,
  // then A, and refuses; inserting would have closed a loop in the tree. The parent must not be
  // null, as its kind is read below.
  for (const CDW_KoltObject* walk = parent; walk != nullptr; walk = walk->GetParent())
    if (walk == object) return false;
  // Needed beside the next test, which would let a shape into a glyph: neither a text parent nor a
  // glyph object is involved, so both of its sides are false.
  if (parent->GetKind() == kKindGlyph) return false;
  // Both or neither: a shape into a text gives true against false and is refused, as is a glyph
  // into a group. A glyph into a text, or a shape into a group, passes.
  if ((parent->GetKind() == kKindText) != (object->GetKind() == kKindGlyph)) return false;
  return true;
}

}  // namespace

// ---- AddLayer / DeleteLayer ---------------------------------------------------------------------

template <>
void TDW_UndoHeld<CDW_KoltObject>::Free(CDW_KoltObject* held) {
  // Objects are let go through DeleteSelf, as TakeOut does with the live one. The specialization
  // has to be declared before any code that would instantiate the general Free for this type.
  held->DeleteSelf();
}

// An added object belongs to its page, so the item only borrows it.
CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(TDW_KoltPage* page, CDW_KoltObject* live)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, false) {}

namespace {
// Where the object stands in its parent (0 when it is not found there).
int ObjectItemIndex(const CDW_KoltObject* object) {
  // A negative answer from IndexOfChild is raised to 0, so the result can serve as a position.
  const CDW_KoltObject* parent = object != nullptr ? object->GetParent() : nullptr;
  return parent != nullptr ? std::max(parent->IndexOfChild(object), 0) : 0;
}
}  // namespace

// Parent and index are read from the object now, so it must still stand in its parent. For one
// that is outside the tree, use the constructor that is given the place.
CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode, TDW_KoltPage* page,
                                                                   CDW_KoltObject* live, bool owned)
    : CDW_UndoActionItem_Kolt_AddLayer(typeCode, page, live, owned, live != nullptr ? live->GetParent() : nullptr,
                                       ObjectItemIndex(live)) {}

// For a caller that knows the object's place; nothing is read from the object's current parent.
CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(TDW_KoltPage* page, CDW_KoltObject* live,
                                                                   CDW_KoltObject* parent, int at)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, false, parent, at) {}

CDW_UndoActionItem_Kolt_AddLayer::CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode, TDW_KoltPage* page,
                                                                   CDW_KoltObject* live, bool owned,
                                                                   CDW_KoltObject* parent, int at)
    : CDW_UndoActionItem_Kolt(typeCode) {
  // Without an object the item stays empty, and WriteXml then writes nothing for it.
  if (live == nullptr) return;
  // Owned means the item answers for the object until PutBack hands it to a page; borrowed means
  // that somebody else does.
  if (owned) {
    object.Take(live);
  } else {
    object.Borrow(live);
  }
  parentId = parent != nullptr ? parent->GetId() : 0;
  // A negative position becomes 0, the front. Without a parent the index keeps its initial value.
  if (parent != nullptr) index = at < 0 ? 0 : at;
  // The insert point as it is now is kept with the item; both TakeOut and PutBack set it on the
  // document again.
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  if (document != nullptr) document->GetInsertPoint(insertX, insertY);
  pageId = kolt_undo_items::PageIdOf(live, page);
}

void CDW_UndoActionItem_Kolt_AddLayer::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (object.get() == nullptr) return;
  // The option is added to the writer's own set and not cleared here. It is needed before
  // WriteObject because a deleted group can only come back with the members that were written.
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "p", parentId);
  kolt_undo_items::WriteDouble(writer, "cx", insertX);
  kolt_undo_items::WriteDouble(writer, "cy", insertY);
  kolt_undo_items::WriteInt(writer, "i", index);
  writer.WriteRaw(">\n");
  projectWriter.WriteObject(object.get(), writer);
  writer.WriteRaw("</item>\n");
}

bool CDW_UndoActionItem_Kolt_AddLayer::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                               CDW_KoltVrunV4& projectReader) {
  // ReadInt leaves its target alone when the attribute is absent, so -1 marks a missing value.
  // PutBack then refuses a parent of -1 and takes an index of -1 as the end. A value that is
  // present but malformed fails the whole item.
  pageId = parentId = index = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "p", parentId) ||
      !kolt_undo_items::ReadInt(attributes, "i", index) || !kolt_undo_items::ReadDouble(attributes, "cx", insertX) ||
      !kolt_undo_items::ReadDouble(attributes, "cy", insertY))
    return false;
  projectReader.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    CDW_KoltObject* made = projectReader.ReadObjectByKind(name, child);
    // An element the reader cannot make an object from fails the item; nothing is skipped here.
    if (made == nullptr) return false;
    // After a read the item owns its object, even an add item, which borrowed it when it was first
    // built.
    object.Take(made);
    made->ReapplyMatrix(0);
    return true;
  });
}

// The object to remove is looked up in the page by the held object's id, not by pointer, so this
// also works when the item holds a copy read from XML. A borrowed object must still be alive at
// this point, since its id is read from it.
void CDW_UndoActionItem_Kolt_AddLayer::TakeOut(TDW_KoltDocument* document) {
  TDW_KoltPage* page = FindPage(document, pageId);
  if (page == nullptr || object.get() == nullptr) return;
  CDW_KoltObject* live = page->FindObjectById(object.get()->GetId());
  // The page's root is never removed, even if the id matches it.
  if (live != nullptr && live != page->GetRoot()) {
    // The tools keep plain pointers to objects; those equal to the object are cleared before it is
    // deleted, or the next use of the tool would reach freed memory.
    CDW_KoltToolData& tools = document->toolData;
    if (tools.penObject == live) {
      tools.penObject = nullptr;
      tools.resetFlag = 1;
    }
    if (tools.editedPath == live) tools.editedPath = nullptr;
    // The selection must not keep a pointer to an object that goes.
    page->GetSelection().Forget(live);
    // Taken out of the parent's list first, so that the parent does not keep a pointer to a
    // deleted child.
    live->RemoveFromParent();
    live->DeleteSelf();
  }
  // Last, because the look-up above needs the held object's id. For a borrowed object the item's
  // pointer is the one that was just deleted, so it must not be used again.
  object.Drop();
  document->SetInsertPoint(insertX, insertY);
}

void CDW_UndoActionItem_Kolt_AddLayer::PutBack(TDW_KoltDocument* document) {
  TDW_KoltPage* page = FindPage(document, pageId);
  if (page == nullptr) return;
  CDW_KoltObject* held = object.get();
  // Only an owned object is inserted; a borrowed one already belongs elsewhere and would end up
  // with two owners.
  if (held != nullptr && object.owned() && parentId >= 0) {
    CDW_KoltObject* parent = page->FindObjectById(parentId);
    // An object of that id already in the page would make two objects answer to one id.
    if (parent != nullptr && page->FindObjectById(held->GetId()) == nullptr && ObjectItemFitsParent(parent, held)) {
      const int count = parent->GetChildCount();
      // An index past the end, or a negative one, appends. With 3 children, 1 inserts before the
      // second, 3 appends, and 5 or -1 become 3.
      const int at = index >= 0 && index <= count ? index : count;
      held->SetPageRecursive(page);
      // Ownership passes to the page only when the insert succeeded. After a refusal the item
      // still owns the object and can free it.
      if (parent->InsertChild(held, at)) object.Release();
    }
  }
  // Set whenever the page exists, even if no object was inserted.
  document->SetInsertPoint(insertX, insertY);
}

// A deleted object belongs to the item, which is the main difference from the add item. Build it
// while the object is still in its parent, or no usable place is recorded.
CDW_UndoActionItem_Kolt_DeleteLayer::CDW_UndoActionItem_Kolt_DeleteLayer(TDW_KoltPage* page, CDW_KoltObject* live)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, true) {}

// For an object already out of the tree: the caller says where it stood, and the item takes
// ownership.
CDW_UndoActionItem_Kolt_DeleteLayer::CDW_UndoActionItem_Kolt_DeleteLayer(TDW_KoltPage* page, CDW_KoltObject* live,
                                                                         CDW_KoltObject* parent, int at)
    : CDW_UndoActionItem_Kolt_AddLayer(kType, page, live, true, parent, at) {}

// ---- ObjectCopies -------------------------------------------------------------------------------

CDW_UndoActionItem_Kolt_ObjectCopies::CDW_UndoActionItem_Kolt_ObjectCopies(std::int32_t typeCode,
                                                                           Layout recordLayout,
                                                                           TDW_KoltPage* page,
                                                                           CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt(typeCode), live(object), layout(recordLayout) {
  // A null object leaves the ids at their initial values and the item without a live object, so
  // WriteXml puts out nothing.
  if (object == nullptr) return;
  objectId = object->GetId();
  pageId = kolt_undo_items::PageIdOf(object, page);
}

// Defined here, where CDW_KoltObject is a complete type, as deleting the copies held by unique_ptr
// requires.
CDW_UndoActionItem_Kolt_ObjectCopies::~CDW_UndoActionItem_Kolt_ObjectCopies() = default;

void CDW_UndoActionItem_Kolt_ObjectCopies::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  if (layout.groupMembers) projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  // The ids are attributes, so they must come between BeginItem, which leaves the start tag open,
  // and the closing bracket.
  WriteIds(writer);
  writer.WriteRaw(">\n");
  WriteSide(writer, "attr0", before.get(), projectWriter);
  // The state after the edit is not copied beforehand: it is taken from the live object at the
  // moment of writing. The item must therefore be written while the object exists and before a
  // later edit changes it.
  WriteSide(writer, "attr1", live, projectWriter);
  writer.WriteRaw("</item>\n");
}

void CDW_UndoActionItem_Kolt_ObjectCopies::WriteSide(CDW_XmlWriter& writer, const char* name, CDW_KoltObject* holder,
                                                     CDW_KoltVrunV4& format) {
  // One of three forms: the whole object inside the element, all of its attributes with the fills,
  // or the layer attributes alone. ReadSide has to branch on the same layout to read it back.
  if (layout.copy == Copy::kWholeObject) {
    ObjectItemObjectElement(writer, name, holder, format);
  } else {
    ObjectItemAttributeElement(writer, name, holder, format, layout.copy == Copy::kObjectAttributes);
  }
}

bool CDW_UndoActionItem_Kolt_ObjectCopies::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                                   CDW_KoltVrunV4& projectReader) {
  // An absent id stays at -1, while a malformed one makes ReadIds fail.
  pageId = objectId = -1;
  if (!ReadIds(attributes)) return false;
  if (layout.copy == Copy::kWholeObject) projectReader.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& side, const char* sideName) {
    const bool isBefore = kolt_undo_items::NameIs(sideName, "attr0", layout.anyCaseSides);
    // Other elements are passed over without failing the item. Whether the two names must match in
    // case depends on the layout.
    if (!isBefore && !kolt_undo_items::NameIs(sideName, "attr1", layout.anyCaseSides)) return true;
    return ReadSide(side, isBefore ? before : after, projectReader);
  });
}

bool CDW_UndoActionItem_Kolt_ObjectCopies::ReadSide(const CDW_XmlNode& side, std::unique_ptr<CDW_KoltObject>& target,
                                                    CDW_KoltVrunV4& format) {
  if (layout.copy != Copy::kWholeObject)
    return ObjectItemReadHolder(side, target, format, layout.copy == Copy::kObjectAttributes);
  return kolt_undo_items::VisitChildren(side, [&](const CDW_XmlNode& child, const char* name) {
    // An element that makes an object replaces the one read before it; any other is read into the
    // current object, or ignored when there is none yet. A shape followed by another element thus
    // gives one object with both applied.
    if (MakesObject(name)) {
      CDW_KoltObject* made = format.ReadObjectByKind(name, child);
      if (made == nullptr) return false;
      target.reset(made);
      return true;
    }
    // Any other element adds to the object made so far.
    return target == nullptr || format.ReadObject(target.get(), child);
  });
}

// Virtual in effect: EditObject answers with a shorter list, which changes how ReadSide treats the
// text group elements.
bool CDW_UndoActionItem_Kolt_ObjectCopies::MakesObject(const char* name) const {
  static const char* const kNames[] = {"shape",          "group",           "group_text",
                                       "group_text_vert", "group_text_path", "group_text_arch"};
  for (const char* wanted : kNames)
    if (kolt_undo_items::NameIs(name, wanted, true)) return true;
  return false;
}

void CDW_UndoActionItem_Kolt_ObjectCopies::Restore(TDW_KoltDocument* document, const CDW_KoltObject* copy) {
  // Found by id rather than through the live pointer, so it also reaches an object that was
  // deleted and put back under the same id. A missing object or copy makes this do nothing.
  CDW_KoltObject* object = FindObject(document, pageId, objectId);
  if (object != nullptr && copy != nullptr) ApplyCopy(*copy, *object);
}

// ---- EditLayer ----------------------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditLayer::CDW_UndoActionItem_Kolt_EditLayer(TDW_KoltPage* page, CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout, page, object) {
  if (object == nullptr) return;
  parentId = ObjectItemParentId(object);
  // Only names and layer flags are asked for, the same set that ApplyCopy puts back.
  before = ObjectItemHolder(object, kObjectItemLayerFlags);
}

// Here "i" is the object's id, whereas in the add and delete items it is the position in the
// parent.
void CDW_UndoActionItem_Kolt_EditLayer::WriteIds(CDW_XmlWriter& writer) const {
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "p", parentId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
}

bool CDW_UndoActionItem_Kolt_EditLayer::ReadIds(const CDW_XmlAttributes& attributes) {
  parentId = -1;
  return kolt_undo_items::ReadInt(attributes, "pg", pageId) && kolt_undo_items::ReadInt(attributes, "p", parentId) &&
         kolt_undo_items::ReadInt(attributes, "i", objectId);
}

void CDW_UndoActionItem_Kolt_EditLayer::ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) {
  ObjectItemCopyLayerAttributes(copy, object, kObjectItemLayerFlags);
}

// ---- EditObjectLayerAttributes ------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::CDW_UndoActionItem_Kolt_EditObjectLayerAttributes(
    TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t mask)
    : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout, page, object), editMask(mask) {
  // All attributes are kept, though ApplyCopy transfers only those that the mask selects. A null
  // object gives no copy.
  before = ObjectItemHolder(object, kObjectItemAllAttributes);
}

// Bit 0 selects the names; any of bits 1 to 3 selects the layer flags as one group. So 1 gives
// names, 4 gives visibility, lock, colour and expansion together, 9 gives both groups and 16 gives
// nothing.
int CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::TransferFlags() const {
  int flags = 0;
  if ((editMask & 1) != 0) flags |= kAttrNames;
  if ((editMask & 0xE) != 0) flags |= kAttrLayerFlags;
  return flags;
}

void CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::WriteIds(CDW_XmlWriter& writer) const {
  kolt_undo_items::WriteInt(writer, "e", editMask);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
}

bool CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::ReadIds(const CDW_XmlAttributes& attributes) {
  // With "e" absent the mask stays 0, and restoring then changes nothing on the object.
  editMask = 0;
  return kolt_undo_items::ReadInt(attributes, "pg", pageId) && kolt_undo_items::ReadInt(attributes, "e", editMask) &&
         kolt_undo_items::ReadInt(attributes, "i", objectId);
}

void CDW_UndoActionItem_Kolt_EditObjectLayerAttributes::ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) {
  ObjectItemCopyLayerAttributes(copy, object, TransferFlags());
}

// ---- EditObjectAppearanceSimple -----------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple(
    TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t code)
    : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout, page, object), editCode(code) {
  before = ObjectItemHolder(object, kObjectItemAllAttributes);
}

// The code is a number to compare, not a set of bits: 1 is the fill, 2 the stroke, and 3 selects
// neither.
int CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::TransferFlags() const {
  if (editCode == 1) return kAttrFill;
  if (editCode == 2) return kAttrStroke;
  return 0;
}

void CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::WriteIds(CDW_XmlWriter& writer) const {
  kolt_undo_items::WriteInt(writer, "e", editCode);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
}

bool CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::ReadIds(const CDW_XmlAttributes& attributes) {
  editCode = 0;
  return kolt_undo_items::ReadInt(attributes, "pg", pageId) && kolt_undo_items::ReadInt(attributes, "e", editCode) &&
         kolt_undo_items::ReadInt(attributes, "i", objectId);
}

void CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple::ApplyCopy(const CDW_KoltObject& copy,
                                                                   CDW_KoltObject& object) {
  // A group's attributes are its members': each descendant was recorded with an item of its own,
  // while the group's holder has no members and would hand its defaults (or one value for mixed
  // members) down to all of them after they were put back.
  if (object.IsGroup() && object.GetChildCount() > 0) return;
  // Runs even when the flags are 0; the weld, cut/draw type, group key and tool go across with
  // every transfer.
  copy.CopyAttributesTo(object, TransferFlags());
}

// ---- EditObjectAppearance / EditObject ----------------------------------------------------------

CDW_UndoActionItem_Kolt_EditObjectAppearance::CDW_UndoActionItem_Kolt_EditObjectAppearance(TDW_KoltPage* page,
                                                                                           CDW_KoltObject* object,
                                                                                           std::int32_t code)
    : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout, page, object), editCode(code) {
  // The clone must keep the ids, because ObjectItemApplyTree pairs stored and live children by
  // them. With new ids only the top object would be restored.
  if (object != nullptr) before.reset(object->Clone(kCloneGeometry | kCloneKeepId, kObjectItemAllAttributes));
}

bool CDW_UndoActionItem_Kolt_EditObject::MakesObject(const char* name) const {
  // Only these two start a new object here; the text group names fall through to ReadSide's other
  // branch.
  return kolt_undo_items::NameIs(name, "shape", true) || kolt_undo_items::NameIs(name, "group", true);
}

void CDW_UndoActionItem_Kolt_EditObjectAppearance::WriteIds(CDW_XmlWriter& writer) const {
  // The code is written only by items that have one, and ReadIds asks the same question before
  // reading it.
  if (HasEditCode()) kolt_undo_items::WriteInt(writer, "e", editCode);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
}

bool CDW_UndoActionItem_Kolt_EditObjectAppearance::ReadIds(const CDW_XmlAttributes& attributes) {
  editCode = 0;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return !HasEditCode() || kolt_undo_items::ReadInt(attributes, "e", editCode);
}

void CDW_UndoActionItem_Kolt_EditObjectAppearance::ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) {
  ObjectItemApplyTree(&copy, &object);
  // After the whole tree has its attributes, since the refresh works from the top-level ancestor
  // and would otherwise rebuild effects from half-restored members.
  kolt_undo_items::Refresh(&object);
}
