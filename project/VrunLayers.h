// Reading the layers element of a page in the version-2 layouts: layer elements whose objects go
// straight into the page (carrying the layer's name, colour, visibility and lock), layer folders
// that become one container holding further layers, and the member groups that regroup objects the
// layers hold flat. The version-2, version-3 and version-4 formats read it with the same code; the
// generation chooses the small differences between them.
//
// The reader works for one call of the format; the objects it makes are owned by the tree they are
// added to (or destroyed when nothing takes them). Nothing here is written back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_String.h"

class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlAttributes;
class CDW_XmlNode;
class TDW_KoltPage;

// The attributes of a layer or layer folder, given to what is read inside it.
struct TDW_VrunLayerRecord {
  CDW_String name;
  std::uint32_t color = 0;
  bool selected = false;
  bool visible = true;
  bool locked = false;
  bool expanded = false;
};

// Version 2 only: object id -> the group that claims that object as a member (not owned). Emptied
// for every page, so that a group never claims an object of another page.
using TDW_VrunPendingGroups = std::map<std::int32_t, CDW_KoltObject*>;

class TDW_VrunLayerReader {
 public:
  // Deepest nesting of layer folders accepted; a deeper file is refused.
  static constexpr std::int32_t kMaxFolderDepth = 64;

  // A new object (owned by the caller) read from an element of the given name, or null.
  using ObjectFactory = std::function<CDW_KoltObject*(const std::string& name, const CDW_XmlNode& element)>;

  // generation: 2, 3 or 4. pending: the version-2 table (null for the other generations).
  TDW_VrunLayerReader(CDW_KoltVrun& format, std::int32_t generation, TDW_VrunPendingGroups* pending);
  // Builds the text and rhinestone objects of layers; without one the format's ReadObjectByKind.
  void SetObjectFactory(ObjectFactory factory) { factory_ = std::move(factory); }

  bool ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element);
  bool ReadLayerList(CDW_KoltObject* parent, const CDW_XmlNode& element);
  bool ReadLayer(CDW_KoltObject* parent, const CDW_XmlNode& element);
  bool ReadLayerFolder(CDW_KoltObject* parent, const CDW_XmlNode& element);
  // The content of a folder from its objects element; never null (owned by the caller).
  CDW_KoltObject* ReadFolderGroup(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  // Adds what a later objects element of the same folder holds to content.
  void AddToFolderGroup(CDW_KoltObject* content, std::vector<std::int32_t>& memberIds,
                        const CDW_XmlNode& element);
  // A new group (owned by the caller) whose member ids go to memberIds (and, in version 2, into the
  // pending table).
  CDW_KoltObject* ReadMemberGroup(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  CDW_KoltObject* ReadMemberGroupPath(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  // False when an object failed to read; the rest of that objects element is skipped.
  bool ReadLayerObjects(CDW_KoltObject* parent, const CDW_XmlNode& element,
                        const TDW_VrunLayerRecord& record);
  void ReadLayerInfo(TDW_VrunLayerRecord& record, const CDW_XmlAttributes& attributes);
  // Version 2: the page's groups element.
  bool ReadGroups(TDW_KoltPage* page, const CDW_XmlNode& element);

 private:
  // Version 2: puts object into the group that claims it (or its first child, for a folder).
  // True when object itself was taken; false when the caller still adds it.
  bool PlaceInPendingGroup(CDW_KoltObject* object);
  // Drops the pending entries that name a group inside subtree (about to be destroyed).
  void ForgetGroupsIn(const CDW_KoltObject* subtree);
  // One object of a layer's objects element; null with failed false when it was skipped.
  CDW_KoltObject* ReadLayerObject(const char* name, const CDW_XmlNode& element, bool& failed);
  // Children for a parent are gathered and appended together (one bounds update for the parent
  // instead of one per child), in the order they were read; the outermost call appends them all.
  void QueueChild(CDW_KoltObject* parent, CDW_KoltObject* child);
  void FlushChildren(CDW_KoltObject* parent);
  void FlushAllChildren();
  // Takes object out of the queue; false when it is not queued.
  bool TakeQueued(CDW_KoltObject* object);
  class CallScope;

  CDW_KoltVrun& format_;
  std::int32_t generation_;
  TDW_VrunPendingGroups* pending_;
  std::int32_t folderDepth_ = 0;
  ObjectFactory factory_;
  std::int32_t callDepth_ = 0;
  std::vector<std::pair<CDW_KoltObject*, std::vector<CDW_KoltObject*>>> queued_;
  // Start lengths of the group paths made for folders, laid out once the folder is read.
  std::map<const CDW_KoltObject*, double> startLengths_;
};

// True when candidate is object itself or lies inside object's tree.
bool VrunIsSameOrInside(const CDW_KoltObject* candidate, const CDW_KoltObject* object);
