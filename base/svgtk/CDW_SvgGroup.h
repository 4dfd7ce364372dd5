// A g element around child objects. The children are not owned: their creator keeps and deletes
// them.
#pragma once

#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

class CDW_SvgGroup : public CDW_SvgObj {
 public:
  void SetId(const CDW_String& newId) { id = newId.GetText(); }
  void AddChild(CDW_SvgObj* child) { children.push_back(child); }
  // "<g id=\"...\">\n", the children, "</g>\n"; the id attribute is written even when empty.
  void Write(CDW_SvgFile& file) override;

  std::string id;
  std::vector<CDW_SvgObj*> children;
};

}  // namespace svgtk
