// The text object's drawing and its SVG export of one object.
#include <vector>

#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_SvgPathsOptions.h"
#include "text/CDW_KoltObjectGroupText.h"

// The text draws its selection with the flags as given, then its glyphs with adjusted ones. A
// glyph shows node marks only when kDrawTextNodeMarks is set; a kDrawNodeMarks bit meant for the
// text itself is removed.
bool CDW_KoltObjectGroupText::DrawOwnOutline(CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1,
                                             std::uint32_t colour2) {
  DrawSelection(context, static_cast<int>(flags));
  const std::uint32_t glyphFlags =
      (flags & kDrawTextNodeMarks) != 0 ? flags | kDrawNodeMarks : flags & ~static_cast<std::uint32_t>(kDrawNodeMarks);
  for (CDW_KoltObject* child : children_)
    if (child != nullptr) DrawOutline(*child, context, glyphFlags, colour1, colour2);
  return true;
}

// Gathers the elements of all glyphs into one group. A text skipped as welded still returns true,
// with nothing added or written.
bool CDW_KoltObjectGroupText::ExportPaths(svgtk::CDW_SvgFile& file, std::vector<svgtk::CDW_SvgObj*>* list,
                                          const TDW_SvgPathsOptions& options) {
  // The text's own flag counts, not its glyphs' common value.
  if (options.skipWelded && weld_) return true;
  svgtk::CDW_SvgGroup* group = options.maker != nullptr ? options.maker->MakeGroup(*this) : nullptr;
  const bool makersGroup = group != nullptr;
  if (group == nullptr) group = new svgtk::CDW_SvgGroup;
  std::vector<svgtk::CDW_SvgObj*> elements;
  for (CDW_KoltObject* child : children_) {
    if (child == nullptr) continue;
    // The vector is reused for each glyph; without clearing, earlier elements would be added to
    // the group again.
    elements.clear();
    child->CollectSvgElements(elements, options);
    for (svgtk::CDW_SvgObj* element : elements)
      if (element != nullptr) group->AddChild(element);
  }
  if (list != nullptr) {
    // With a list the group is handed on through it and nothing is written to the file here.
    list->push_back(group);
  } else {
    file.WriteObject(group, makersGroup);  // a plain group goes with the writing
  }
  return true;
}
