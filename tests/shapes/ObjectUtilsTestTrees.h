// Small object trees for the object utility tests: shapes made of rectangles, folders, groups, and
// stand-ins for a text and its glyphs (kinds 8 and 5) built from the plain containers.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace objutilstest {

using Box = std::array<double, 4>;  // left, top, right, bottom

inline void AddBox(CDW_KoltPathList& list, const Box& b) {
  const double rect[4] = {b[0], b[1], b[2], b[3]};
  list.AddRect(rect);
}

inline CDW_KoltObjectShape* Shape(const char* name, std::initializer_list<Box> boxes) {
  auto* shape = new CDW_KoltObjectShape();
  shape->SetName(name);
  for (const Box& b : boxes) AddBox(*shape->GetPathList(), b);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

inline CDW_KoltObject* Folder(const char* name, std::initializer_list<CDW_KoltObject*> children = {}) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->SetName(name);
  for (CDW_KoltObject* child : children) folder->AddChild(child);
  return folder;
}

inline CDW_KoltObject* Group(const char* name, std::initializer_list<CDW_KoltObject*> children) {
  auto* group = new CDW_KoltObjectGroup();
  group->SetName(name);
  for (CDW_KoltObject* child : children) group->AddChild(child);
  return group;
}

// A glyph: a shape of kind 5.
class TestGlyph : public CDW_KoltObjectShape {
 public:
  explicit TestGlyph(std::initializer_list<Box> boxes) {
    kind_ = kKindGlyph;
    for (const Box& b : boxes) AddBox(*GetPathList(), b);
    GetPathList()->UpdateBounds();
  }
};

// A text: a group of kind 8 whose children are glyphs.
class TestText : public CDW_KoltObjectGroup_Base {
 public:
  TestText(const char* name, std::initializer_list<CDW_KoltObject*> glyphs) {
    kind_ = kKindText;
    SetName(name);
    for (CDW_KoltObject* glyph : glyphs) AddChild(glyph);
  }
};

inline std::vector<std::string> NamesOf(const std::vector<CDW_KoltObject*>& objects) {
  std::vector<std::string> names;
  for (const CDW_KoltObject* o : objects)
    names.push_back(o == nullptr ? "<null>" : o->GetName().ToStdString());
  return names;
}

inline std::vector<std::string> ChildNames(const CDW_KoltObject& parent) {
  return NamesOf(parent.GetChildren());
}

// The curve bounds of every contour of the object's own outline.
inline std::vector<Box> ContourBoxes(const CDW_KoltObject& object) {
  std::vector<Box> out;
  for (const CDW_KoltPath* p : object.GetPathList()->paths)
    out.push_back({p->curveBounds[0], p->curveBounds[1], p->curveBounds[2], p->curveBounds[3]});
  return out;
}

}  // namespace objutilstest
