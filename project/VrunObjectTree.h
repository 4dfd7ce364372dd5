// The container part of the object tree that the version-4 layout and the version-3 layout share:
// the objects element of a page or container, the members of a group or folder and the nesting
// guard. Everything element-specific goes through the format object's own operations
// (ReadObjectByKind, ReadObjectAttributes), so each layout reads its own elements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/CDW_KoltVrun.h"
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

// Reads the element into a new object made by the format's ReadObjectByKind: object and
// object_group elements through format.ReadObjectElement (they hold any kind without an element
// of its own), the others through format.ReadObject. Null, with the object discarded, when the
// read failed or was refused; else the object, owned by the caller.
CDW_KoltObject* ReadVrunNewObject(CDW_KoltVrun& format, std::unique_ptr<CDW_KoltObject> object,
                                  const std::string& name, const CDW_XmlNode& element);

// How a layout reads the children of a leaf-like element (shape, object, object_group).
struct TDW_VrunLeafForm {
  // The outlines element is read also where no child objects are accepted.
  bool outlinesAlways = true;
  // Names of the child object elements, read through format.ReadObjectByKind.
  bool (*isObjectElement)(const std::string& name) = nullptr;
  bool (*readPathList)(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element) = nullptr;
  VrunEffectChildReader readEffectChild = nullptr;
};
// Attributes, transform (applied once all children are in), outline, effect and fill settings
// (the page builds the effect objects) and, with acceptObjects, child objects: only a group keeps
// them, any other object drops them marked damaged. The object's style is restored last. False
// when the read was refused.
bool ReadVrunLeafElement(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                         bool acceptObjects, const TDW_VrunLeafForm& form);

// "<name ", format.WriteObjectAttributes, the closing quote, " >" and a line feed.
void WriteVrunStartTag(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer);
// The object's attributes, the end of its start tag, its transform and outline, then "</name>":
// the rest of an element whose start tag is open.
void WriteVrunOutlineElementRest(CDW_KoltVrun& format, const char* name, CDW_KoltObject* object,
                                 CDW_XmlWriter& writer);
// "<objects>", every child through format.WriteObject, "</objects>", each on a line of its own.
void WriteVrunObjectsElement(CDW_KoltVrun& format, CDW_KoltObject* container, CDW_XmlWriter& writer);
// group (a group path goes to format.WritePathGroup), group_folder and group_path with their
// transform and objects; children through format.WriteObject.
void WriteVrunGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);
void WriteVrunFolder(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer);
void WriteVrunPathGroup(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);
// What WriteVrunGroup (of a plain group) and WriteVrunFolder write before the children, and after
// them ("</objects>" and the end tag of name), for a writer that writes the children itself.
void WriteVrunGroupHead(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);
void WriteVrunFolderHead(CDW_KoltVrun& format, CDW_KoltObject* folder, CDW_XmlWriter& writer);
void WriteVrunContainerTail(const char* name, CDW_XmlWriter& writer);

// A layout's writers of object elements by the object's kind: members of the format object (a
// subclass's own members cast to the base). A null folder or pathGroup writer writes the element
// form instead.
struct TDW_VrunObjectWriters {
  using Writer = void (CDW_KoltVrun::*)(CDW_KoltObject* object, CDW_XmlWriter& writer);
  Writer element = &CDW_KoltVrun::WriteObjectElement;
  Writer group = &CDW_KoltVrun::WriteGroup;
  Writer shape = &CDW_KoltVrun::WriteVectorShape;
  Writer glyph = &CDW_KoltVrun::WriteGlyph;
  Writer text = &CDW_KoltVrun::WriteTextGroup;
  Writer image = &CDW_KoltVrun::WriteImage;
  Writer folder = nullptr;
  Writer pathGroup = &CDW_KoltVrun::WritePathGroup;
};
// One object element chosen by the object's kind; an element kept from a file of keptGeneration
// (VrunKeptGeneration) goes back as it was read.
void WriteVrunObjectByKind(CDW_KoltVrun& format, std::int32_t keptGeneration, CDW_KoltObject* object,
                           CDW_XmlWriter& writer, const TDW_VrunObjectWriters& writers);
