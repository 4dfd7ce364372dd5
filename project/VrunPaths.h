// The transform element and the coordinate masking shared by the outline elements of every
// project layout (path_list with one point text per contour, outlines with one element per node).
#pragma once

#include <cstdint>
#include <string>

struct TDW_Matrix3x3;
class CDW_KoltObject;
class CDW_KoltPath;
class CDW_KoltPathList;
class CDW_XmlNode;
class CDW_XmlWriter;

// Coordinate masks: each contour's offsets and each pair's offsets keep to these bits.
inline constexpr std::uint32_t kVrunMaskContourX = 0x3F0;
inline constexpr std::uint32_t kVrunMaskContourY = 0x1F8;
inline constexpr std::uint32_t kVrunMaskPair = 0x0FC;

// Offsets of contour c (numbered from 1) under the list's value emx and the contour's value s.
void VrunContourOffsets(std::uint32_t emx, std::uint32_t contourNumber, std::uint32_t contourMask, double& x0,
                        double& y0);
// Offsets of the k-th point pair (numbered from 1) of a contour.
void VrunPairOffsets(std::uint32_t emx, std::uint32_t contourMask, std::uint32_t pairNumber, double& dx, double& dy);
// A masking value in [low, low + 4096). The values only vary the text; they protect nothing.
std::uint32_t VrunRandomMask(std::uint32_t low);

// Letters of the node smoothness codes 0 to 3.
inline constexpr char kVrunSmoothLetters[4] = {'p', 'c', 's', 'y'};
// The code of a smoothness letter, or -1.
int VrunSmoothCode(char letter);
// "<name emw=.. emh=.. emx=.. >" and a line feed: the start of an outline element.
void WriteVrunOutlineStart(CDW_XmlWriter& writer, const char* name, const CDW_KoltPathList* list, std::uint32_t emx);
// "<path i=.. t=.. s=..": the number of a contour (from 1), its role letter (u, e, i) and its
// masking value; the caller ends the tag.
void WriteVrunContourStart(CDW_XmlWriter& writer, std::uint32_t number, std::int32_t role, std::uint32_t mask);
// The contour role of a role letter: e 1, i 2, anything else 0.
std::int32_t VrunContourRole(const std::string& letter);

// "<transform a=.. i= />": the object's own matrix.
void WriteVrunTransform(const TDW_Matrix3x3& matrix, CDW_XmlWriter& writer);
// The attributes a..i present into matrix; a value that is not finite takes the identity's, and
// nine values of -1 give the identity. Answers true.
bool ReadVrunMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element);

// Unmasking can leave the repeated last anchor of a closed contour a rounding error away from the
// first; it is put back onto it so that closing does not add a segment.
void SnapVrunClosingAnchor(CDW_KoltPath* contour);
