// What the SVG export of a single object (CDW_KoltObject::ExportPaths and CollectSvgElements)
// needs: the options, and the maker of the elements of an outline, which the SVG exporter of the
// formats library supplies (the document library knows no styles, gradients or file units).
//
// Ownership: SVG groups and paths do not own their children and commands, so every element and
// group a maker hands out stays the maker's and lives until the maker drops it. Main thread only.
#pragma once

#include <vector>

class CDW_KoltObject;

namespace svgtk {
class CDW_SvgGroup;
class CDW_SvgObj;
}  // namespace svgtk

class CDW_SvgElementMaker {
 public:
  virtual ~CDW_SvgElementMaker() = default;
  // Appends the elements of the object's own outline (none for an object that writes nothing).
  virtual void MakeElements(CDW_KoltObject& object, std::vector<svgtk::CDW_SvgObj*>& out) = 0;
  // A new empty group that is to hold the object's elements; null lets the caller make a plain one.
  virtual svgtk::CDW_SvgGroup* MakeGroup(CDW_KoltObject& object) = 0;
};

struct TDW_SvgPathsOptions {
  bool skipWelded = false;                // weld-marked objects write nothing
  CDW_SvgElementMaker* maker = nullptr;   // none: objects have no elements to write
};
