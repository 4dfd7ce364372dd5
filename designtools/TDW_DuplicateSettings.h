// Grid and rotated copies of a list of design objects: the settings records of the duplicate and
// rotated duplicate dialogs and the functions that make the copies.
//
// Units: lengths are inches (user units), angles degrees. Ownership: the source objects are only
// read; every object put into the out list belongs to the caller. Copies are named after their
// source with " <dup>" appended; a group of copies is named "<duplicate>". Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;

struct TDW_DuplicateSettings {
  std::int32_t rows = 1;
  std::int32_t columns = 1;
  double horizontalSpacing = 0.2;  // gap between neighbouring columns
  double verticalSpacing = 0.2;    // gap between neighbouring rows
  bool group = false;              // gather every copy into one new group

  // Copies MakeDuplicates makes for n source objects (0 when the grid is refused); saturates
  // instead of overflowing.
  std::int64_t CopyCount(std::size_t objects) const;
};

struct TDW_RotatedDuplicateSettings {
  std::int32_t count = 1;
  double angle = 10.0;            // step between neighbouring copies while customAngle is set
  std::int32_t customAngle = 0;   // 0: the step is 360 / count
  std::int32_t direction = 0;     // 0: the step is negated
  std::int32_t horizontalPivot = 1;  // 0 left, 1 centre, 2 right edge of the union bounds
  std::int32_t verticalPivot = 1;    // 0 top, 1 middle, 2 bottom edge
  double pivotOffsetX = 0.0;
  double pivotOffsetY = 0.0;
  bool group = false;

  // Stores the flag; when it is 0 the angle becomes 360 / count (a count below 1 leaves it).
  void SetCustomAngle(std::int32_t flag);
  // The signed angle between neighbouring copies.
  double StepAngle() const;
};

// The smallest rectangle (inches) holding every object's bounds from its position and size;
// null entries are skipped. False for a list without objects.
bool GetUnionBounds(const std::vector<CDW_KoltObject*>& objects, double& left, double& top, double& right,
                    double& bottom);

// Appends rows x columns copies of the whole list to out, row by row, each column moved by the
// union width plus the horizontal spacing and each row by the union height plus the vertical
// spacing; copy (0, 0) lies on its source. With group set, out receives one group holding them.
// False, nothing made, for an empty list, rows or columns below 1 or a spacing that is not finite.
bool MakeDuplicates(const std::vector<CDW_KoltObject*>& objects, std::vector<CDW_KoltObject*>& out,
                    const TDW_DuplicateSettings& settings);

// Appends count copies of the whole list, copy i turned by i steps about the pivot of the union
// bounds. False, nothing made, for an empty list, a count below 1 or values that are not finite.
bool MakeRotatedDuplicates(const std::vector<CDW_KoltObject*>& objects, std::vector<CDW_KoltObject*>& out,
                           const TDW_RotatedDuplicateSettings& settings);
