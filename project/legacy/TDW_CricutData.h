// TDW_CricutData: the legacy document of one cricut_data element: the mat size in inches and the
// legacy groups in file order. It exists only during one first-generation read.
//
// Ownership: owns its groups (and through them their children). One thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "project/legacy/CDW_CricutObjectGlyph.h"
#include "project/legacy/CDW_CricutObjectGroup.h"

class CDW_XmlNode;

class TDW_CricutData {
 public:
  TDW_CricutData() = default;
  TDW_CricutData(const TDW_CricutData&) = delete;
  TDW_CricutData& operator=(const TDW_CricutData&) = delete;

  // Deletes every group; the mat size becomes 12 x 6. The default font stays.
  void Reset();
  // Accepts only 12 x 6, 12 x 12 and 24 x 12; any other pair leaves the size unchanged.
  void SetMatSize(std::int32_t width, std::int32_t height);
  // Reads the mat size and every group_data child; a group that reads nothing is dropped.
  bool Read(const CDW_XmlNode& element);

  // Values of the element and its groups that could not be used.
  std::int32_t CountProblems() const;

  std::int32_t matWidth = 12;
  std::int32_t matHeight = 6;
  TDW_CricutFont defaultFont;
  std::vector<std::unique_ptr<CDW_CricutObjectGroup>> groups;
  std::int32_t droppedGroups = 0;
};
