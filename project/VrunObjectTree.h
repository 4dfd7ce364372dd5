// The container part of the object tree that the version-4 layout and the version-3 layout share:
// the objects element of a page or container, the members of a group or folder and the nesting
// guard. Everything element-specific goes through the format object's own operations
// (ReadObjectByKind, ReadObjectAttributes), so each layout reads its own elements.
#pragma once

#include <cstdint>
#include <vector>

#include "project/VrunTextElements.h"

class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_VrunLoadContext;

// Deepest nesting of object elements the readers accept.
inline constexpr std::int32_t kVrunMaxObjectDepth = 64;

// Counts one level of object nesting for the life of one element; past the limit the read is
// refused.
class TDW_VrunDepthGuard {
 public:
  TDW_VrunDepthGuard(TDW_VrunLoadContext& context, std::int32_t limit);
  ~TDW_VrunDepthGuard();
  TDW_VrunDepthGuard(const TDW_VrunDepthGuard&) = delete;
  TDW_VrunDepthGuard& operator=(const TDW_VrunDepthGuard&) = delete;

 private:
  TDW_VrunLoadContext& context_;
};

// Before an object read from a file is destroyed (its element was dropped): the pending selection
// records and waiting containers that name it or an object below it forget it.
void ForgetVrunObjectTree(TDW_VrunLoadContext& context, CDW_KoltObject* object);
// Destroys an object read from a file after ForgetVrunObjectTree.
void DiscardVrunObject(TDW_VrunLoadContext& context, CDW_KoltObject* object);

// Reads the object elements of an objects element through format.ReadObjectByKind; those not
// taken by a waiting parent are appended to members (owned by the caller). An element that yields
// no object is left out; the others are kept.
void ReadVrunObjectList(CDW_KoltVrun& format, const CDW_XmlNode& element, std::vector<CDW_KoltObject*>& members);
// Appends the objects of an objects element to parent at once (one bounds update).
bool ReadVrunChildObjects(CDW_KoltVrun& format, CDW_KoltObject* parent, const CDW_XmlNode& element);
// The objects child and older direct shape and group children of a container element.
void ReadVrunContainerMembers(CDW_KoltVrun& format, CDW_KoltObject* container, const CDW_XmlNode& element);
// group: attributes, transform (applied to the members once they are all there), members.
bool ReadVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* group, const CDW_XmlNode& element,
                   VrunMatrixReader readMatrix);
// group_folder: attributes and members.
bool ReadVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, const CDW_XmlNode& element);
// group_path: read as a group, then laid out from start_length (0 when absent).
bool ReadVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                       VrunMatrixReader readMatrix);

// "<name ", format.WriteObjectAttributes, the closing quote, " >" and a line feed.
void WriteVrunStartTag(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer);
// "<objects>", every child through format.WriteObject, "</objects>", each on a line of its own.
void WriteVrunObjectsElement(CDW_KoltVrun& format, CDW_KoltObject* container, CDW_XmlWriter& writer);
// group (a group path goes to format.WritePathGroup), group_folder and group_path with their
// transform and objects; children through format.WriteObject.
void WriteVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);
void WriteVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer);
void WriteVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);
