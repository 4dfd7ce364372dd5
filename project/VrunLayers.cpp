// Layers, layer folders and member groups of the version-2 layouts.
#include "project/VrunLayers.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunXml.h"

namespace {

// Counts one level of folder nesting for the duration of one folder.
class LayerFolderDepth {
 public:
  // The count goes up even when the folder is refused, because the destructor lowers it in either
  // case. Folders nested 64 deep pass, and the 65th refuses the read.
  LayerFolderDepth(std::int32_t& depth, TDW_VrunLoadContext& context) : depth_(depth) {
    if (++depth_ > TDW_VrunLayerReader::kMaxFolderDepth)
      context.Refuse("layer folders are nested too deeply");
  }
  ~LayerFolderDepth() { --depth_; }

 private:
  std::int32_t& depth_;
};

// Elements whose class the format's own factory builds (text and rhinestone objects).
bool LayerElementNeedsFactory(const std::string& name) {
  // These names go to ReadObjectByKind or to the factory set by SetObjectFactory. ReadLayerObject
  // builds the other names itself in generations 2 and 3.
  return name == "group_text" || name == "group_text_vert" || name == "group_text_path" ||
         name == "shape_rhinestone";
}

// Every object below parent by id, the first in depth-first order.
void LayerIndexTree(CDW_KoltObject* parent, std::unordered_map<std::int32_t, CDW_KoltObject*>& byId) {
  // emplace leaves an existing entry alone, so of two objects with the same id the one met first
  // stays in the index. An object goes in before its own children.
  for (CDW_KoltObject* child : parent->GetChildren()) {
    byId.emplace(child->GetId(), child);
    LayerIndexTree(child, byId);
  }
}

// Runs after the object has been read, so the layer's values replace what the object's own element
// set. A layer without attributes hands on the record's defaults, which are colour 0, visible and
// unlocked.
void ApplyLayerRecord(CDW_KoltObject* object, const TDW_VrunLayerRecord& record) {
  object->SetName(record.name);
  object->SetLayerColorRecursive(record.color);
  object->SetVisible(record.visible);
  object->SetLocked(record.locked);
}

}  // namespace

// Walks up the parent links from candidate, so the cost is its depth and not the size of object's
// tree. A null candidate gives false.
bool VrunIsSameOrInside(const CDW_KoltObject* candidate, const CDW_KoltObject* object) {
  for (const CDW_KoltObject* at = candidate; at != nullptr; at = at->GetParent())
    if (at == object) return true;
  return false;
}

// The pending table is kept for generation 2 only, so the null tests on pending_ in the other
// methods are also tests of the generation.
TDW_VrunLayerReader::TDW_VrunLayerReader(CDW_KoltVrun& format, std::int32_t generation,
                                         TDW_VrunPendingGroups* pending)
    : format_(format), generation_(generation), pending_(generation == 2 ? pending : nullptr) {}

// Counts how deeply the reader's calls are nested, so that queued children are appended once, when
// the outermost call ends, by whichever return it leaves. ReadLayers, ReadLayerList, ReadLayer and
// ReadLayerObjects raise the count to 4, and the append happens when ReadLayers brings it back to
// 0. A method called on its own flushes for itself.
class TDW_VrunLayerReader::CallScope {
 public:
  explicit CallScope(TDW_VrunLayerReader& reader) : reader_(reader) { ++reader_.callDepth_; }
  ~CallScope() {
    if (--reader_.callDepth_ == 0) reader_.FlushAllChildren();
  }
  // A copy would lower the count without having raised it, and the queue would be flushed too
  // early.
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  TDW_VrunLayerReader& reader_;
};

// Holds one entry per parent, in the order in which the parents got their first child. Children
// queued for P, Q and P again give P two children and Q one, each list in reading order.
void TDW_VrunLayerReader::QueueChild(CDW_KoltObject* parent, CDW_KoltObject* child) {
  for (auto& entry : queued_) {
    if (entry.first == parent) {
      entry.second.push_back(child);
      return;
    }
  }
  queued_.push_back({parent, {child}});
}

void TDW_VrunLayerReader::FlushChildren(CDW_KoltObject* parent) {
  for (auto entry = queued_.begin(); entry != queued_.end(); ++entry) {
    if (entry->first != parent) continue;
    // The list is moved out before the erase, which destroys the entry. By the time the parent
    // takes the children, the queue no longer names them, so they cannot be appended twice.
    const std::vector<CDW_KoltObject*> children = std::move(entry->second);
    queued_.erase(entry);
    parent->AppendChildrenDeferred(children);
    return;
  }
}

void TDW_VrunLayerReader::FlushAllChildren() {
  // Inner containers first, so that each is complete before its parent takes it.
  while (!queued_.empty()) FlushChildren(queued_.back().first);
}

// Keeps a waiting object from being appended to its first parent after another container has taken
// it. The list may be left empty, and flushing it then appends nothing. The return right after the
// erase matters, because the iterator is no longer valid.
bool TDW_VrunLayerReader::TakeQueued(CDW_KoltObject* object) {
  for (auto& entry : queued_) {
    for (auto child = entry.second.begin(); child != entry.second.end(); ++child) {
      if (*child == object) {
        entry.second.erase(child);
        return true;
      }
    }
  }
  return false;
}

// A missing page or root counts as nothing to read, not as a failure.
bool TDW_VrunLayerReader::ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  CallScope scope(*this);
  if (page == nullptr || page->GetRoot() == nullptr) return true;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes))
    vrunxml::GetInt(attributes, "current", format_.loadContext.currentLayerIndex);
  return ReadLayerList(page->GetRoot(), element);
}

// Adds the contents of layers and layer folders to parent, which is the page root or the content
// of an outer folder. The result is true even after a refusal, which callers find in the load
// context.
bool TDW_VrunLayerReader::ReadLayerList(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  CallScope scope(*this);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "layer")
      ReadLayer(parent, child);
    else if (name == "layer_folder")
      ReadLayerFolder(parent, child);
    return !format_.loadContext.IsRefused();
  });
  return true;
}

// Layers and layer folders share this reader. The expanded flag has an effect only for folders,
// since ApplyLayerRecord does not pass it on.
void TDW_VrunLayerReader::ReadLayerInfo(TDW_VrunLayerRecord& record, const CDW_XmlAttributes& attributes) {
  std::string text;
  if (vrunxml::GetText(attributes, "name", text)) record.name.SetText(text.c_str());
  vrunxml::GetUInt(attributes, "color", record.color);
  vrunxml::GetBool(attributes, "visible", record.visible);
  vrunxml::GetBool(attributes, "locked", record.locked);
  vrunxml::GetBool(attributes, "expanded", record.expanded);
  // A layer is never read as selected.
  if (vrunxml::GetText(attributes, "selected", text)) record.selected = false;
}

// No object stands for the layer itself: its attributes are read first and then set on each
// object, which goes to the parent given here. When an object fails, only its own objects element
// ends, and a later objects element of the same layer is still read.
bool TDW_VrunLayerReader::ReadLayer(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  CallScope scope(*this);
  TDW_VrunLayerRecord record;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadLayerInfo(record, attributes);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "objects") ReadLayerObjects(parent, child, record);
    return !format_.loadContext.IsRefused();
  });
  return true;
}

// There are three outcomes: an object the caller owns, null with failed false for an element that
// was skipped, and null with failed true, which ends the objects element in ReadLayerObjects.
CDW_KoltObject* TDW_VrunLayerReader::ReadLayerObject(const char* elementName, const CDW_XmlNode& element,
                                                     bool& failed) {
  failed = false;
  const std::string name = elementName;
  TDW_VrunLoadContext& context = format_.loadContext;
  // In generation 4 every element goes to the format's ReadObjectByKind, even when a factory is
  // set. Generations 2 and 3 come here only for text and rhinestone names, and prefer the factory.
  if (generation_ == 4 || LayerElementNeedsFactory(name)) {
    CDW_KoltObject* object = factory_ && generation_ != 4 ? factory_(name, element)
                                                          : format_.ReadObjectByKind(elementName, element);
    // The factory counts what it skips; the read only notes that something is missing.
    if (object == nullptr && !context.IsRefused()) context.MarkDamaged("a layer object could not be read");
    return object;
  }
  std::unique_ptr<CDW_KoltObject> object;
  bool generic = false;
  if (name == "shape" || name == "shape_svg") {
    object = std::make_unique<CDW_KoltObjectShape>();
  } else if (name == "image") {
    object = std::make_unique<CDW_KoltObjectImage>();
  } else if (name == "group_path") {
    // Read by the group element's reader (path-group flag set); one that cannot be read is
    // skipped and the layer's later objects are still read.
    auto groupPath = std::make_unique<CDW_KoltObjectGroupPath>();
    if (!format_.ReadGroup(groupPath.get(), element) || context.IsRefused()) {
      if (!context.IsRefused()) {
        ++context.skippedElements;
        context.MarkDamaged("a group path in a layer could not be read");
      }
      return nullptr;
    }
    return groupPath.release();
  } else if (name == "object_group") {
    object = std::make_unique<CDW_KoltObjectGroup>();
    generic = true;
  } else {
    // Any other name (object, and the arched text these generations do not know) is a plain
    // object element.
    object = std::make_unique<CDW_KoltObjectShape>();
    generic = true;
  }
  // shape, shape_svg and image use ReadObject, while object_group and the names not listed above
  // use ReadObjectElement.
  const bool ok =
      generic ? format_.ReadObjectElement(object.get(), element) : format_.ReadObject(object.get(), element);
  if (!ok || context.IsRefused()) {
    failed = true;
    return nullptr;
  }
  return object.release();
}

bool TDW_VrunLayerReader::ReadLayerObjects(CDW_KoltObject* parent, const CDW_XmlNode& element,
                                           const TDW_VrunLayerRecord& record) {
  CallScope scope(*this);
  TDW_VrunLoadContext& context = format_.loadContext;
  bool allRead = true;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    bool failed = false;
    CDW_KoltObject* object = ReadLayerObject(name.c_str(), child, failed);
    if (failed) {
      allRead = false;
      context.MarkDamaged("a layer object could not be read");
      return false;
    }
    if (object == nullptr) return !context.IsRefused();
    // The object must be fully read here, since the lookup in the pending groups goes by its id.
    ApplyLayerRecord(object, record);
    context.ResolvePendingSelection(object);
    // An object taken by a group must not be queued as well, or it would end up under two parents.
    // In generations 3 and 4 nothing is ever taken, so each object goes to the layer's parent.
    if (!PlaceInPendingGroup(object)) QueueChild(parent, object);
    return !context.IsRefused();
  });
  return allRead && !context.IsRefused();
}

// The first objects element makes the container, and the layers elements after it fill that
// container with the objects of the inner layers. A layers element that comes before any objects
// element is passed over, as there is no container yet to receive it.
bool TDW_VrunLayerReader::ReadLayerFolder(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  CallScope scope(*this);
  TDW_VrunLoadContext& context = format_.loadContext;
  LayerFolderDepth depth(folderDepth_, context);
  if (context.IsRefused()) return true;
  TDW_VrunLayerRecord record;
  CDW_XmlAttributes attributes;
  if (element.GetAttributes(attributes)) ReadLayerInfo(record, attributes);
  CDW_KoltObject* content = nullptr;
  bool added = false;
  std::vector<std::int32_t> memberIds;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "objects") {
      if (content == nullptr)
        content = ReadFolderGroup(memberIds, child);
      else
        AddToFolderGroup(content, memberIds, child);
    } else if (name == "layers" && content != nullptr) {
      ReadLayerList(content, child);
      // The content is complete before the placement step looks at its first child.
      FlushChildren(content);
      // Set after the flush so that the recursive colour also reaches the children just appended.
      // This repeats for each layers element, because each may bring new children.
      content->SetName(record.name);
      content->SetLayerColorRecursive(record.color);
      content->SetLocked(record.locked);
      content->SetVisible(record.visible);
      content->SetExpanded(record.expanded);
      // The container is handed over once only. A second layers element of the same folder adds to
      // it where it already is, and queueing it again would append it twice.
      if (!added) {
        context.ResolvePendingSelection(content);
        if (!PlaceInPendingGroup(content)) QueueChild(parent, content);
        added = true;
      }
    }
    return !context.IsRefused();
  });
  if (content == nullptr) return true;
  // The entry is keyed by the content's address, so it is taken out here, before the content may
  // be destroyed. Without an entry the length is 0.
  auto length = startLengths_.find(content);
  const double startLength = length != startLengths_.end() ? length->second : 0.0;
  if (length != startLengths_.end()) startLengths_.erase(length);
  if (!added) {
    // Nothing holds a folder without layers: it and the groups it made go.
    FlushChildren(content);
    // Must come before the deletion: it climbs the parent links of the groups named in the tables,
    // and those groups may be part of this content.
    ForgetGroupsIn(content);
    content->DeleteSelf();
    return true;
  }
  if (content->GetKind() == kKindGroupPath) {
    if (auto* groupPath = dynamic_cast<CDW_KoltObjectGroupPath*>(content))
      groupPath->SetStartLength(startLength);
  }
  return true;
}

// Generation 2 gets a folder that holds all the groups and shapes of the element. In the other
// generations the first group or group_path is itself the content, and an empty folder stands in
// when there is none.
CDW_KoltObject* TDW_VrunLayerReader::ReadFolderGroup(std::vector<std::int32_t>& memberIds,
                                                     const CDW_XmlNode& element) {
  if (generation_ == 2) {
    auto* folder = new CDW_KoltObjectGroupFolder();
    AddToFolderGroup(folder, memberIds, element);
    return folder;
  }
  CDW_KoltObject* content = nullptr;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "group")
      content = ReadMemberGroup(memberIds, child);
    else if (name == "group_path")
      content = ReadMemberGroupPath(memberIds, child);
    // Stops at the first group found, so that a second one does not overwrite the pointer to it.
    return content == nullptr && !format_.loadContext.IsRefused();
  });
  return content != nullptr ? content : new CDW_KoltObjectGroupFolder();
}

void TDW_VrunLayerReader::AddToFolderGroup(CDW_KoltObject* content, std::vector<std::int32_t>& memberIds,
                                           const CDW_XmlNode& element) {
  std::vector<CDW_KoltObject*> members;
  if (generation_ != 2) {
    // A later objects element of the same folder contributes its group too.
    CDW_KoltObject* more = ReadFolderGroup(memberIds, element);
    if (more->GetKind() == kKindFolder && more->GetChildCount() == 0)
      more->DeleteSelf();
    else
      members.push_back(more);
  } else {
    vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
      if (name == "group") {
        members.push_back(ReadMemberGroup(memberIds, child));
      } else if (name == "group_path") {
        members.push_back(ReadMemberGroupPath(memberIds, child));
      } else if (name == "shape" || name == "shape_svg") {
        auto* shape = new CDW_KoltObjectShape();
        // Kept whatever its reader made of it, as the older product did.
        format_.ReadObject(shape, child);
        members.push_back(shape);
      }
      return !format_.loadContext.IsRefused();
    });
  }
  content->AppendChildrenDeferred(members);
}

// The group starts without members: it only notes the ids it claims. ReadGroups then moves objects
// already on the page, while in version 2 the pending table also catches objects that are read
// later.
CDW_KoltObject* TDW_VrunLayerReader::ReadMemberGroup(std::vector<std::int32_t>& memberIds,
                                                     const CDW_XmlNode& element) {
  auto* group = new CDW_KoltObjectGroup();
  // Version 2 groups keep their own id so that another group can list them through obj_group.
  if (generation_ == 2) {
    CDW_XmlAttributes attributes;
    std::int32_t id = 0;
    if (element.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id)) group->SetId(id);
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") {
      format_.ReadTransform(group, child);
    } else if (name == "obj" || (generation_ == 2 && name == "obj_group")) {
      CDW_XmlAttributes attributes;
      std::int32_t id = 0;
      if (child.GetAttributes(attributes) && vrunxml::GetInt(attributes, "id", id)) {
        memberIds.push_back(id);
        // The last claim wins: if group A lists 7 and group B lists 7 after it, object 7 goes to
        // B.
        if (pending_ != nullptr) (*pending_)[id] = group;
      }
    }
    return !format_.loadContext.IsRefused();
  });
  format_.loadContext.ResolvePendingSelection(group);
  return group;
}

// Member ids are only collected here, and no claim goes into the pending table. The start length
// waits in startLengths_ until ReadLayerFolder has filled the group, because it is laid out last.
CDW_KoltObject* TDW_VrunLayerReader::ReadMemberGroupPath(std::vector<std::int32_t>& memberIds,
                                                         const CDW_XmlNode& element) {
  auto* groupPath = new CDW_KoltObjectGroupPath();
  CDW_XmlAttributes attributes;
  double startLength = 0;
  if (element.GetAttributes(attributes) && vrunxml::GetDouble(attributes, "start_length", startLength))
    startLengths_[groupPath] = startLength;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "transform") {
      format_.ReadTransform(groupPath, child);
    } else if (name == "obj" || name == "obj_group") {
      CDW_XmlAttributes memberAttributes;
      std::int32_t id = 0;
      if (child.GetAttributes(memberAttributes) && vrunxml::GetInt(memberAttributes, "id", id))
        memberIds.push_back(id);
    }
    return !format_.loadContext.IsRefused();
  });
  return groupPath;
}

// Looks first for a group that claims the object by its own id, then, for a folder with children,
// for one that claims its first child. With a claim on 12 and a folder whose first child is 12,
// that child moves into the group and the result is false, so the caller still queues the folder.
bool TDW_VrunLayerReader::PlaceInPendingGroup(CDW_KoltObject* object) {
  if (pending_ == nullptr || pending_->empty() || object == nullptr) return false;
  auto entry = pending_->find(object->GetId());
  // A group never takes itself or one of its own ancestors.
  if (entry != pending_->end() && entry->second != nullptr && !VrunIsSameOrInside(entry->second, object)) {
    CDW_KoltObject* group = entry->second;
    // A claim serves one object. A second object with the same id stays where its layer puts it.
    pending_->erase(entry);
    group->AddChild(object);
    return true;
  }
  if (object->GetKind() != kKindFolder || object->GetChildCount() == 0) return false;
  CDW_KoltObject* first = object->ChildAt(0);
  entry = pending_->find(first->GetId());
  if (entry != pending_->end() && entry->second != nullptr && !VrunIsSameOrInside(entry->second, first)) {
    CDW_KoltObject* group = entry->second;
    pending_->erase(entry);
    first->RemoveFromParent();
    group->AddChild(first);
  }
  // The folder keeps its other children and still goes to its parent.
  return false;
}

// Both tables hold plain pointers, so this has to run while the subtree still exists. Claims are
// removed, while selection records stay in their list with a null object.
void TDW_VrunLayerReader::ForgetGroupsIn(const CDW_KoltObject* subtree) {
  if (pending_ != nullptr) {
    for (auto entry = pending_->begin(); entry != pending_->end();) {
      if (VrunIsSameOrInside(entry->second, subtree))
        entry = pending_->erase(entry);
      else
        ++entry;
    }
  }
  for (TDW_VrunPendingSelection& record : format_.loadContext.pendingRecords)
    if (record.object != nullptr && VrunIsSameOrInside(record.object, subtree)) record.object = nullptr;
}

bool TDW_VrunLayerReader::ReadGroups(TDW_KoltPage* page, const CDW_XmlNode& element) {
  CallScope scope(*this);
  if (page == nullptr || page->GetRoot() == nullptr) return true;
  CDW_KoltObject* root = page->GetRoot();
  // The page's objects by id, the first in tree order as TDW_KoltPage::FindObjectById finds them;
  // built once, so that many groups do not walk the page once per member.
  std::unordered_map<std::int32_t, CDW_KoltObject*> byId;
  // The root goes in first, so an object below it with the same id cannot hide it, and a group
  // that lists this id is stopped by the root test below.
  byId.emplace(root->GetId(), root);
  // The page's bounds are brought up to date once, not once per member moved.
  TDW_ParentBoundsBatch batch;
  LayerIndexTree(root, byId);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "group") return true;
    std::vector<std::int32_t> memberIds;
    CDW_KoltObject* group = ReadMemberGroup(memberIds, child);
    // An id that is not on the page is skipped, but in version 2 its claim stays in the pending
    // table, so an object read later can still join the group.
    for (std::int32_t id : memberIds) {
      auto found = byId.find(id);
      CDW_KoltObject* member = found != byId.end() ? found->second : nullptr;
      // The page root, the group's own ancestors and objects already taken stay where they are.
      if (member == nullptr || member == root || member->GetParent() == group ||
          VrunIsSameOrInside(group, member))
        continue;
      // An earlier group is still waiting to be appended to the page.
      if (member->GetParent() == nullptr && !TakeQueued(member)) continue;
      member->RemoveFromParent();
      group->AddChild(member);
      // Placed: a later object of the same id is not claimed as well.
      if (pending_ != nullptr) {
        auto entry = pending_->find(id);
        // Compared with this group because the claim may by now belong to a different one, which
        // must keep it.
        if (entry != pending_->end() && entry->second == group) pending_->erase(entry);
      }
    }
    QueueChild(root, group);
    // Lets later groups find this one by id. If the id is already in the index, the earlier object
    // stays the one that is found.
    byId.emplace(group->GetId(), group);
    return !format_.loadContext.IsRefused();
  });
  return true;
}
