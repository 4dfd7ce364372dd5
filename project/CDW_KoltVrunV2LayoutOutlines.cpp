// The transform and outlines children of the version-2 layout's object elements. outlines keeps
// one element per node, handles included, and no closed mark: a contour whose ends meet reads back
// closed.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunPaths.h"
#include "project/VrunXml.h"

namespace {

const char* OutlineKindText(std::int32_t kind) {
  if (kind == CDW_KoltPathNode::kAnchor) return "l";
  if (kind == CDW_KoltPathNode::kHandle) return "co";
  return "";
}

// A number that does not parse, or is not finite, reads as 0.
double OutlineNumber(const CDW_XmlAttributes& attributes, const char* name) {
  double value = 0;
  vrunxml::GetDouble(attributes, name, value);
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace

void CDW_KoltVrunV2Layout::WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // The version-2 class writes current points into outlines: its objects carry the identity, or
  // they would read back transformed twice. An image is placed by its matrix alone (its outline
  // is made from the picture's rectangle), so it keeps it.
  const bool ownMatrix = IsVersion3Layout() || object->GetKind() == kKindImage;
  WriteVrunTransform(ownMatrix ? object->GetObjectMatrix() : TDW_Matrix3x3(), writer);
}

bool CDW_KoltVrunV2Layout::ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element) {
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  ReadVrunMatrix(matrix, element);
  // Only stored: the element readers apply it once all the element's children are read.
  object->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  return true;
}

void CDW_KoltVrunV2Layout::WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const CDW_KoltPathList* list = object->GetPathList();
  const bool storedPoints = IsVersion3Layout();
  const std::uint32_t emx = VrunRandomMask(32);
  WriteVrunOutlineStart(writer, "outlines", list, emx);
  std::uint32_t c = 0;
  for (const CDW_KoltPath* contour : list->paths) {
    ++c;
    const std::uint32_t s = VrunRandomMask(24);
    WriteVrunContourStart(writer, c, contour->role, s);
    writer.WriteRaw(" >\n");
    double x0 = 0, y0 = 0;
    VrunContourOffsets(emx, c, s, x0, y0);
    std::uint32_t k = 0;
    for (const CDW_KoltPathNode* node : contour->nodes) {
      ++k;
      double dx = 0, dy = 0;
      VrunPairOffsets(emx, s, k, dx, dy);
      const double x = storedPoints ? node->localX : node->x;
      const double y = storedPoints ? node->localY : node->y;
      const char smooth[2] = {node->type >= 0 && node->type < 4 ? kVrunSmoothLetters[node->type] : '\0', '\0'};
      writer.WriteRaw("<pt");
      vrunxml::AttrUInt(writer, "i", k);
      vrunxml::AttrDouble(writer, "x", x + x0 + dx);
      vrunxml::AttrDouble(writer, "y", y + y0 + dy);
      vrunxml::Attr(writer, "t", OutlineKindText(node->kind));
      vrunxml::Attr(writer, "a", smooth);
      writer.WriteRaw(" />\n");
    }
    writer.WriteRaw("</path>\n");
  }
  writer.WriteRaw("</outlines>\n");
}

bool CDW_KoltVrunV2Layout::ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  std::uint32_t emx = 0;
  if (element.GetAttributes(attributes)) {
    CDW_KoltPathList* list = object->GetPathList();
    std::string text;
    if (vrunxml::GetText(attributes, "emw", text)) list->emWidth = OutlineNumber(attributes, "emw");
    if (vrunxml::GetText(attributes, "emh", text)) list->emHeight = OutlineNumber(attributes, "emh");
    vrunxml::GetUInt(attributes, "emx", emx);
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path") ReadPath(object, child, emx);
    return true;
  });
  return true;
}

bool CDW_KoltVrunV2Layout::ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) {
  CDW_XmlAttributes attributes;
  std::uint32_t c = 0, s = 0;
  std::int32_t role = 0;
  if (element.GetAttributes(attributes)) {
    vrunxml::GetUInt(attributes, "i", c);
    vrunxml::GetUInt(attributes, "s", s);
    std::string text;
    if (vrunxml::GetText(attributes, "t", text)) role = VrunContourRole(text);
  }
  double x0 = 0, y0 = 0;
  VrunContourOffsets(emx, c, s, x0, y0);
  CDW_KoltPathList* list = object->GetPathList();
  // A contour left unfinished by someone else is not this element's.
  if (list->currentPath != nullptr) list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  bool started = false;
  std::vector<std::unique_ptr<CDW_KoltPathNode>> pending;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "pt") return true;
    std::unique_ptr<CDW_KoltPathNode> node(ReadPoint(child, emx, s, c, x0, y0));
    if (!node) return true;
    if (!started) {
      list->BeginPathAt(node.release(), CDW_KoltPathList::kEndCloseIfEndsMeet);
      list->currentPath->role = role;
      started = true;
    } else if (node->IsHandle()) {
      pending.push_back(std::move(node));
    } else if (pending.empty()) {
      list->LineToPoint(node.release());
    } else if (pending.size() == 2) {
      list->CurveToNodes(pending[0].release(), pending[1].release(), node.release());
      pending.clear();
    } else {
      // One handle, or three and more, make no segment: the anchor goes with them.
      pending.clear();
    }
    return true;
  });
  if (!started) return false;
  SnapVrunClosingAnchor(list->currentPath);
  list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  return true;
}

CDW_KoltPathNode* CDW_KoltVrunV2Layout::ReadPoint(const CDW_XmlNode& element, std::uint32_t emx,
                                                  std::uint32_t contourMask, std::uint32_t contourNumber, double x0,
                                                  double y0) {
  (void)contourNumber;  // already in x0 and y0
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes) || vrunxml::CountAttributes(element) == 0) return nullptr;
  std::uint32_t k = 0;
  vrunxml::GetUInt(attributes, "i", k);
  std::string text;
  std::int32_t kind = CDW_KoltPathNode::kAnchor;
  if (vrunxml::GetText(attributes, "t", text) && text == "co") kind = CDW_KoltPathNode::kHandle;
  std::int32_t smooth = 0;
  if (vrunxml::GetText(attributes, "a", text) && text.size() == 1) {
    // An unknown letter reads as a corner.
    smooth = std::max(VrunSmoothCode(text[0]), 0);
  }
  double x = OutlineNumber(attributes, "x");
  double y = OutlineNumber(attributes, "y");
  if (emx != 0 && contourMask != 0) {
    double dx = 0, dy = 0;
    VrunPairOffsets(emx, contourMask, k, dx, dy);
    x -= x0 + dx;
    y -= y0 + dy;
  }
  return new CDW_KoltPathNode(x, y, kind, smooth);
}
