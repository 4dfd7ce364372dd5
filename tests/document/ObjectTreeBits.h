// The state of an object tree, bit for bit, one line per fact: kind, name, flags, matrices,
// rectangles, contour boxes and every node's placed and saved position. Two trees that must be
// the same are compared line by line; the first difference names the object and what differs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace kolt::test {

inline std::string Bits(double v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return text;
}

inline std::string Bits(const TDW_Matrix3x3& m) {
  std::string text;
  for (const auto& row : m.m)
    for (double v : row) text += Bits(v) + " ";
  return text;
}

inline std::string Bits(const TDW_ObjectRect& r) {
  return Bits(r.left) + " " + Bits(r.top) + " " + Bits(r.right) + " " + Bits(r.bottom);
}

inline std::string Box(const double box[4]) {
  return Bits(box[0]) + " " + Bits(box[1]) + " " + Bits(box[2]) + " " + Bits(box[3]);
}

// Ids are told relative to idBase (the first id of the objects built; the root's 0 as it is), or
// left out without one.
inline constexpr std::int64_t kNoIds = INT64_MIN;

inline void Describe(const CDW_KoltObject& object, const std::string& where, std::vector<std::string>& lines,
                     std::int64_t idBase = kNoIds) {
  const std::string at = where + "/" + object.GetName().c_str();
  std::string id;
  if (idBase != kNoIds) id = " id " + std::to_string(object.GetId() == 0 ? 0 : object.GetId() - idBase);
  lines.push_back(at + " kind " + std::to_string(object.GetKind()) + id + " visible " + std::to_string(object.IsVisible()) + " selected " +
                  std::to_string(object.IsSelected()) + " children " + std::to_string(object.GetChildCount()));
  lines.push_back(at + " matrix " + Bits(object.GetObjectMatrix()));
  for (int i = 0; i < 4; ++i) lines.push_back(at + " layout " + std::to_string(i) + " " + Bits(object.GetLayoutMatrix(i)));
  lines.push_back(at + " bounds " + Bits(object.GetBounds()) + " control " + Bits(object.GetControlBounds()));
  if (const CDW_KoltPathList* list = object.GetPathList()) {
    lines.push_back(at + " contours " + Box(list->pointBounds) + " " + Box(list->curveBounds));
    for (std::size_t p = 0; p < list->paths.size(); ++p) {
      const CDW_KoltPath* path = list->paths[p];
      const std::string contour = at + " contour " + std::to_string(p);
      lines.push_back(contour + " boxes " + Box(path->pointBounds) + " " + Box(path->curveBounds));
      for (std::size_t n = 0; n < path->nodes.size(); ++n) {
        const CDW_KoltPathNode* node = path->nodes[n];
        lines.push_back(contour + " node " + std::to_string(n) + " " + Bits(node->x) + " " + Bits(node->y) + " " +
                        Bits(node->localX) + " " + Bits(node->localY));
      }
    }
  }
  for (const CDW_KoltObject* child : object.GetChildren()) Describe(*child, at, lines, idBase);
}

inline std::vector<std::string> Describe(const TDW_KoltPage& page, std::int64_t idBase = kNoIds) {
  std::vector<std::string> lines;
  Describe(*page.GetRoot(), "", lines, idBase);
  return lines;
}

inline void ExpectSameLines(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const auto differ = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
  if (differ.first == want.end() && differ.second == got.end()) return;
  ADD_FAILURE() << "first difference at line " << (differ.first - want.begin()) << "\n  want: "
                << (differ.first != want.end() ? *differ.first : "(end)")
                << "\n  got:  " << (differ.second != got.end() ? *differ.second : "(end)");
}

}  // namespace kolt::test
