// The path_list element (one point text per contour) of the version-4 and version-3 layouts. The
// two layouts write the same text; their readers differ in what TDW_VrunPathListRules says.
#pragma once

#include <cstdint>

class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;

struct TDW_VrunPathListRules {
  // "Z" closes the contour in any case; without it only when the last node lies within 0.5 of
  // the first in x and y (otherwise the contour stays open).
  bool closeAlways = true;
  // A malformed point text marks the read damaged.
  bool markMalformed = true;
  // Longest number run accepted (0: any length); a longer one is a malformed text.
  int maxNumberChars = 0;

  static TDW_VrunPathListRules Version4() { return {}; }
  static TDW_VrunPathListRules Version3() { return {false, false, 127}; }
};

// "<path_list emw emh emx >", one path element per contour with its masked point text,
// "</path_list>". A contour without nodes is written without pts.
void WriteVrunPathList(CDW_KoltObject* object, CDW_XmlWriter& writer);
// emw, emh, emx and every path child into the object's path list. Answers whether the element
// has any child element at all.
bool ReadVrunPathList(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                      const TDW_VrunPathListRules& rules);
// One path element: its role, offsets and point text. False when it has no pts, or the text was
// malformed or made no contour.
bool ReadVrunPath(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx,
                  const TDW_VrunPathListRules& rules);
// Builds contours of object's path list from one point text; the nodes read before a fault stay.
// False for a malformed text.
bool ParseVrunPathPoints(CDW_KoltVrun& format, CDW_KoltObject* object, const char* text, std::uint32_t emx,
                         std::uint32_t contourNumber, std::uint32_t contourMask, const TDW_VrunPathListRules& rules);
