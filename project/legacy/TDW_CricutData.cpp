/*
 * Reads a legacy document element into a mat size and a list of owned groups. Read starts from a
 * Reset, takes the mat size, then lets each group read itself and keeps those that succeed.
 */
#include "project/legacy/TDW_CricutData.h"

#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "project/VrunXml.h"

void TDW_CricutData::Reset() {
  groups.clear();
  matWidth = 12;
  matHeight = 6;
}

void TDW_CricutData::SetMatSize(std::int32_t width, std::int32_t height) {
  const bool known = (width == 12 && height == 6) || (width == 12 && height == 12) || (width == 24 && height == 12);
  if (!known) return;
  matWidth = width;
  matHeight = height;
}

std::int32_t TDW_CricutData::CountProblems() const {
  std::int32_t count = 0;
  // Dropped groups are not in the list, so their problems are not counted here.
  for (const auto& group : groups) count += group->CountProblems();
  return count;
}

bool TDW_CricutData::Read(const CDW_XmlNode& element) {
  Reset();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  // Both values are checked as a pair: 24 with 6 is refused whole and leaves 12 x 6.
  std::int32_t width = matWidth;
  std::int32_t height = matHeight;
  vrunxml::GetInt(attributes, "mat_size_x", width);
  vrunxml::GetInt(attributes, "mat_size_y", height);
  SetMatSize(width, height);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "group_data") return true;
    auto group = std::make_unique<CDW_CricutObjectGroup>();
    if (group->ReadXml(child)) {
      groups.push_back(std::move(group));
    } else {
      ++droppedGroups;
    }
    return true;
  });
  return true;
}
